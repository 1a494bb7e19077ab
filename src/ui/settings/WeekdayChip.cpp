/*
 * Paints a weekday as a filled, checkable chip whose state comes from outside. setChip stores the
 * day and derives the check, the texts and the focus colour from it; fill then gives both the
 * painted face and the focus ring the same colour. A theme change reaches event, which works the
 * focus colour out again.
 */
#include "WeekdayChip.h"

#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "ui/theme/ThemeRoot.h"

#include <QPainter>

namespace {

constexpr double cornerRadius = 7;
constexpr double hiddenFillOpacity = 0.14;
constexpr int minimumChipWidth = 36;

} // namespace

WeekdayChip::WeekdayChip(QWidget *parent) : ThemedButton(ThemedButtonStyle::plain(cornerRadius), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCheckable(true);
}

void WeekdayChip::setChip(const GoalSettingsModel::WeekdayChip &chip)
{
    if (chip == m_chip)
        return;
    m_chip = chip;
    // This is the only place the check changes: nextCheckState is empty, so a click by itself
    // leaves the chip as it was.
    setChecked(chip.visible);
    setObjectName(QStringLiteral("goal.weekday.%1").arg(chip.weekday));
    setText(chip.label);
    setToolTip(chip.tooltip);
    setAccessibleName(chip.label);
    setAccessibleDescription(chip.tooltip);
    updateFocusColor();
    update();
}

QSize WeekdayChip::sizeHint() const
{
    return {std::max(minimumChipWidth, ThemedButton::sizeHint().width()), chipHeight};
}

void WeekdayChip::updateFocusColor()
{
    const Theme theme = themeOf(this);
    // The colour for a hidden day is a fixed one taken from the current theme, so it has to be set
    // again whenever the theme or the day's state changes.
    setFocusColor(m_chip.visible ? ButtonFocusColor::onAccent()
                                 : ButtonFocusColor::fixed(theme.readableAccent(theme.scheme())));
}

bool WeekdayChip::event(QEvent *event)
{
    if (event->type() == themeChangeEvent())
        updateFocusColor();
    return ThemedButton::event(event);
}

QColor WeekdayChip::fill(const Theme &theme) const
{
    if (m_chip.visible)
        return theme.accent;
    QColor hidden = SemanticColors::of(theme.scheme()).secondaryLabel;
    // Scales the colour's own alpha instead of replacing it: a label colour with alpha 0.5 ends at
    // 0.14 * 0.5 = 0.07.
    hidden.setAlphaF(float(hiddenFillOpacity * hidden.alphaF()));
    return hidden;
}

QColor WeekdayChip::focusRingFill(const Theme &theme, const ThemedButtonLook &) const
{
    return fill(theme);
}

void WeekdayChip::paintFace(QPainter &painter, const QRectF &, const ThemedButtonLook &)
{
    const Theme theme = themeOf(this);
    const SemanticColors &colors = SemanticColors::of(theme.scheme());
    // Saved and restored, so the pen, brush, font and render hint set here don't reach what is
    // painted next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill(theme));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.setFont(themeFont(this, TextStyle::caption, FontWeight::semibold));
    painter.setPen(m_chip.visible ? inkOnAccent(theme) : colors.secondaryLabel);
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, m_chip.label);
    painter.restore();
}
