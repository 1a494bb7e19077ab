/*
 * Chooses, for one day cell of the strip, a colour role and an opacity for each part, and later
 * turns such a pair into a QColor. The choice depends on three flags alone and needs no theme, so
 * its result is plain data that can be compared with ==. Theme and scheme come in only at resolve,
 * which has to be called again for the same pair when either of them changes.
 */
#include "WeekStripColors.h"

#include "text/ColorHelpers.h"
#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"

namespace {

using Color = WeekStripColors::Color;
using Source = Color::Source;

constexpr Color accent(double opacity = 1)
{
    return {Source::accent, opacity};
}

constexpr Color readableAccent()
{
    return {Source::readableAccent, 1};
}

constexpr Color onAccent(double opacity = 1)
{
    return {Source::onAccent, opacity};
}

constexpr Color onAccentTint(double opacity)
{
    return {Source::onAccentTint, opacity};
}

constexpr Color primary(double opacity = 1)
{
    return {Source::primary, opacity};
}

constexpr Color secondary()
{
    return {Source::secondary, 1};
}

} // namespace

WeekStripColors WeekStripColors::of(bool accentStrip, bool selected, bool today)
{
    WeekStripColors colors;
    if (accentStrip) {
        colors.weekday = onAccent(0.75);
        colors.dayNumber = selected ? accent() : onAccent();
        colors.circleTint = selected ? onAccentTint(0.35) : today ? accent(0.55) : accent(0.8);
        // A selected day's number is in the accent here, so without glass its circle is filled
        // with the ink at full strength; the glass circle takes only a 0.35 veil.
        colors.circleFallbackTint = selected ? onAccent() : today ? onAccentTint(0.28) : onAccentTint(0.12);
        colors.total = selected ? onAccent() : onAccent(0.75);
        colors.focusRing = onAccent();
        colors.deficitDotBorder = onAccent();
    } else {
        colors.weekday = secondary();
        colors.dayNumber = selected ? onAccent() : primary();
        colors.circleTint = selected ? accent() : today ? accent(0.15) : primary(0.06);
        colors.circleFallbackTint = colors.circleTint;
        colors.total = selected ? readableAccent() : secondary();
        // The dot border is left unset in this branch, so a caller must be ready for an empty
        // optional.
        colors.focusRing = readableAccent();
    }
    return colors;
}

WeekStripColors::Color WeekStripColors::chevron(bool accentStrip)
{
    return accentStrip ? onAccent(0.9) : secondary();
}

QColor WeekStripColors::resolve(const Color &color, const Theme &theme, ColorScheme scheme)
{
    const SemanticColors &colors = SemanticColors::of(scheme);
    QColor resolved;
    switch (color.source) {
    case Source::accent:
        resolved = theme.accent;
        break;
    case Source::readableAccent:
        resolved = theme.readableAccent(scheme);
        break;
    case Source::onAccent:
        // The ink and veil helpers take the opacity themselves, so these two cases return at once
        // and skip withOpacity below.
        return inkOnAccent(theme, color.opacity);
    case Source::onAccentTint:
        return veilOnAccent(theme, color.opacity);
    case Source::primary:
        resolved = colors.label;
        break;
    case Source::secondary:
        resolved = colors.secondaryLabel;
        break;
    }
    return withOpacity(resolved, color.opacity);
}
