/*
 * Paints one day's background and turns pointer and key input on its empty time into calls on the
 * grid's model, which holds the draft, the hover slot and the placeholders. setDay() fixes the
 * date that later calls pass on; layoutBlocks() then matches child widgets to the model's items by
 * id. With the left button down, moves go through m_drag to the creation draft; without it they
 * report the hover slot and restart the help timer. m_helpReady links that timer to the tooltip
 * event.
 */
#include "WeekDayColumn.h"

#include "WeekTimelinePainter.h"

#include "WeekContentViewKeys.h"
#include "WeekDayColumnRing.h"
#include "WeekGridContext.h"
#include "WeekPlaceholderView.h"
#include "WeekTimelineBlockView.h"
#include "WeekTimelinePainter.h"
#include "core/AppModel.h"
#include "model/StoredEntry.h"
#include "platform/LocalizedText.h"
#include "text/ColorHelpers.h"
#include "time/DateFormatter.h"
#include "time/LocalCalendar.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedContextMenu.h"
#include "week/TimelineSlotSnapping.h"
#include "week/WeekContentModel.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// The creation help shows once the pointer has rested this long.
constexpr int helpDelayMilliseconds = 1000;

} // namespace

WeekDayColumn::WeekDayColumn(WeekGridContext &grid, QWidget *parent) : QWidget(parent), m_grid(grid)
{
    // Without tracking, moves would arrive only while a button is down, and neither the hover slot
    // nor the help would work.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_ring = new WeekDayColumnRing(*this);
    m_helpTimer.setSingleShot(true);
    m_helpTimer.setInterval(helpDelayMilliseconds);
    connect(&m_helpTimer, &QTimer::timeout, this, [this] {
        // Set even when the tooltip is withheld below: it records that the rest is over, which
        // event() checks before leaving a tooltip up.
        m_helpReady = true;
        // Never over a menu: the pointer rests on the menu, not on the column.
        if (helpEnabled() && underMouse() && !QApplication::activePopupWidget())
            QToolTip::showText(QCursor::pos(), creationHelp(), this);
    });
    attachThemedContextMenu(this, [this] {
        hideCreationHelp();
        return m_grid.model().dayMenuItems(m_day);
    });
}

// Changes the date, names and tint only. The blocks keep their old places until layoutBlocks()
// runs, which reads m_day and so has to come after.
void WeekDayColumn::setDay(const WeekDay &day)
{
    m_day = day.date;
    m_isToday = day.isToday;
    setObjectName(QStringLiteral("week.timeline.blank.") + day.dayKey);
    AccessibleTexts::setName(
        this, localizedText(QStringLiteral("week.timeline.add_on_day"), {dayTitleFormatter().format(m_day)}));
    update();
}

QString WeekDayColumn::creationHelp() const
{
    const int step = int(timelineGridStep(m_grid.scale().ppm()));
    return localizedText(QStringLiteral("week.timeline.create_help"), {QString::number(step)});
}

void WeekDayColumn::hideCreationHelp()
{
    m_helpTimer.stop();
    m_helpReady = false;
    QToolTip::hideText();
}

// The help gives way to editing: a draft or an open popover turns it off, as do entries that
// cannot be written.
bool WeekDayColumn::helpEnabled() const
{
    const WeekContentModel &model = m_grid.model();
    return model.entriesWritable() && !model.state().draft() && !model.state().popoverID();
}

// Reuses the widget of each id still present, creates the missing ones and drops the rest. take()
// removes a reused widget from the old map, so whatever is left there afterwards is stale. A day
// the model no longer knows leaves all its blocks stale.
void WeekDayColumn::layoutBlocks()
{
    // The step follows the grid as laid out, which a day's rebuild may still change.
    AccessibleTexts::setDescription(this, creationHelp());
    WeekContentModel &model = m_grid.model();
    const auto scale = m_grid.scale();
    const double width = m_grid.columnWidth();
    const WeekDay *day = model.dayOf(m_day);
    QHash<QString, WeekTimelineBlockView *> blocks;
    if (day) {
        for (const WeekTimelineItem &item : day->items) {
            const auto frame =
                WeekGridGeometry::blockRect(scale, weekTimelineMinute(item.start, m_day),
                                            weekTimelineMinute(item.end, m_day), item.track, day->trackCount, width);
            // An item without a frame at this scale gets no block; one it had before stays in the
            // old map and is removed below.
            if (!frame)
                continue;
            WeekTimelineBlockView *block = m_blocks.take(item.id());
            if (!block) {
                block = new WeekTimelineBlockView(m_grid, this);
                // A child created after its parent became visible stays hidden until it is shown
                // explicitly.
                block->show();
            }
            block->setItem(item, m_day, *frame, model.isMovable(item));
            blocks.insert(item.id(), block);
        }
    }
    // Deletion waits for the event loop, so a block whose own event handler led here is not
    // destroyed while that handler still runs.
    for (WeekTimelineBlockView *stale : std::as_const(m_blocks))
        stale->deleteLater();
    m_blocks = blocks;

    QHash<QUuid, WeekPlaceholderView *> placeholders;
    for (const TimelinePlaceholder &placeholder : model.state().placeholders()) {
        // Compared by local date, so a differing time of day in the two values does not matter.
        if (LocalCalendar::localDate(placeholder.day) != LocalCalendar::localDate(m_day))
            continue;
        WeekPlaceholderView *view = m_placeholders.take(placeholder.id);
        if (!view) {
            view = new WeekPlaceholderView(m_grid, this);
            view->show();
        }
        // The selection's length sets the height. Sideways 5 stays free on each side: a column 120
        // wide gives a placeholder 110 wide, and a very narrow one still gets a width of 1.
        const double length = placeholder.selection.end - placeholder.selection.start;
        view->setPlaceholder(placeholder, QRectF(5, scale.y(placeholder.selection.start), std::max(width - 10, 1.0),
                                                 WeekGridGeometry::placeholderHeight(scale, length)));
        view->raise();
        placeholders.insert(placeholder.id, view);
    }
    for (WeekPlaceholderView *stale : std::as_const(m_placeholders))
        stale->deleteLater();
    m_placeholders = placeholders;
    // The ring is raised last, since new blocks and raised placeholders would otherwise lie over
    // it.
    m_ring->setGeometry(rect());
    m_ring->raise();
}

