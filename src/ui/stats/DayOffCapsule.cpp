/*
 * Draws a small rounded label whose size follows its text. setTexts stores the text and asks for a
 * new layout and a repaint; sizeHint and paintEvent then work from the same paddings, symbol size
 * and font, so the text fits the width that was measured for it.
 */
#include "DayOffCapsule.h"

#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double paddingX = 8;
constexpr double paddingY = 3;
constexpr double symbolSide = 11;
constexpr double symbolGap = 4;
constexpr double fillOpacity = 0.12;

} // namespace

DayOffCapsule::DayOffCapsule(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stats.dayOff"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DayOffCapsule::setTexts(const QString &text, const QString &description)
{
    m_text = text;
    setToolTip(description);
    AccessibleTexts::set(this, text, description);
    // Both size policies are fixed, so the capsule takes a new width only when the layout asks for
    // the hint again.
    updateGeometry();
    update();
}

QSize DayOffCapsule::sizeHint() const
{
    const QFontMetricsF metrics(themeFont(this, TextStyle::caption, FontWeight::semibold));
    // Rounded up so a fraction of a pixel does not cut the text: an advance of 40.3 gives 2 * 8 +
    // 11 + 4 + 40.3 = 71.3, hence 72.
    return {int(std::ceil(2 * paddingX + symbolSide + symbolGap + metrics.horizontalAdvance(m_text))),
            int(std::ceil(2 * paddingY + metrics.height()))};
}

void DayOffCapsule::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor secondary = textLevelColor(this, TextLevel::secondary);
    const QRectF whole(rect());
    QPainterPath shape;
    // Half the height as the radius makes both ends semicircles at any font size.
    shape.addRoundedRect(whole, whole.height() / 2, whole.height() / 2);
    painter.fillPath(shape, withOpacity(secondary, fillOpacity));
    const QRectF inner = whole.adjusted(paddingX, paddingY, -paddingX, -paddingY);
    SymbolIconPainter::paint(painter, QRectF(inner.left(), inner.center().y() - symbolSide / 2, symbolSide, symbolSide),
                             QStringLiteral("beach.umbrella"), secondary);
    painter.setPen(secondary);
    painter.setFont(themeFont(this, TextStyle::caption, FontWeight::semibold));
    painter.drawText(inner.adjusted(symbolSide + symbolGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}
