/*
 * Lays out and paints one list row for a time entry and runs its actions. linesFor is the shared
 * geometry: contentHeight, layoutChildren and paintContent each call it for the current width, so
 * a line added to one must be added to the others in the same order and with the same gaps. Texts,
 * dot and home marker are painted directly, while the duration, the button and the overlap warning
 * are child widgets placed by layoutChildren. Edit and restart go out through the callbacks; stop
 * and delete act on the model, delete only after confirmDelete has asked.
 */
#include "EntryRowView.h"

#include "LiveDurationText.h"
#include "OverlapIndicator.h"
#include "RowIconButton.h"
#include "core/AppModel.h"
#include "editor/EntryRowMenu.h"
#include "model/StoredEntry.h"
#include "platform/LocalizedText.h"
#include "text/UuidText.h"
#include "theme/SemanticColors.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/CentredOverWindow.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {

constexpr double columnSpacing = 12;
// Applied between two lines, not before the first; linesFor and paintContent both add it, so
// heights and painted positions stay equal.
constexpr double lineSpacing = 3;
// Notes and the overlap warning stand a little apart from the lines above them.
constexpr double extraGap = 3;
constexpr double dotSide = 7;
constexpr double titleSpacing = 6;
constexpr double markerSpacing = 5;
// Counts towards the row height too: contentHeight keeps a row with a button at least this tall
// inside its padding.
constexpr double buttonHeight = 26;
constexpr int notesLineLimit = 2;

// Ascent plus descent without leading, and fractional; rounding is left to the callers so that
// errors do not add up over several lines.
double lineHeight(const QFont &font)
{
    return QFontMetricsF(font).height();
}

} // namespace

// The entry must not be null, and the model must outlive the row, which keeps a reference to it.
// The parameters are moved into the members first, so the body has to read m_entry, m_values and
// m_callbacks.
EntryRowView::EntryRowView(AppModel &app, std::shared_ptr<StoredEntry> entry, EntryRowValues values,
                           Callbacks callbacks, QWidget *parent)
    : ListRowFrame(parent),
      m_app(app),
      m_entry(std::move(entry)),
      m_values(std::move(values)),
      m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("entry.row.") + uuidUpper(m_entry->id()));
    AccessibleTexts::set(this, m_values.accessibilitySummary,
                         m_values.isRunning ? liveDurationText(*m_entry, m_app.now(), false) : m_values.fixedDuration);
    setAttribute(Qt::WA_Hover);

    if (m_values.isRunning) {
        auto *live = new LiveDurationText(m_app, m_entry, m_values.padsDuration, this);
        // What the row says follows the time it shows.
        connect(live, &LiveDurationText::shownMinutesChanged, this,
                [this] { AccessibleTexts::setDescription(this, liveDurationText(*m_entry, m_app.now(), false)); });
        m_duration = live;
    } else {
        m_duration = new RowDurationText(m_values.fixedDuration, RowDurationText::Weight::bold, this);
    }

    // With neither kind of button m_button stays null, which contentHeight and layoutChildren test
    // for. Stop is disabled for an entry that may not be edited; restart is not tied to that
    // check.
    if (m_values.button == EntryRowValues::Button::stop) {
        m_button = new RowIconButton(localizedText(QStringLiteral("entry.action.stop_timer")),
                                     QStringLiteral("stop.circle"), this);
        m_button->setObjectName(QStringLiteral("entry.stop"));
        m_button->setLook({true, QSizeF(30, buttonHeight)});
        m_button->setEnabled(m_app.isEntryEditable(*m_entry));
        connect(m_button, &QAbstractButton::clicked, this, [this] { stopEntryFromRow(m_app, m_entry); });
    } else if (m_values.button == EntryRowValues::Button::restart) {
        m_button = new RowIconButton(localizedText(QStringLiteral("entry.action.start_again")),
                                     QStringLiteral("arrow.clockwise"), this);
        m_button->setObjectName(QStringLiteral("entry.relog"));
        m_button->setLook({false, QSizeF(30, buttonHeight)});
        connect(m_button, &QAbstractButton::clicked, this, [this] {
            if (m_callbacks.onRestart)
                m_callbacks.onRestart();
        });
    }
    if (m_values.overlapText)
        m_overlap = new OverlapIndicator(*m_values.overlapText, this);
    // Passes a function instead of a finished list, so the items are built from the entry and
    // callbacks as they stand when it is called.
    setMenuItems([this] { return menuItems(); });
}

