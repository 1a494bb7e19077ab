/*
 * Maps the theming preferences to rows, picker options and labels, and writes choices straight
 * back to Preferences. The rows bind a preference's getter, setter and change signal, and two of
 * them are adapted: the enable switch when custom themes are unavailable, and the text size, which
 * is stored as a scale but edited in percent. The object holds no copy of a preference; it relays
 * four change signals as changed(), and readers then ask again.
 */
#include "ThemingSettingsModel.h"

#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"

#include <cmath>

ThemingSettingsModel::ThemingSettingsModel(Preferences &prefs, bool customThemesAvailable, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_available(customThemesAvailable)
{
    // Mode, font and glass effects are not relayed through changed(); their rows are given their
    // own change signals.
    for (auto signal : {&Preferences::enableCustomThemesChanged, &Preferences::accentChoiceChanged,
                        &Preferences::customAccentHexChanged, &Preferences::textScaleChanged})
        connect(&prefs, signal, this, &ThemingSettingsModel::changed);
}

bool ThemingSettingsModel::showsCustomControls() const
{
    // The stored switch alone is not enough: it may be on while custom themes are unavailable.
    return m_available && m_prefs.enableCustomThemes();
}

QString ThemingSettingsModel::enableCaption() const
{
    return localizedText(m_available ? QStringLiteral("settings.theming.enable.description")
                                     : QStringLiteral("settings.theming.unavailable.description"));
}

SettingRow ThemingSettingsModel::enableRow() const
{
    SettingRow row = settingRow(QStringLiteral("pref.enableCustomThemes"), m_prefs, &Preferences::enableCustomThemes,
                                &Preferences::setEnableCustomThemes, &Preferences::enableCustomThemesChanged);
    // Replacing only get and set leaves the stored preference untouched, so the user's choice is
    // there again when custom themes are available.
    if (!m_available) {
        // Off and unchangeable: flipping it writes nothing.
        row.get = [] { return QVariant(false); };
        row.set = [](const QVariant &) {};
    }
    return row;
}

SettingRow ThemingSettingsModel::glassRow() const
{
    return settingRow(QStringLiteral("pref.enableGlassEffects"), m_prefs, &Preferences::enableGlassEffects,
                      &Preferences::setEnableGlassEffects, &Preferences::enableGlassEffectsChanged);
}

SettingRow ThemingSettingsModel::modeRow() const
{
    return settingRow(QStringLiteral("pref.appearance"), m_prefs, &Preferences::appearance, &Preferences::setAppearance,
                      &Preferences::appearanceChanged);
}

SettingRow ThemingSettingsModel::fontRow() const
{
    return settingRow(QStringLiteral("pref.fontChoice"), m_prefs, &Preferences::fontChoice, &Preferences::setFontChoice,
                      &Preferences::fontChoiceChanged);
}

SettingRow ThemingSettingsModel::textSizeRow() const
{
    const SettingRow scale = settingRow(QStringLiteral("pref.textScale"), m_prefs, &Preferences::textScale,
                                        &Preferences::setTextScale, &Preferences::textScaleChanged);
    // Reading turns 1.125 into 113 percent. Writing snaps to the step first: 113 / 5 = 22.6 rounds
    // to 23, times 5 is 115, stored as 1.15.
    return convertedRow(
        scale, [](const QVariant &value) { return QVariant(int(std::lround(value.toDouble() * 100))); },
        [](const QVariant &value) {
            // The cast to double comes before the division by 100; in integers 115 / 100 would be
            // 1.
            return QVariant(double(std::lround(value.toDouble() / textSizeStep) * textSizeStep) / 100);
        });
}

ThemedPickerOptions ThemingSettingsModel::modeOptions()
{
    return ThemedPickerOptions({
        {QVariant::fromValue(AppAppearance::light), localizedText(QStringLiteral("theme.appearance.light"))},
        {QVariant::fromValue(AppAppearance::dark), localizedText(QStringLiteral("theme.appearance.dark"))},
        {QVariant::fromValue(AppAppearance::themedDark), localizedText(QStringLiteral("theme.appearance.themed_dark"))},
    });
}

ThemedPickerOptions ThemingSettingsModel::fontOptions()
{
    QList<ThemedPickerOption> options;
    // The label key is built from the raw value, so each font needs a text under that key.
    for (ThemeFont font : allCases<ThemeFont>())
        options.append({QVariant::fromValue(font), localizedText(QStringLiteral("theme.font.") + rawValue(font))});
    return ThemedPickerOptions(options);
}

QString ThemingSettingsModel::textSizeLabel(double scale)
{
    // std::round rounds halves away from zero.
    return localizedText(QStringLiteral("settings.text_size.value"),
                         {QString::number(qint64(std::round(scale * 100)))});
}

QString ThemingSettingsModel::textSizeLabel() const
{
    return textSizeLabel(m_prefs.textScale());
}

QList<ThemePreset> ThemingSettingsModel::presets()
{
    const auto all = allCases<ThemePreset>();
    return QList<ThemePreset>(all.begin(), all.end());
}

void ThemingSettingsModel::applyPreset(ThemePreset preset)
{
    m_prefs.applyThemePreset(preset);
}

bool ThemingSettingsModel::isSwatchSelected(ThemeAccent accent) const
{
    return !m_prefs.customAccentHex() && m_prefs.accentChoice() == accent;
}

void ThemingSettingsModel::chooseSwatch(ThemeAccent accent)
{
    // Only the accent is set here, so dropping the custom colour rests on setAccentChoice().
    m_prefs.setAccentChoice(accent);
}

QString ThemingSettingsModel::swatchName(ThemeAccent accent)
{
    return localizedText(QStringLiteral("theme.accent.") + rawValue(accent));
}
