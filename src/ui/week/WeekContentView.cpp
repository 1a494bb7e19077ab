/*
 * Puts the week together: a grid of days that scrolls sideways, the time axis over its left edge,
 * the untimed row below, and the editor and delete confirmation opened from them. The model's
 * signals drive the view, and the view reports back to the model when an editor closes, a draft is
 * cancelled or a deletion is decided. Scrolling to a day is deferred: m_positionPending records
 * the wish, and positionScroll carries it out once the view is visible and laid out.
 */
#include "WeekContentView.h"

#include "WeekDayColumn.h"
#include "WeekGridView.h"
#include "WeekScrollFocusRing.h"
#include "WeekScrollbar.h"
#include "WeekTimeAxis.h"
#include "WeekUntimedRow.h"
#include "core/AppModel.h"
#include "platform/LocalizedText.h"
#include "ui/editor/EntryEditorWindow.h"
#include "ui/theme/CentredOverWindow.h"
#include "ui/theme/ThemeRoot.h"
#include "week/TimelineMinuteDate.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace {

// A popover ID is one of these prefixes followed by a UUID. The prefix decides whether the editor
// opens on an existing entry or on a placeholder's times.
const QString entryPopoverPrefix = QStringLiteral("e-");
const QString placeholderPopoverPrefix = QStringLiteral("placeholder-");

} // namespace

WeekContentView::WeekContentView(AppModel &app, MainWindowLayout &layout, EntryEditorHost &host, QWidget *parent)
    : QWidget(parent),
      m_model(app, layout),
      m_host(host),
      m_scroll(new QScrollArea(this)),
      m_grid(new WeekGridView(m_model)),
      m_scrollbar(new WeekScrollbar),
      m_axis(new WeekTimeAxis(m_model, *m_grid, this)),
      m_untimed(new WeekUntimedRow(m_model, this)),
      m_scrollRing(new WeekScrollFocusRing(*m_scroll, this))
{
    setObjectName(QStringLiteral("main.weekView"));
    setFocusPolicy(Qt::ClickFocus);
    // Both the view (a click gives it the focus, for Escape) and its scroll area (a Tab stop for
    // scrolling the days by keyboard) are the week to a screen reader.
    setAccessibleName(localizedText(QStringLiteral("view_mode.week")));
    m_scroll->setAccessibleName(accessibleName());
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the scrollbar here and of the grid below, which is why
    // both were created without a parent.
    m_scroll->setHorizontalScrollBar(m_scrollbar);
    m_scroll->setWidget(m_grid);
    // Wheel events arrive at the viewport, so this is where eventFilter has to catch them.
    m_scroll->viewport()->installEventFilter(this);
    // The axis and the ring are siblings of the scroll area and overlap it; raised in this order,
    // the ring ends up on top.
    m_axis->raise();
    m_scrollRing->raise();

    // The order matters: the layout needs the untimed row's new height, the popover needs its
    // anchor's new place, and scrolling needs the range that follows from the new grid size.
    connect(&m_model, &WeekContentModel::changed, this, [this] {
        m_untimed->refresh();
        relayout();
        placePopover();
        positionScroll();
    });
    connect(&m_model, &WeekContentModel::layoutChanged, this, &WeekContentView::relayout);
    connect(&m_model, &WeekContentModel::popoverChanged, this, &WeekContentView::syncPopover);
    connect(&m_model, &WeekContentModel::deleteRequested, this, &WeekContentView::confirmDelete);
    connect(&m_model, &WeekContentModel::newEntryRequested, this, &WeekContentView::newEntryRequested);
    connect(&m_model, &WeekContentModel::restartRequested, this, &WeekContentView::restartRequested);
    connect(&m_model, &WeekContentModel::editRequested, this, &WeekContentView::editRequested);
    // The model rebuilds the days of the new selection at its next turn; the scroll follows then.
    connect(&app, &AppModel::selectedDateChanged, this, [this] { m_positionPending = true; });
    m_untimed->refresh();
}

WeekContentView::~WeekContentView()
{
    // The editor was given the main window, not this view, so it is deleted here explicitly.
    if (m_popover)
        m_popover->deleteLater();
}

