#pragma once

#include "PointerDrag.h"
#include "week/TimelinePlaceholder.h"

#include <QWidget>

class WeekGridContext;
class WeekTimelineResizeGrip;

// A reserved range on a day column: a click, Return or Space opens its editor; it moves after
// 5 points of drag (to another time or day) and its grip stretches its end.
class WeekPlaceholderView : public QWidget
{
    Q_OBJECT

public:
    WeekPlaceholderView(WeekGridContext &grid, QWidget *column);

    void setPlaceholder(const TimelinePlaceholder &placeholder, const QRectF &frame);
    const TimelinePlaceholder &placeholder() const { return m_placeholder; }
    QString timeRange() const;
    WeekTimelineResizeGrip *grip() const { return m_grip; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void drag(const QPointF &global, double dy, bool resize, bool ended);

    WeekGridContext &m_grid;
    TimelinePlaceholder m_placeholder;
    PointerDrag m_drag{5};
    WeekTimelineResizeGrip *m_grip;
};
