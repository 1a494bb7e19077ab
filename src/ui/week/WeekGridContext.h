#pragma once

#include "week/WeekGridGeometry.h"

#include <QPointF>

class QWidget;
class WeekContentModel;

// What the widgets inside the week grid ask of the grid that places them: the logic, the scale and
// column width of the current layout, and pointer positions in grid coordinates (the hour axis'
// left edge at x = 0), in which drags cross columns. A drag tells the grid when it starts and ends,
// so no block is rebuilt under the pointer.
class WeekGridContext
{
public:
    virtual ~WeekGridContext() = default;

    virtual WeekContentModel &model() const = 0;
    virtual WeekGridGeometry::TimelineScale scale() const = 0;
    virtual double columnWidth() const = 0;
    virtual QPointF gridPosition(const QPointF &globalPosition) const = 0;
    virtual void setDragging(bool dragging) = 0;

protected:
    WeekGridContext() = default;
    WeekGridContext(const WeekGridContext &) = default;
    WeekGridContext &operator=(const WeekGridContext &) = default;
};
