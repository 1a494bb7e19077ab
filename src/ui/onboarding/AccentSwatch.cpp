/*
 * Paints an accent colour as a filled circle, with a ring in the label colour while the button is
 * checked. The button base handles clicks and the checked state; paintFace() only reads that
 * state.
 */
#include "AccentSwatch.h"

#include "theme/SemanticColors.h"
#include "ui/theme/ThemeRoot.h"

#include <QPainter>

namespace {

constexpr double circleInset = 3;
constexpr double ringWidth = 3;

} // namespace

AccentSwatch::AccentSwatch(ThemeAccent accent, const QString &name, QWidget *parent)
    : ThemedButton(ThemedButtonStyle::plain(side / 2.0), parent), m_accent(accent)
{
    setCheckable(true);
    // Qt applies this among buttons with the same parent, so the swatches of one choice must share
    // one.
    setAutoExclusive(true);
    setAccessibleName(name);
    setToolTip(name);
    setObjectName(QStringLiteral("onboarding.accent.") + rawValue(accent));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AccentSwatch::paintFace(QPainter &painter, const QRectF &, const ThemedButtonLook &)
{
    const QRectF circle = QRectF(rect()).adjusted(circleInset, circleInset, -circleInset, -circleInset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color(m_accent));
    painter.drawEllipse(circle);
    if (isChecked()) {
        // The pen is centred on its path: an inset of 1.5 puts the ring 3 wide just inside the
        // circle, whose outer size stays the same.
        const double half = ringWidth / 2;
        painter.setPen(QPen(SemanticColors::of(themeOf(this).scheme()).label, ringWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(half, half, -half, -half));
    }
}
