/*
 * Reads and writes the appearance choices straight through the preferences and keeps no copy, so a
 * call to swatches reflects the settings of that moment.
 */
#include "OnboardingAppearancePage.h"

#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"

OnboardingAppearancePage::OnboardingAppearancePage(Preferences &prefs) : m_prefs(prefs) {}

bool OnboardingAppearancePage::isCompactSelected() const
{
    return m_prefs.compactRows();
}

void OnboardingAppearancePage::chooseCompactRows(bool compact)
{
    m_prefs.setCompactRows(compact);
}

QList<OnboardingAppearancePage::Swatch> OnboardingAppearancePage::swatches() const
{
    // A custom colour outranks the stored choice: while one is set no swatch is selected, not even
    // the one equal to accentChoice.
    const bool custom = m_prefs.customAccentHex().has_value();
    QList<Swatch> swatches;
    for (const ThemeAccent accent : allCases<ThemeAccent>())
        swatches << Swatch{accent, localizedText(QStringLiteral("theme.accent.") + rawValue(accent)),
                           !custom && m_prefs.accentChoice() == accent};
    return swatches;
}

void OnboardingAppearancePage::chooseAccent(ThemeAccent accent)
{
    m_prefs.setAccentChoice(accent);
}
