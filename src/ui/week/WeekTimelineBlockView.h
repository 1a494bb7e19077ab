#pragma once

#include "PointerDrag.h"
#include "ui/theme/FocusRingBackdrop.h"
#include "week/WeekTimelineBlockModel.h"

#include <QWidget>

class WeekGridContext;
class WeekTimelineResizeGrip;

// One entry or break of a day column, painted from its WeekTimelineBlockModel. An entry is a
// button (click, Return or Space opens its editor); a movable one moves after 5 points of drag
// and has the resize grip at its bottom. Both have the block menu on a right click.
class WeekTimelineBlockView : public QWidget, public FocusRingBackdrop
{
    Q_OBJECT

public:
    WeekTimelineBlockView(WeekGridContext &grid, QWidget *column);

    void setItem(const WeekTimelineItem &item, const QDateTime &day, const QRectF &frame, bool movable);
    const WeekTimelineItem &item() const { return m_item; }
    const WeekTimelineBlockModel &block() const { return m_block; }
    bool isMovable() const { return m_movable; }
    WeekTimelineResizeGrip *grip() const { return m_grip; }
    // The block's fill, under its grip's ring.
    QColor focusRingBackdrop() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void open();
    void resizeDrag(const QPointF &global, double dy, bool ended);

    WeekGridContext &m_grid;
    WeekTimelineItem m_item;
    QDateTime m_day;
    WeekTimelineBlockModel m_block;
    bool m_movable = false;
    PointerDrag m_drag{5};
    WeekTimelineResizeGrip *m_grip = nullptr;
};
