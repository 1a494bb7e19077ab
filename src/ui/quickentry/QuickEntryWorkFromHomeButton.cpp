/*
 * Draws a round on/off button whose disc, symbol, tooltip, accessible name and focus colour all
 * come from the value last given to setToggle. That is the only place the state changes, so a
 * click does not flip it until a new value is set. Theme colours are looked up at each paint.
 */
#include "QuickEntryWorkFromHomeButton.h"

#include "text/ColorHelpers.h"
#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "ui/theme/AccessibleTexts.h"
#include "ui/theme/SymbolIconPainter.h"
#include "ui/theme/ThemeRoot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr double offDiscOpacity = 0.12;

} // namespace

QuickEntryWorkFromHomeButton::QuickEntryWorkFromHomeButton(QWidget *parent)
    : ThemedButton(ThemedButtonStyle::plain(side / 2.0), parent)
{
    setObjectName(QStringLiteral("quickEntry.workFromHome"));
    setFixedSize(side, side);
    // The field keeps the keys; the pointer toggles (Tab still reaches the button).
    setFocusPolicy(Qt::TabFocus);
}

void QuickEntryWorkFromHomeButton::setToggle(const QuickEntryWorkFromHomeToggle &toggle)
{
    m_toggle = toggle;
    setToolTip(toggle.label);
    AccessibleTexts::setName(this, toggle.label);
    // While on, the disc itself has the accent colour, and a focus mark in that same colour would
    // not stand out.
    setFocusColor(toggle.on ? ButtonFocusColor::onAccent() : ButtonFocusColor::accent());
    update();
}

void QuickEntryWorkFromHomeButton::paintFace(QPainter &painter, const QRectF &, const ThemedButtonLook &)
{
    const Theme theme = themeOf(this);
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    const QColor disc = m_toggle.on ? theme.accent : withOpacity(colors.secondaryLabel, offDiscOpacity);
    const QRectF circle = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(circle);
    // The icon follows the callout font's height in whole pixels, so 18.4 gives a side of 18.
    const double iconSide = std::round(QFontMetricsF(themeFont(this, TextStyle::callout)).height());
    QRectF icon(0, 0, iconSide, iconSide);
    icon.moveCenter(circle.center());
    SymbolIconPainter::paint(painter, icon, m_toggle.symbol, m_toggle.on ? inkOnAccent(theme) : colors.secondaryLabel);
}
