#pragma once

#include "QuickEntryRow.h"

#include <QColor>
#include <QString>
#include <optional>

// When the parsed entry would lie, and whether it is the cause of the error shown or of the length
// a Return asks to confirm (set in semibold).
struct QuickEntryTimeLine {
    QString text;
    bool emphasized = false;
    bool operator==(const QuickEntryTimeLine &) const = default;
};

// The one line at the bottom of the panel; a warning shows with the warning symbol in orange.
struct QuickEntryFooter {
    QString help;
    bool showsWarning = false;
    bool operator==(const QuickEntryFooter &) const = default;
};

// The chosen project in front of the field, while no task is chosen.
struct QuickEntryProjectPill {
    QString name;
    std::optional<QColor> color;
    QString accessibleLabel;
};

// The worked-from-home switch, shown while work-from-home tracking is on.
struct QuickEntryWorkFromHomeToggle {
    bool on = false;
    QString symbol;
    // Tooltip and accessible name.
    QString label;
};

// Everything the overlay draws besides the typed text, from one reading of the line.
struct QuickEntryDisplay {
    QString placeholder;
    std::optional<QuickEntryProjectPill> pill;
    std::optional<QuickEntryWorkFromHomeToggle> workFromHome;
    QuickEntrySuggestions suggestions;
    QuickEntryFooter footer;
};
