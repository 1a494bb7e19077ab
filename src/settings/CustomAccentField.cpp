/*
 * Reads and writes the custom accent colour straight through the preferences, holding no copy of
 * its own. Typed text and picked colours both pass through normalizedHexColor before they are
 * stored, and the preferences' two change signals come back out as colorChanged.
 */
#include "CustomAccentField.h"

#include "prefs/Preferences.h"
#include "text/ColorHelpers.h"

CustomAccentField::CustomAccentField(Preferences &prefs, QObject *parent) : QObject(parent), m_prefs(prefs)
{
    connect(&prefs, &Preferences::accentChoiceChanged, this, &CustomAccentField::colorChanged);
    connect(&prefs, &Preferences::customAccentHexChanged, this, &CustomAccentField::colorChanged);
}

QString CustomAccentField::refillText() const
{
    if (const auto custom = m_prefs.customAccentHex())
        return *custom;
    return hexString(color(m_prefs.accentChoice())).value_or(QString());
}

QColor CustomAccentField::wellColor() const
{
    return m_prefs.accentColor();
}

void CustomAccentField::userEdited(const QString &text)
{
    // Half-typed text gives no colour, so the stored one stays until the text is complete.
    if (const auto hex = normalizedHexColor(text))
        m_prefs.setCustomAccentHex(*hex);
}

std::optional<QString> CustomAccentField::colorPicked(const QColor &picked)
{
    const auto text = hexString(picked);
    if (!text)
        return std::nullopt;
    const auto hex = normalizedHexColor(*text);
    if (!hex)
        return std::nullopt;
    m_prefs.setCustomAccentHex(*hex);
    return *text;
}

void CustomAccentField::restore(const std::optional<QString> &hex)
{
    // Written without normalizing, so pass what storedHex gave earlier; none removes the custom
    // colour.
    m_prefs.setCustomAccentHex(hex);
}

std::optional<QString> CustomAccentField::storedHex() const
{
    return m_prefs.customAccentHex();
}
