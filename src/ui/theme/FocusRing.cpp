#include "FocusRing.h"

#include "FocusRingBackdrop.h"
#include "ThemeRoot.h"
#include "text/ColorHelpers.h"
#include "theme/FocusRingColor.h"
#include "theme/KeyboardFocusVisibility.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// What `widget` paints behind `child` (none: behind anything on it): a declared backdrop, else
// Qt's own background fill.
QColor backdropOf(const QWidget &widget, const QWidget *child)
{
    if (const auto *declared = dynamic_cast<const FocusRingBackdrop *>(&widget))
        return child ? declared->focusRingBackdropUnder(*child) : declared->focusRingBackdrop();
    if (widget.autoFillBackground())
        return widget.palette().color(widget.backgroundRole());
    return QColor(Qt::transparent);
}

} // namespace

bool FocusRing::isShown(const QWidget &widget)
{
    return widget.hasFocus() && KeyboardFocusVisibility::shared().isVisible();
}

void FocusRing::paint(QPainter &painter, const QRectF &rect, double cornerRadius, const QColor &color,
                      const QColor &surface)
{
    // On whole pixels, so that its straight edges cover theirs whole rather than half of two.
    const QRectF snapped(QPointF(std::round(rect.left()), std::round(rect.top())),
                         QPointF(std::round(rect.right()), std::round(rect.bottom())));
    const double inset = lineWidth / 2;
    const QRectF inside = snapped.adjusted(inset, inset, -inset, -inset);
    // Only straight edges cover their pixels whole: along a rounded corner the ring shares every
    // pixel with what lies under it, and from a few pixels of radius on, that arc is long enough
    // for the eye to follow.
    const bool round =
        4 * cornerRadius >= std::min(snapped.width(), snapped.height()) || cornerRadius - inset >= roundCornerRadius;
    const QColor ring = FocusRingColor::on(color, surface, round ? roundCoverage : 1);
    if (ring.alpha() == 0)
        return;
    const double radius = std::clamp(cornerRadius - inset, 0.0, std::min(inside.width(), inside.height()) / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ring, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inside, radius, radius);
    painter.restore();
}

void FocusRing::paintAcross(QPainter &painter, const QRectF &rect, double cornerRadius, const QList<RingPart> &parts)
{
    for (const RingPart &part : parts) {
        painter.save();
        painter.setClipRect(part.area, Qt::IntersectClip);
        paint(painter, rect, cornerRadius, part.color, part.surface);
        painter.restore();
    }
}

QColor FocusRing::surfaceOf(const QWidget &widget, const QColor &fill)
{
    // The layers from the widget down, until one hides everything under it.
    QList<QColor> layers{fill};
    bool covered = fill.isValid() && fill.alpha() == 255;
    const QWidget *child = nullptr;
    for (const QWidget *current = &widget; current && !covered; child = current, current = current->parentWidget()) {
        if (const QColor layer = backdropOf(*current, child); layer.isValid() && layer.alpha() > 0) {
            layers.append(layer);
            covered = layer.alpha() == 255;
        }
        if (current->isWindow())
            break;
    }
    QColor surface = covered ? layers.takeLast() : themeOf(&widget).windowBackground();
    while (!layers.isEmpty()) {
        const QColor layer = layers.takeLast();
        if (layer.isValid())
            surface = composited(layer, surface);
    }
    return surface;
}

QColor FocusRing::surfaceBeneath(const QWidget &widget, const QPoint &at)
{
    const QWidget *parent = widget.parentWidget();
    if (!parent)
        return surfaceOf(widget);
    const QPoint inParent = widget.mapToParent(at);
    // Siblings are stacked in the order of their parent's children: those before it lie beneath.
    // One transparent for the pointer draws marks over the others, no surface (as for childAt).
    const QObjectList &siblings = parent->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(&widget)) - 1; i >= 0; --i) {
        const auto *sibling = qobject_cast<const QWidget *>(siblings.at(i));
        if (!sibling || sibling->isWindow() || !sibling->isVisible() || !sibling->geometry().contains(inParent)
            || sibling->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        const QWidget *deepest = sibling->childAt(sibling->mapFromParent(inParent));
        return surfaceOf(deepest ? *deepest : *sibling);
    }
    return surfaceOf(*parent);
}

void FocusRing::paintInField(QPainter &painter, const QWidget &widget, double cornerRadius)
{
    const Theme theme = themeOf(&widget);
    const ColorScheme scheme = theme.scheme();
    paint(painter, QRectF(widget.rect()).adjusted(lineWidth, lineWidth, -lineWidth, -lineWidth),
          cornerRadius - lineWidth, theme.readableAccent(scheme), surfaceOf(widget, theme.fieldBackground(scheme)));
}

namespace {

const char shownByWellProperty[] = "focusRingShownByWell";

} // namespace

void FocusRing::setShownByWell(QWidget &field)
{
    field.setProperty(shownByWellProperty, true);
}

bool FocusRing::isShownByWell(const QWidget &field)
{
    return field.property(shownByWellProperty).toBool();
}

void FocusRing::installRepaint()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QObject::connect(&KeyboardFocusVisibility::shared(), &KeyboardFocusVisibility::visibleChanged, qApp, [] {
        if (QWidget *focused = QApplication::focusWidget()) {
            focused->update();
            // A control whose inner editor holds its focus (a spin box) rings itself around it.
            if (QWidget *outer = focused->parentWidget(); outer && outer->focusProxy() == focused)
                outer->update();
        }
    });
}
