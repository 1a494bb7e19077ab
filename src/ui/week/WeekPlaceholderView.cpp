/*
 * Shows one reserved range and turns the mouse, the keys and its grip into calls on the week's
 * model. A drag of the body goes through m_drag and a drag of the grip through callbacks, and both
 * meet in drag(), which tells the grid that a drag runs and gives the model the pointer's position
 * and travel. The view doesn't move itself: its frame comes in through setPlaceholder().
 */
#include "WeekPlaceholderView.h"

#include "WeekContentViewKeys.h"
#include "WeekGridContext.h"
#include "WeekTimelinePainter.h"
#include "WeekTimelineResizeGrip.h"
#include "platform/LocalizedText.h"
#include "text/UuidText.h"
#include "time/TimeTexts.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/ThemeRoot.h"
#include "week/TimelineMinuteDate.h"
#include "week/WeekContentModel.h"

#include <QKeyEvent>
#include <QPainter>

// The callbacks read the id when they run, so the grip follows whichever placeholder was set last.
// The two flags passed to drag() say that the end is being stretched and whether the gesture is
// over.
WeekPlaceholderView::WeekPlaceholderView(WeekGridContext &grid, QWidget *column)
    : QWidget(column),
      m_grid(grid),
      m_grip(new WeekTimelineResizeGrip(
          {[this] { m_grid.model().openPlaceholder(m_placeholder.id); },
           [this](double minutes) { m_grid.model().adjustPlaceholderEnd(m_placeholder.id, minutes); },
           [this](const QPointF &global, double dy) { drag(global, dy, true, false); },
           [this](const QPointF &global, double dy) { drag(global, dy, true, true); },
           [this] { (void)m_grid.model().cancelDraft(); }},
          this))
{
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(localizedText(QStringLiteral("week.timeline.placeholder_help")));
}

// The placeholder is stored first, because timeRange() reads it for the spoken name. If the model
// gives no end for it, the grip keeps the end it had.
void WeekPlaceholderView::setPlaceholder(const TimelinePlaceholder &placeholder, const QRectF &frame)
{
    m_placeholder = placeholder;
    setObjectName(placeholder.popoverID());
    m_grip->setObjectName(QStringLiteral("week.timeline.placeholderResize.") + uuidUpper(placeholder.id));
    AccessibleTexts::setName(this, localizedText(QStringLiteral("week.timeline.placeholder_range"), {timeRange()}));
    if (const auto end = m_grid.model().placeholderEnd(placeholder.id))
        m_grip->setEnd(*end);
    setGeometry(frame.toAlignedRect());
    // Qt sends no resize event when the size stays the same, so the grip is placed directly. The
    // handler ignores its argument, which makes null fine here.
    resizeEvent(nullptr);
    update();
}

QString WeekPlaceholderView::timeRange() const
{
    return timeRangeText(dateForMinute(m_placeholder.selection.start, m_placeholder.day),
                         dateForMinute(m_placeholder.selection.end, m_placeholder.day));
}

void WeekPlaceholderView::resizeEvent(QResizeEvent *)
{
    // Centred on the bottom edge: a grip 30 wide in a view 100 wide starts at 35.
    m_grip->move((width() - m_grip->width()) / 2, height() - m_grip->height());
}

void WeekPlaceholderView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const auto &draft = m_grid.model().state().draft();
    // While a draft of this very placeholder exists, the range stays visible but faint. The
    // opacity covers the focus ring too.
    painter.setOpacity(draft && draft->placeholderID == m_placeholder.id ? 0.3 : 1);
    WeekTimelinePainter::paintPlaceholder(painter, QRectF(rect()), timeRange(), themeOf(this),
                                          FocusRing::surfaceOf(*this), hasFocus() && FocusRing::isShown(*this));
}

void WeekPlaceholderView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_drag.press(*this, event->globalPosition());
}

void WeekPlaceholderView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag.move(event->globalPosition()))
        drag(event->globalPosition(), m_drag.translation().y(), false, false);
}

void WeekPlaceholderView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_drag.isPressed())
        return QWidget::mouseReleaseEvent(event);
    // Taken before release() ends the press it is measured from.
    const double dy = m_drag.translation().y();
    // A press that never became a drag is a click, but only if the pointer is still over the view;
    // let go outside, it does nothing.
    if (m_drag.release(*this))
        drag(event->globalPosition(), dy, false, true);
    else if (rect().contains(event->position().toPoint()))
        m_grid.model().openPlaceholder(m_placeholder.id);
}

// The horizontal place is absolute, to find the day, while the vertical one is the travel since
// the press. The grid and id are taken first and no member is read after the calls, as these can
// give the view another placeholder.
void WeekPlaceholderView::drag(const QPointF &global, double dy, bool resize, bool ended)
{
    WeekGridContext &grid = m_grid;
    const QUuid id = m_placeholder.id;
    const double x = grid.gridPosition(global).x();
    // Goes before the model call: at the end of a drag the grid is already free, so a layout
    // change sent by the model is laid out at once instead of being held back.
    grid.setDragging(!ended);
    if (ended)
        grid.model().placeholderDragEnded(id, x, dy, resize, grid.columnWidth(), grid.scale());
    else
        grid.model().placeholderDragChanged(id, x, dy, resize, grid.columnWidth(), grid.scale());
}

void WeekPlaceholderView::keyPressEvent(QKeyEvent *event)
{
    // Escape is taken only during a drag of the body; otherwise it goes to QWidget like other
    // unhandled keys and can reach the parents.
    if (event->key() == Qt::Key_Escape && m_drag.isDragging())
        (void)m_grid.model().cancelDraft();
    else if (isActivationKey(*event))
        m_grid.model().openPlaceholder(m_placeholder.id);
    else
        return QWidget::keyPressEvent(event);
    event->accept();
}
