/*
 * Sets up the theme members, holds the two callbacks through which changes leave the class, and
 * reads the older theme keys. The setters reach the callbacks through `requestWriteBack` and
 * `report`, which do nothing until one is set.
 */
#include "Preferences.h"

#include "AppDefaults.h"

#include <algorithm>
#include <cmath>

Preferences::Preferences(LaunchEnvironment launch, QObject *parent)
    : QObject(parent), m_launch(std::move(launch)), m_inactivityReminder(this)
{
    // Until a profile is applied, the theme follows what older versions kept application-wide.
    m_appearance = legacyAppearance();
    // Assigned directly, so construction emits no signal and asks for no write-back.
    m_accentChoice = legacyAccentChoice();
    m_fontChoice = legacyFontChoice();
    m_textScale = legacyTextScale();
    m_accentHeader = legacyAccentHeader();
}

void Preferences::setOnSideEffect(std::function<void(SideEffect)> callback)
{
    m_onSideEffect = std::move(callback);
}

void Preferences::setOnPerProfileChange(std::function<void()> callback)
{
    m_onPerProfileChange = std::move(callback);
}

void Preferences::requestWriteBack()
{
    // Values being applied come from the stored record, so they are not sent back to it.
    if (!m_applyingProfile && m_onPerProfileChange)
        m_onPerProfileChange();
}

void Preferences::report(SideEffect effect)
{
    // Does not look at `m_applyingProfile`: services must also follow a change of profile.
    if (m_onSideEffect)
        m_onSideEffect(effect);
}

AppAppearance Preferences::legacyAppearance()
{
    return readDefaultsEnum<AppAppearance>(QStringLiteral("appearance")).value_or(AppAppearance::light);
}

ThemeAccent Preferences::legacyAccentChoice()
{
    return readDefaultsEnum<ThemeAccent>(QStringLiteral("accentChoice")).value_or(ThemeAccent::navy);
}

ThemeFont Preferences::legacyFontChoice()
{
    return readDefaultsEnum<ThemeFont>(QStringLiteral("fontChoice")).value_or(ThemeFont::system);
}

bool Preferences::legacyAccentHeader()
{
    return appDefaults().boolValue(QStringLiteral("accentHeader")).value_or(true);
}

double Preferences::legacyTextScale()
{
    const auto scale = appDefaults().doubleValue(QStringLiteral("textScale"));
    return scale ? clampedTextScale(*scale) : 1.0;
}

double Preferences::clampedTextScale(double scale)
{
    // A scale that is not a number would leave every font size undefined.
    if (std::isnan(scale))
        return 1.0;
    // Infinite scales end at the bounds, and 2.0 becomes 1.35. A NaN would pass through
    // `std::clamp` unchanged, hence the check before it.
    return std::clamp(scale, 0.85, 1.35);
}
