#pragma once

#include <QColor>
#include <QPointF>
#include <optional>

class QPainter;

// The 7 px colour dot that marks a project in quick entry's rows and pill; a border, when given,
// is a 1 px ring inside the circle, so the dot does not grow.
namespace QuickEntryColorDot {

constexpr double side = 7;

void paint(QPainter &painter, const QPointF &centre, const QColor &color, const std::optional<QColor> &border);

} // namespace QuickEntryColorDot
