#pragma once

#include <QPainterPath>
#include <QRectF>
#include <optional>

// The day panel's speech-bubble outline in top-down coordinates: a body with corners of 16 under a
// 10-high strip holding a pointer with its apex at `tipX`, whose 20-wide base keeps 26 from either
// side so it clears the body's corners. Without a tip the body fills the rectangle.
namespace DayViewPanelOutline {

constexpr double pointerHeight = 10;
constexpr double pointerHalfBase = 10;
constexpr double apexRadius = 3.5;
constexpr double bodyRadius = 16;
constexpr double baseInset = 26;

QPainterPath outline(const QRectF &rect, std::optional<double> tipX);
// The pointer alone, its base on the rectangle's bottom and its apex at the top.
QPainterPath pointer(const QRectF &rect, double tipX);
// The height of the content under the pointer.
double contentHeight(double panelHeight, bool hasPointer);

} // namespace DayViewPanelOutline