// The delete action holds a QPointer because it can be kept longer than the row: once the row is
// gone it does nothing. An unset dayItems adds no items.
QList<ThemedMenuItem> EntryRowView::menuItems()
{
    EntryRowActions actions;
    actions.onEdit = m_callbacks.onEdit;
    actions.onRestart = m_callbacks.onRestart;
    actions.onDeleteRequested = [row = QPointer(this)] {
        if (row)
            row->confirmDelete();
    };
    return entryRowMenuItems(m_app, m_entry, actions,
                             m_callbacks.dayItems ? m_callbacks.dayItems() : QList<ThemedMenuItem>());
}

// Null while no question is open. Defined here because turning the QPointer into a QMessageBox
// pointer needs the complete type, which the header only forward declares.
QMessageBox *EntryRowView::deleteConfirmation() const
{
    return m_confirmation;
}

void EntryRowView::confirmDelete()
{
    // One question at a time: a second Delete key press or menu choice while the box is open
    // changes nothing.
    if (m_confirmation)
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, localizedText(QStringLiteral("entry.delete.title")),
                                localizedText(QStringLiteral("entry.delete.message"), {m_entry->displayTitle()}),
                                QMessageBox::NoButton, window());
    // The message contains the entry's title, which would be rendered as rich text if it looked
    // like markup.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *remove = box->addButton(localizedText(QStringLiteral("common.delete")), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("entry.confirmDelete"));
    QPushButton *cancel = box->addButton(localizedText(QStringLiteral("common.cancel")), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("entry.cancelDelete"));
    // Return on the freshly opened box cancels, as Escape does, so deleting takes a deliberate
    // choice.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    applyThemeRoot(box, themeOf(this));
    // The model outlives the row, which a deletion rebuilds away.
    AppModel *app = &m_app;
    // The box is the connection's context and the lambda holds its own share of the entry, so the
    // deletion still works if the row is destroyed while the box, a child of the window, is open.
    connect(remove, &QPushButton::clicked, box, [app, entry = m_entry] { deleteEntryFromRow(*app, entry); });
    m_confirmation = box;
    // Cleared as soon as the box finishes, since its own deletion comes later; otherwise a new
    // request in between would be ignored.
    connect(box, &QDialog::finished, this, [this] { m_confirmation = nullptr; });
    keepCentredOverItsWindow(*box);
    // Returns at once; the answer arrives through the connections above.
    box->open();
}

QColor EntryRowView::background() const
{
    if (!m_values.isRunning)
        return ListRowFrame::background();
    return themeOf(this).runningRowBackground(isHovering());
}

// Works from the right edge inwards. With an inset of 16, a width of 400, a button column of 30
// and a time column of 60, the time column ends at 384 - 42 = 342 and the text gets 342 - 60 - 12
// - 16 = 254. A button column of 0 takes its spacing away too, and a row too narrow for its
// columns gets a text width of 0, not a negative one.
EntryRowView::Lines EntryRowView::linesFor(int width) const
{
    const ListRowFonts &f = fonts();
    Lines lines;
    const double right = width - ListRowStyle::horizontalInset;
    const double buttonColumn = m_values.buttonColumnWidth > 0 ? m_values.buttonColumnWidth + columnSpacing : 0;
    lines.timeColumnRight = right - buttonColumn;
    lines.textLeft = ListRowStyle::horizontalInset;
    lines.textWidth = std::max(0.0, lines.timeColumnRight - m_values.timeColumnWidth - columnSpacing - lines.textLeft);

    double height = 0;
    // Adds the gap above a line only when something is already there, so a row without a time
    // range starts with its title flush at the top.
    const auto addLine = [&height](double lineHeight, double gap = 0) {
        if (height > 0)
            height += lineSpacing + gap;
        height += lineHeight;
    };
    if (m_values.timeRange)
        addLine(lineHeight(f.caption));
    addLine(lineHeight(f.calloutBold));
    if (m_values.taskLine)
        addLine(lineHeight(f.callout));
    if (m_values.notesLine) {
        const QFontMetricsF metrics(f.callout);
        // The tall rectangle lets the text wrap without a height limit, and the width is kept at 1
        // or more for narrow or deeply indented rows.
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, std::max(1.0, lines.textWidth - m_values.indent), 1e6),
                                                   Qt::TextWordWrap, *m_values.notesLine);
        // Five wrapped lines with a line spacing of 16 measure 80 and are cut to 32; a single line
        // keeps its own height.
        lines.notesHeight = std::min(bounds.height(), notesLineLimit * metrics.lineSpacing());
        addLine(lines.notesHeight, extraGap);
    }
    if (m_values.overlapText) {
        // A line of height 0 adds just the gap of 3 + 3, so overlapTop is where the warning itself
        // begins, measured from the top of the text block.
        addLine(0, extraGap);
        lines.overlapTop = height;
        height += lineHeight(f.captionSemibold);
    }
    lines.textHeight = height;
    return lines;
}

