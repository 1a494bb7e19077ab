/*
 * Draws a checkable card and the surroundings of its focus ring from one source, cardLook(), which
 * reads the checked state and the theme at each call. Painting, ring position and ring fill all
 * ask it, so a subclass that overrides it changes the three together.
 */
#include "SelectableCard.h"

#include "OnboardingPainting.h"
#include "theme/SemanticColors.h"
#include "ui/theme/ThemeRoot.h"

#include <cmath>

namespace {

constexpr double selectedFillOpacity = 0.12;
constexpr double fillOpacity = 0.06;
constexpr double borderOpacity = 0.2;

} // namespace

SelectableCard::SelectableCard(double cornerRadius, QWidget *parent)
    : ThemedButton(ThemedButtonStyle::plain(cornerRadius), parent), m_cornerRadius(cornerRadius)
{
    setCheckable(true);
    // Checking one card unchecks its siblings under the same parent, and a click on the checked
    // card leaves it checked.
    setAutoExclusive(true);
}

SelectableCard::CardLook SelectableCard::cardLook() const
{
    const Theme theme = themeOf(this);
    const ColorScheme scheme = theme.scheme();
    const QColor secondary = SemanticColors::of(scheme).secondaryLabel;
    if (isChecked())
        return {withOpacity(theme.accent, selectedFillOpacity), theme.readableAccent(scheme), 2};
    return {withOpacity(secondary, fillOpacity), withOpacity(secondary, borderOpacity), 1};
}

void SelectableCard::paintCard(QPainter &painter) const
{
    const CardLook look = cardLook();
    OnboardingPainting::fillCard(painter, QRectF(rect()), m_cornerRadius, look.fill, look.border, look.lineWidth);
}

QRectF SelectableCard::focusRingRect() const
{
    // Rounded up so the ring clears the whole border: a 1.5 px line would move it in by 2.
    const double border = std::ceil(cardLook().lineWidth);
    return QRectF(rect()).adjusted(border, border, -border, -border);
}

QColor SelectableCard::focusRingFill(const Theme &, const ThemedButtonLook &) const
{
    return cardLook().fill;
}
