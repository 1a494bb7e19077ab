#pragma once

#include "prefs/AppAppearance.h"
#include "prefs/ThemeAccent.h"
#include "theme/Theme.h"

#include <QTest>

Q_DECLARE_METATYPE(AppAppearance)
Q_DECLARE_METATYPE(ThemeAccent)

// Rows of a data table over every named accent in the light, the dark and the themed dark
// appearance, and the theme of the current row.
namespace AccentThemeRows {

inline void add()
{
    QTest::addColumn<AppAppearance>("appearance");
    QTest::addColumn<ThemeAccent>("accent");
    for (const auto &[appearance, appearanceName] : RawValues<AppAppearance>::cases) {
        for (const auto &[accent, accentName] : RawValues<ThemeAccent>::cases)
            QTest::addRow("%s %s", appearanceName, accentName) << appearance << accent;
    }
}

inline Theme theme()
{
    QFETCH(AppAppearance, appearance);
    QFETCH(ThemeAccent, accent);
    Theme theme = Theme::defaultTheme();
    theme.appearance = appearance;
    theme.accent = color(accent);
    return theme;
}

} // namespace AccentThemeRows
