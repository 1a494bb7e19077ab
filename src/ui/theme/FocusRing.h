#pragma once

#include <QColor>
#include <QList>
#include <QRectF>

class QPainter;
class QWidget;

// The one focus ring of the application's controls: 1 px inside the control's shape, shown only
// while the control has focus and the keyboard is in use (theme/KeyboardFocusVisibility). Its
// colour is chosen for the surface under it (theme/FocusRingColor), so it stands out on any fill.
namespace FocusRing {

constexpr double lineWidth = 1;
// A round ring (or the arcs of its corners) shares most of its pixels with what lies under it; its
// colour is chosen to stand out where it covers this much of a pixel (theme/FocusRingColor).
constexpr double roundCoverage = 0.6;
// A ring whose corners are at least this round is chosen for roundCoverage too: its corners are
// as round as a small ring.
constexpr double roundCornerRadius = 2;

bool isShown(const QWidget &widget);
// Strokes the inside of the rounded rectangle in `color` as far as it stands out from `surface`,
// the opaque colour under the ring; a radius of half the smaller side gives a circle.
void paint(QPainter &painter, const QRectF &rect, double cornerRadius, const QColor &color, const QColor &surface);
// Where a ring crosses surfaces, each part stands out from its own: the part of the ring inside
// `area` is stroked in `color` as far as it stands out from `surface`.
struct RingPart {
    QRectF area;
    QColor color;
    QColor surface;
};
// The ring of `paint`, each part of it chosen for what lies under that part.
void paintAcross(QPainter &painter, const QRectF &rect, double cornerRadius, const QList<RingPart> &parts);
// The opaque colour under a ring drawn on `widget`: `fill` (what the widget itself paints there,
// none by default) over the backgrounds its ancestors paint (their own FocusRingBackdrop, else Qt's
// background fill), down to the window's.
QColor surfaceOf(const QWidget &widget, const QColor &fill = Qt::transparent);
// The opaque colour under `widget` at `at` (in its coordinates) where it lies over its siblings (a
// strip over columns and the blocks in them): what the sibling beneath it paints there, else
// what its parent does.
QColor surfaceBeneath(const QWidget &widget, const QPoint &at);
// The ring of a field well filling `widget`, in the readable accent just inside the well's border:
// on the border's pixels, half over the well and half beside it, it could not stand out from both.
void paintInField(QPainter &painter, const QWidget &widget, double cornerRadius);
// A field drawn without a frame of its own is ringed by the style around its edge, unless the well
// it lies in shows its focus (an active border): that well marks its field here.
void setShownByWell(QWidget &field);
bool isShownByWell(const QWidget &field);
// From now on a change of keyboard use repaints the focused widget, and only it. Once per process.
void installRepaint();

} // namespace FocusRing