// The tallest of text, duration and button decides. It is rounded up so that no fraction is cut
// off: a column of 40.3 with a padding of 8 gives 57.
int EntryRowView::contentHeight(int width) const
{
    const Lines lines = linesFor(width);
    const double column =
        std::max({lines.textHeight, lineHeight(fonts().calloutBoldTabular), m_button ? buttonHeight : 0.0});
    return int(std::ceil(column + 2 * m_values.verticalPadding));
}

// A square left of the duration, read from that widget's geometry, so it is right only after
// layoutChildren has placed it. Without the marker the rectangle is empty and contains no point,
// which event relies on. QRect's centre is a whole pixel; the added 0.5 moves to the middle of
// that pixel.
QRectF EntryRowView::fromHomeMarkerRect() const
{
    if (!m_values.showsFromHome)
        return {};
    const double side = lineHeight(fonts().caption);
    const QRect duration = m_duration->geometry();
    return {duration.left() - markerSpacing - side, duration.center().y() - side / 2 + 0.5, side, side};
}

// Each child is centred on the same middle line that paintContent centres the text block on.
void EntryRowView::layoutChildren()
{
    const Lines lines = linesFor(width());
    const double middle = contentRect().height() / 2.0;
    const QSize durationSize = m_duration->sizeHint();
    m_duration->setGeometry(int(lines.timeColumnRight - durationSize.width()),
                            int(std::round(middle - durationSize.height() / 2.0)), durationSize.width(),
                            durationSize.height());
    if (m_button) {
        const QSize size = m_button->sizeHint();
        const double columnLeft = lines.timeColumnRight + columnSpacing;
        // Centres the button in its column, so buttons of different widths line up across rows: a
        // 30 wide button in a column of 40 starts 5 further in.
        m_button->setGeometry(int(std::round(columnLeft + (m_values.buttonColumnWidth - size.width()) / 2)),
                              int(std::round(middle - size.height() / 2.0)), size.width(), size.height());
    }
    if (m_overlap) {
        // From the top of the centred text block down to the space linesFor reserved: a middle of
        // 40, a text height of 60 and an overlapTop of 45 give 55.
        const double top = middle - lines.textHeight / 2 + lines.overlapTop;
        const double left = lines.textLeft + m_values.indent;
        m_overlap->setGeometry(int(left), int(std::round(top)), int(lines.textWidth - m_values.indent),
                               int(std::ceil(lineHeight(fonts().captionSemibold))));
    }
}