// Divides the height from the bottom up: with a height of 800, an untimed row of 40 and a
// scrollbar of 12, the scroll area gets 760 and the grid, axis and ring 748. Without untimed chips
// or sideways scrolling, the respective height is 0. Heights are held at 0 or more for a very
// small window.
void WeekContentView::relayout()
{
    const int untimedHeight = m_model.untimedChips().isEmpty() ? 0 : m_untimed->sizeHint().height();
    m_untimed->setVisible(untimedHeight > 0);
    const int areaHeight = height() - untimedHeight;
    const auto columns = m_model.columns(width());
    const int scrollbarHeight = columns.scrolls ? m_scrollbar->sizeHint().height() : 0;
    m_scroll->setHorizontalScrollBarPolicy(columns.scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_scroll->setGeometry(0, 0, width(), areaHeight);
    const Theme theme = themeOf(this);
    m_scrollbar->setColors(theme.readableAccent(theme.scheme()), theme.windowBackground());
    // The width is rounded up so that a fractional content width does not cut off the last pixel.
    m_grid->setLayout(QSize(int(std::ceil(columns.contentWidth)), std::max(areaHeight - scrollbarHeight, 0)),
                      columns.columnWidth, columns.minimumWidth);
    m_axis->setGeometry(0, 0, int(WeekGridGeometry::axisGutter), std::max(areaHeight - scrollbarHeight, 0));
    m_axis->update();
    // Around the days, not the scrollbar under them.
    m_scrollRing->setGeometry(0, 0, width(), std::max(areaHeight - scrollbarHeight, 0));
    m_untimed->setGeometry(0, areaHeight, width(), untimedHeight);
}

void WeekContentView::resizeEvent(QResizeEvent *)
{
    relayout();
    // The editor is placed in screen coordinates, so it has to follow when its anchor moves.
    placePopover();
}

void WeekContentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. The scroll position is left alone then.
    if (event->spontaneous())
        return;
    if (m_wasHidden) {
        m_wasHidden = false;
        m_model.viewDidAppearAgain();
        // Coming back to the week counts as a first showing again, so positionScroll goes to the
        // start and not to the selected day.
        m_hasPositionedWeek = false;
        m_positionPending = true;
    }
    // After the layout that showing starts.
    QTimer::singleShot(0, this, &WeekContentView::positionScroll);
}

void WeekContentView::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        m_wasHidden = true;
    m_model.viewDidDisappear();
}

void WeekContentView::positionScroll()
{
    // While the view is hidden the wish stays pending, and showEvent tries again.
    if (!m_positionPending || !isVisible())
        return;
    m_positionPending = false;
    QScrollBar *bar = m_scroll->horizontalScrollBar();
    if (!m_hasPositionedWeek) {
        m_hasPositionedWeek = true;
        bar->setValue(bar->minimum());
        return;
    }
    // The first positioning has returned above; later ones bring the selected day into view. If no
    // day is selected, the scroll position stays as it is.
    const QList<WeekDay> &days = m_model.days();
    const QList<WeekDayColumn *> columns = m_grid->columns();
    for (qsizetype i = 0; i < days.size() && i < columns.size(); ++i) {
        if (days[i].isSelected) {
            // QRect::right() is the last pixel inside, hence the + 1. The day's right edge is put
            // at the viewport's right edge: a column ending at 900 in a viewport 600 wide scrolls
            // to 300, limited to the bar's range.
            const int trailing = columns[i]->geometry().right() + 1;
            bar->setValue(std::clamp(trailing - m_scroll->viewport()->width(), bar->minimum(), bar->maximum()));
            return;
        }
    }
}

void WeekContentView::keyPressEvent(QKeyEvent *event)
{
    // Escape is consumed only if there was a draft to cancel; otherwise it goes on to the base
    // class like other keys.
    if (event->key() == Qt::Key_Escape && m_model.cancelDraft())
        return event->accept();
    QWidget::keyPressEvent(event);
}

void WeekContentView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), themeOf(this).windowBackground());
}

