#include "FocusRing.h"

#include "text/ColorHelpers.h"
#include "theme/KeyboardFocusVisibility.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <algorithm>

bool FocusRing::isShown(const QWidget &widget)
{
    return widget.hasFocus() && KeyboardFocusVisibility::shared().isVisible();
}

void FocusRing::paint(QPainter &painter, const QRectF &rect, double cornerRadius, const QColor &color)
{
    const double inset = lineWidth / 2;
    const QRectF inside = rect.adjusted(inset, inset, -inset, -inset);
    const double radius = std::clamp(cornerRadius - inset, 0.0, std::min(inside.width(), inside.height()) / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(withOpacity(color, opacity), lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inside, radius, radius);
    painter.restore();
}

void FocusRing::installRepaint()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QObject::connect(&KeyboardFocusVisibility::shared(), &KeyboardFocusVisibility::visibleChanged, qApp, [] {
        if (QWidget *focused = QApplication::focusWidget())
            focused->update();
    });
}
