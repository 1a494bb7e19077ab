#pragma once

#include "prefs/ThemeAccent.h"

#include <QList>
#include <QString>

class Preferences;

// The appearance step's rules: the density cards and the accent swatches.
class OnboardingAppearancePage
{
public:
    struct Swatch {
        ThemeAccent accent = ThemeAccent::blue;
        // "theme.accent.<name>", localized.
        QString accessibleName;
        // Only while no custom accent colour is set.
        bool selected = false;
        bool operator==(const Swatch &) const = default;
    };

    static constexpr int gridColumns = 11;

    explicit OnboardingAppearancePage(Preferences &prefs);

    bool isCompactSelected() const;
    void chooseCompactRows(bool compact);
    // Rows of the card's miniature day list: 3 compact, 2 comfortable.
    static int previewRowCount(bool compact) { return compact ? 3 : 2; }

    // Every accent in the grid's order.
    QList<Swatch> swatches() const;
    // Also drops a custom accent colour.
    void chooseAccent(ThemeAccent accent);

private:
    Preferences &m_prefs;
};
