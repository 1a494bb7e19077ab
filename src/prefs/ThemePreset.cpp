/*
 * Looks up a preset's title under the key theme.preset followed by its name; the text is fetched
 * again on each call and nothing is kept here.
 */
#include "ThemePreset.h"

#include "platform/LocalizedText.h"

QString title(ThemePreset preset)
{
    switch (preset) {
    case ThemePreset::system:
        return localizedText(QStringLiteral("theme.preset.system"));
    case ThemePreset::tarnel:
        return localizedText(QStringLiteral("theme.preset.tarnel"));
    case ThemePreset::ostrin:
        return localizedText(QStringLiteral("theme.preset.ostrin"));
    case ThemePreset::vantle:
        return localizedText(QStringLiteral("theme.preset.vantle"));
    }
    Q_UNREACHABLE();
}