// Gives an invalid colour on other days, meaning no tint. paintEvent() fills with this same
// colour, so the ring is judged against what is really painted.
QColor WeekDayColumn::focusRingBackdrop() const
{
    if (!m_isToday)
        return {};
    return withOpacity(themeOf(this).accent, 0.035);
}

void WeekDayColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Theme theme = themeOf(this);
    const auto scale = m_grid.scale();
    if (m_isToday)
        painter.fillRect(rect(), focusRingBackdrop());
    painter.setPen(QPen(WeekTimelinePainter::hourLineColor(theme), 1));
    const int hours = m_grid.model().hours().end - m_grid.model().hours().start;
    for (int i = 0; i <= hours; ++i) {
        // The half pixel centres a line on a pixel row, and the minimum keeps the last one from
        // falling below the grid. With a height of 480 and 8 hours the lines are at 0.5, 60.5 and
        // so on, the last at 480 instead of 480.5. An empty hour range divides by 1, not 0.
        const double y = std::min(scale.gridHeight * i / std::max(hours, 1), scale.gridHeight - 0.5) + 0.5;
        painter.drawLine(QPointF(0, y), QPointF(width(), y));
    }
    painter.drawLine(QPointF(0.5, 0), QPointF(0.5, height()));
    // Asks the clock at each paint, while the tint depends on what setDay() was last given. No
    // line is drawn when the time has no position on this scale.
    if (LocalCalendar::localDate(m_day) == LocalCalendar::localDate(m_grid.model().app().now())) {
        if (const auto y = WeekGridGeometry::currentTimeLineY(
                scale, weekTimelineMinute(m_grid.model().app().now(), std::nullopt))) {
            QPen pen(withOpacity(theme.accent, 0.35), 1);
            pen.setDashPattern({3, 3});
            painter.setPen(pen);
            painter.drawLine(QPointF(0, *y), QPointF(width(), *y));
        }
    }
}

void WeekDayColumn::mousePressEvent(QMouseEvent *event)
{
    hideCreationHelp();
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_drag.press(*this, event->globalPosition());
    m_grid.setDragging(true);
    // Reports a drag of length 0, so the draft exists from the press on, before any movement.
    m_grid.model().creationDragChanged(m_day, event->position().y(), 0, m_grid.scale());
}

void WeekDayColumn::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag.isPressed()) {
        m_drag.move(event->globalPosition());
        // The press point is held in global coordinates and mapped back at each move, so it stays
        // right if the column has shifted under the pointer meanwhile.
        m_grid.model().creationDragChanged(m_day, mapFromGlobal(m_drag.pressPosition()).y(), m_drag.translation().y(),
                                           m_grid.scale());
        return;
    }
    m_grid.model().updateHoverSlot(m_day, event->position().y(), m_grid.scale());
    if (helpEnabled()) {
        // Each move starts the wait anew: a visible tooltip goes away and the full delay has to
        // pass again.
        m_helpReady = false;
        QToolTip::hideText();
        m_helpTimer.start();
    }
}

void WeekDayColumn::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_drag.isPressed())
        return QWidget::mouseReleaseEvent(event);
    // Both values are read before release() ends the drag they describe.
    const double pressY = mapFromGlobal(m_drag.pressPosition()).y();
    const double dy = m_drag.translation().y();
    m_drag.release(*this);
    m_grid.setDragging(false);
    m_grid.model().creationDragEnded(m_day, pressY, dy, m_grid.scale());
}

void WeekDayColumn::leaveEvent(QEvent *)
{
    m_helpTimer.stop();
    m_helpReady = false;
    // No position means that the pointer hovers over no slot of this day.
    m_grid.model().updateHoverSlot(m_day, std::nullopt, m_grid.scale());
}

void WeekDayColumn::keyPressEvent(QKeyEvent *event)
{
    // Escape is taken only during a drag; otherwise it goes to the base class, which ignores it so
    // that a parent can handle it.
    if (event->key() == Qt::Key_Escape && m_drag.isDragging())
        (void)m_grid.model().cancelDraft();
    else if (isActivationKey(*event))
        m_grid.model().placeDraftInFreeSlot(m_day, m_grid.scale());
    else
        return QWidget::keyPressEvent(event);
    event->accept();
}

bool WeekDayColumn::event(QEvent *event)
{
    // Qt's own tooltip would show at once; the help waits for the rest above.
    if (event->type() == QEvent::ToolTip) {
        // A tooltip the timer has put up is left alone; any other is hidden. Returning true in
        // both cases keeps Qt from showing its own or passing the event to the parent.
        if (!(m_helpReady && helpEnabled()))
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