// Walks down the text block with y as the running top of the next line. The overlap warning has no
// branch here because its child widget paints itself in the space left below.
void EntryRowView::paintContent(QPainter &painter)
{
    const ListRowFonts &f = fonts();
    const Lines lines = linesFor(width());
    const QColor primary = primaryColor();
    const QColor secondary = secondaryColor();
    const double left = lines.textLeft;
    const double indented = left + m_values.indent;
    const double indentedWidth = lines.textWidth - m_values.indent;
    double y = contentRect().height() / 2.0 - lines.textHeight / 2;
    bool first = true;
    const auto drawLine = [&](const QFont &font, const QColor &color, double x, double width, const QString &text,
                              double gap = 0) {
        if (!first)
            y += lineSpacing + gap;
        first = false;
        const double height = lineHeight(font);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRectF(x, y, width, height), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetricsF(font).elidedText(text, Qt::ElideRight, width));
        y += height;
    };

    if (m_values.timeRange)
        drawLine(f.caption, secondary, indented, indentedWidth, *m_values.timeRange);

    // Title line: dot, project, then the client or the compact task, on one line.
    if (!first)
        y += lineSpacing;
    first = false;
    const double titleHeight = lineHeight(f.calloutBold);
    double x = left;
    if (m_values.showsColorDot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_values.dotColor.value_or(secondary));
        painter.drawEllipse(QRectF(x, y + (titleHeight - dotSide) / 2, dotSide, dotSide));
        x += dotSide + titleSpacing;
    }
    const double titleRight = left + lines.textWidth;
    const QFontMetricsF titleMetrics(f.calloutBold);
    // Elided to what remains after the dot. The title is not indented as the other lines are.
    const QString title = titleMetrics.elidedText(m_values.title, Qt::ElideRight, std::max(0.0, titleRight - x));
    painter.setFont(f.calloutBold);
    painter.setPen(primary);
    painter.drawText(QRectF(x, y, titleRight - x, titleHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     title);
    x += titleMetrics.horizontalAdvance(title) + titleSpacing;
    const auto drawTrailing = [&](const QFont &font, const QString &text) {
        // A title that fills the line leaves no room: with the right edge at 300, a title ending
        // at 296 moves x to 302 and the client or task is dropped.
        if (x >= titleRight)
            return;
        painter.setFont(font);
        painter.setPen(secondary);
        painter.drawText(QRectF(x, y, titleRight - x, titleHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetricsF(font).elidedText(text, Qt::ElideRight, titleRight - x));
    };
    if (m_values.client)
        drawTrailing(f.caption, *m_values.client);
    else if (m_values.compactTask)
        drawTrailing(f.callout, *m_values.compactTask);
    y += titleHeight;

    if (m_values.taskLine)
        drawLine(f.callout, primary, indented, indentedWidth, *m_values.taskLine);
    if (m_values.notesLine) {
        y += lineSpacing + extraGap;
        painter.setFont(f.callout);
        painter.setPen(secondary);
        const QRectF notes(indented, y, indentedWidth, lines.notesHeight);
        painter.save();
        // Wrapped text is not elided, so the clip cuts it after the height linesFor allowed. The
        // save and restore around it keep the clip off the home marker painted afterwards.
        painter.setClipRect(notes);
        painter.drawText(notes, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, *m_values.notesLine);
        painter.restore();
        y += lines.notesHeight;
    }

    if (m_values.showsFromHome)
        SymbolIconPainter::paint(painter, fromHomeMarkerRect(), QStringLiteral("house.fill"), secondary);
}

void EntryRowView::activate()
{
    // Calling an empty std::function throws, so a row without an edit callback simply does
    // nothing.
    if (m_callbacks.onEdit)
        m_callbacks.onEdit();
}

// Edits on release and only inside the row, so a press can be abandoned by dragging off it.
void EntryRowView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        activate();
        return;
    }
    ListRowFrame::mouseReleaseEvent(event);
}

// The keypad modifier is masked out so that the keypad's Delete key counts as well; Delete with
// Shift, Ctrl or another modifier goes to the base class.
void EntryRowView::keyPressEvent(QKeyEvent *event)
{
    // The menu's delete item from the keyboard, with its question; a protected entry offers none.
    if (event->key() == Qt::Key_Delete && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && m_app.isEntryEditable(*m_entry)) {
        event->accept();
        confirmDelete();
        return;
    }
    ListRowFrame::keyPressEvent(event);
}

// The home marker is painted, not a widget, so its tooltip has to be found by position. Elsewhere
// in the row the event is ignored, which lets Qt offer it to the parent widget.
bool EntryRowView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (fromHomeMarkerRect().contains(help->pos())) {
            QToolTip::showText(help->globalPos(), localizedText(QStringLiteral("entry.worked_from_home.help")), this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return ListRowFrame::event(event);
}
