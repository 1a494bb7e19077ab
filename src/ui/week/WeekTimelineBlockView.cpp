/*
 * Turns one timeline item into a widget that can be clicked, dragged and reached by keyboard.
 * setItem stores the item and day and derives the paint model from them; painting and input then
 * work from these stored values. The block edits nothing itself: its own drags and those of its
 * grip are converted to grid coordinates and sent to the week model, first as changes while the
 * pointer moves, then as one commit on release.
 */
#include "WeekTimelineBlockView.h"

#include "WeekContentViewKeys.h"
#include "WeekGridContext.h"
#include "WeekTimelinePainter.h"
#include "WeekTimelineResizeGrip.h"
#include "core/AppModel.h"
#include "model/StoredEntry.h"
#include "text/UuidText.h"
#include "week/WeekContentModel.h"

#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedContextMenu.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextDocument>

WeekTimelineBlockView::WeekTimelineBlockView(WeekGridContext &grid, QWidget *column)
    : QWidget(column), m_grid(grid), m_item{DayRow::gap({}, {}), {}, {}, 0}
{
    // The lambda reads the item and day when it runs, so one attachment serves every later
    // setItem.
    attachThemedContextMenu(this, [this] { return m_grid.model().itemMenuItems(m_item, m_day); });
}

// May be called again on the same widget, which then keeps, gains or loses its grip according to
// `movable`. A movable item must have a stored entry, as its id is read without a check.
void WeekTimelineBlockView::setItem(const WeekTimelineItem &item, const QDateTime &day, const QRectF &frame,
                                    bool movable)
{
    WeekContentModel &model = m_grid.model();
    m_item = item;
    m_day = day;
    m_block = WeekTimelineBlockModel::make(item, model.app().now(), model.showsProjectColors());
    m_movable = movable;
    setObjectName(QStringLiteral("week.timeline.") + item.id());
    // The tooltip is markup (names may look like it); screen readers get the same lines as text.
    setToolTip(Qt::convertFromPlainText(m_block.summaryText));
    AccessibleTexts::set(this, m_block.summaryText, m_block.summaryText);
    setFocusPolicy(m_block.isEntry() ? Qt::StrongFocus : Qt::NoFocus);
    // Rounds outwards: a frame from y 10.4 to 30.2 covers 10 to 31.
    setGeometry(frame.toAlignedRect());
    if (movable && !m_grip) {
        const QUuid id = item.row.storedEntry()->id();
        m_grip = new WeekTimelineResizeGrip(
            {[this] { open(); }, [this, id](double minutes) { m_grid.model().adjustEntryEnd(id, m_day, minutes); },
             [this](const QPointF &global, double dy) { resizeDrag(global, dy, false); },
             [this](const QPointF &global, double dy) { resizeDrag(global, dy, true); },
             [this] { (void)m_grid.model().cancelDraft(); }},
            this);
        m_grip->setObjectName(QStringLiteral("week.timeline.resize.") + uuidUpper(id));
        // A child added to a parent that is already visible stays hidden until it is shown.
        m_grip->show();
    } else if (!movable && m_grip) {
        delete m_grip;
        m_grip = nullptr;
    }
    if (m_grip) {
        if (const auto end = model.entryEnd(item.row.storedEntry()->id(), day))
            m_grip->setEnd(*end);
    }
    // A grip created above has missed any resize event, and setGeometry sends none when the size
    // is unchanged, so the grip is placed by hand. The handler ignores its argument, which makes
    // null fine here.
    resizeEvent(nullptr);
    update();
}

void WeekTimelineBlockView::resizeEvent(QResizeEvent *)
{
    if (m_grip)
        m_grip->move((width() - m_grip->width()) / 2, height() - m_grip->height());
}

QColor WeekTimelineBlockView::focusRingBackdrop() const
{
    return WeekTimelinePainter::blockFill(m_block, themeOf(this));
}

void WeekTimelineBlockView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const auto &draft = m_grid.model().state().draft();
    // The entry a draft refers to stays in place at 30% opacity; a draft without an entry id fades
    // nothing.
    const bool faded =
        draft && draft->entryID && m_item.row.storedEntry() && *draft->entryID == m_item.row.storedEntry()->id();
    painter.setOpacity(faded ? 0.3 : 1);
    // The block paints its own fill over the column; the painter composes the two.
    WeekTimelinePainter::paintBlock(painter, QRectF(rect()), m_block, themeOf(this),
                                    FocusRing::surfaceOf(*parentWidget()), hasFocus() && FocusRing::isShown(*this));
}

void WeekTimelineBlockView::open()
{
    m_grid.model().openRow(m_item, m_day);
}

void WeekTimelineBlockView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_drag.press(*this, event->globalPosition());
}

void WeekTimelineBlockView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_movable || !m_drag.move(event->globalPosition()))
        return;
    m_grid.setDragging(true);
    const QPointF grid = m_grid.gridPosition(event->globalPosition());
    // Horizontally the pointer's place in the grid counts, vertically the distance dragged. The
    // false marks a move; resizeDrag passes true.
    m_grid.model().entryDragChanged(m_item.row.storedEntry()->id(), m_day, grid.x(), m_drag.translation().y(), false,
                                    m_grid.columnWidth(), m_grid.scale());
}

void WeekTimelineBlockView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_drag.isPressed())
        return QWidget::mouseReleaseEvent(event);
    const double dy = m_drag.translation().y();
    // A press that never became a drag is a click, and it opens an entry only if let go inside the
    // block.
    if (!m_drag.release(*this)) {
        if (m_block.isEntry() && rect().contains(event->position().toPoint()))
            open();
        return;
    }
    if (!m_movable)
        return;
    const QPointF grid = m_grid.gridPosition(event->globalPosition());
    const QUuid id = m_item.row.storedEntry()->id();
    const QDateTime day = m_day;
    const double columnWidth = m_grid.columnWidth();
    const auto scale = m_grid.scale();
    WeekGridContext &context = m_grid;
    context.setDragging(false);
    // The commit may rebuild the column and delete this block: nothing of it is used afterwards.
    context.model().entryDragEnded(id, day, grid.x(), dy, false, columnWidth, scale);
}

// Serves both phases of a grip drag: the grip supplies pointer and distance, the block adds its
// entry and day.
void WeekTimelineBlockView::resizeDrag(const QPointF &global, double dy, bool ended)
{
    const QPointF grid = m_grid.gridPosition(global);
    const QUuid id = m_item.row.storedEntry()->id();
    WeekGridContext &context = m_grid;
    if (!ended) {
        context.setDragging(true);
        context.model().entryDragChanged(id, m_day, grid.x(), dy, true, context.columnWidth(), context.scale());
        return;
    }
    // Copied because the commit can delete this block, and with it the grip whose handler is
    // calling; a reference to m_day could then dangle.
    const QDateTime day = m_day;
    context.setDragging(false);
    context.model().entryDragEnded(id, day, grid.x(), dy, true, context.columnWidth(), context.scale());
}

void WeekTimelineBlockView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_drag.isDragging())
        (void)m_grid.model().cancelDraft();
    else if (m_block.isEntry() && isActivationKey(*event))
        open();
    else
        return QWidget::keyPressEvent(event);
    // Reached only for keys handled above; others have gone to the base class, which leaves them
    // to the parent widget.
    event->accept();
}
