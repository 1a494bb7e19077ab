#pragma once

#include <QPainterPath>
#include <QRectF>

// The day panel's speech-bubble outline in a top-down rectangle: a body with rounded corners under
// a 10 px strip, and in the strip a pointer whose apex is at `tipX` (from the rectangle's left
// edge). The pointer's base keeps clear of the body's corners and leans towards an apex near a
// side. A rectangle no higher than the strip is the pointer alone.
namespace DayViewPanelOutline {

constexpr double pointerHeight = 10;
constexpr double pointerHalfBase = 10;
constexpr double apexRadius = 3.5;
constexpr double bodyRadius = 16;
// The closest the base's centre comes to either side.
constexpr double baseInset = 26;

// The centre of the pointer's base for an apex at `tipX` in a rectangle `width` wide.
double baseCentre(double width, double tipX);
QPainterPath outline(const QRectF &rect, double tipX);
// The pointer alone, its base on the bottom edge of `rect` (at most the strip's height down) and
// its apex at the top.
QPainterPath pointer(const QRectF &rect, double tipX);
// The body without a pointer, filling the rectangle.
QPainterPath body(const QRectF &rect);

} // namespace DayViewPanelOutline

inline QPainterPath dayViewPanelOutline(const QRectF &rect, double tipX)
{
    return DayViewPanelOutline::outline(rect, tipX);
}