bool WeekContentView::eventFilter(QObject *watched, QEvent *event)
{
    // A vertical wheel with Shift, and sideways touchpad scrolling, move the grid sideways.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint pixels = wheel->pixelDelta();
        const QPoint angle = wheel->angleDelta();
        int delta = 0;
        // Pixel deltas are used as they are when the device gives them. Otherwise the wheel's
        // angle is halved: with Shift, a notch of 120 moves the grid by 60 pixels. A mainly
        // vertical movement without Shift leaves delta at 0.
        if (!pixels.isNull())
            delta = std::abs(pixels.x()) >= std::abs(pixels.y()) || (wheel->modifiers() & Qt::ShiftModifier)
                        ? (pixels.x() != 0 ? pixels.x() : pixels.y())
                        : 0;
        else if (std::abs(angle.x()) > std::abs(angle.y()) || (wheel->modifiers() & Qt::ShiftModifier))
            delta = (angle.x() != 0 ? angle.x() : angle.y()) / 2;
        if (delta != 0) {
            QScrollBar *bar = m_scroll->horizontalScrollBar();
            bar->setValue(bar->value() - delta);
        }
        // Consumed even when nothing moved, so the scroll area does not handle the wheel a second
        // time.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Brings the editor window in line with the model's popover ID: closes one that belongs to another
// ID or to none, then opens one for the current ID unless it is already there.
void WeekContentView::syncPopover()
{
    const std::optional<QString> &id = m_model.state().popoverID();
    if (m_popover && (!id || *id != m_popoverWindowID)) {
        EntryEditorWindow *old = m_popover;
        // Cleared and disconnected before closing, so that the old window's destruction does not
        // reach the model as the closing of a popover.
        m_popover = nullptr;
        old->disconnect(this);
        old->close();
    }
    if (!id || m_popover)
        return;
    std::optional<EditTarget> target;
    std::function<void()> onDone;
    if (id->startsWith(entryPopoverPrefix)) {
        if (const auto entry = m_model.entryByID(QUuid::fromString(id->mid(entryPopoverPrefix.size()))))
            target = EditTarget::existing(entry);
    } else if (id->startsWith(placeholderPopoverPrefix)) {
        const QUuid placeholderID = QUuid::fromString(id->mid(placeholderPopoverPrefix.size()));
        if (const TimelinePlaceholder *placeholder = m_model.state().placeholder(placeholderID)) {
            target = EditTarget::prefilled(dateForMinute(placeholder->selection.start, placeholder->day),
                                           dateForMinute(placeholder->selection.end, placeholder->day));
            // Only once the entry exists (or the user gave it up) does its placeholder go.
            onDone = [model = QPointer<WeekContentModel>(&m_model), placeholderID] {
                if (model)
                    model->removePlaceholder(placeholderID);
            };
        }
    }
    // The ID leads to no entry or placeholder, so no window can open. The model is told it closed
    // and does not go on waiting for one.
    if (!target) {
        m_model.popoverDidClose(*id);
        return;
    }
    // onDone is passed for both ways the editing can end. For an existing entry it is empty, as
    // there is no placeholder to remove.
    auto *window = new EntryEditorWindow(m_model.app(), m_host, *target, EntryEditView::Presentation::timelinePopover,
                                         this->window(), onDone, onDone);
    m_popover = window;
    m_popoverWindowID = *id;
    // The ID is captured by value, because m_popoverWindowID may name another popover by the time
    // this window is destroyed.
    connect(window, &QObject::destroyed, this, [this, closed = *id] { m_model.popoverDidClose(closed); });
    placePopover();
    window->show();
}

void WeekContentView::placePopover()
{
    if (!m_popover)
        return;
    // Anchors are found by object name: an entry's is "week.timeline." followed by its ID, a
    // placeholder's is the ID alone. If no such widget exists, the editor stays where it is.
    const QString anchorName = m_popoverWindowID.startsWith(entryPopoverPrefix)
                                   ? QStringLiteral("week.timeline.") + m_popoverWindowID
                                   : m_popoverWindowID;
    if (const auto *anchor = m_grid->findChild<QWidget *>(anchorName))
        m_popover->placeBeside(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()));
}

void WeekContentView::confirmDelete()
{
    // One confirmation at a time; a repeated request leaves the open one in place.
    if (m_confirmation)
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, localizedText(QStringLiteral("entry.delete.title")),
                                localizedText(QStringLiteral("entry.delete.message"), {m_model.deletingEntryTitle()}),
                                QMessageBox::NoButton, window());
    box->setObjectName(QStringLiteral("week.deleteConfirmation"));
    // The message contains the entry's title, which must appear literally even if it looks like
    // markup.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *remove = box->addButton(localizedText(QStringLiteral("common.delete")), QMessageBox::DestructiveRole);
    box->addButton(localizedText(QStringLiteral("common.cancel")), QMessageBox::RejectRole);
    box->setDefaultButton(qobject_cast<QPushButton *>(box->buttons().constLast()));
    applyThemeRoot(box, themeOf(this));
    m_confirmation = box;
    connect(box, &QMessageBox::finished, this, [this, box, remove] {
        // Every other way of finishing, Escape included, counts as a dismissal, so the model hears
        // back in either case.
        if (box->clickedButton() == remove)
            m_model.confirmDelete();
        else
            m_model.dismissDelete();
    });
    keepCentredOverItsWindow(*box);
    // Returns at once; the handler connected above continues when the user has decided.
    box->open();
}
