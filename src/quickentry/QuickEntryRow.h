#pragma once

#include "QuickEntryRecommendations.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

// One row below the quick-entry field, as plain values: the widget draws these and hands hover and
// clicks back to the model with the row's `index`.
struct QuickEntryRow {
    enum class Kind { project, task, command, entrySummary, noProject, noCommand, timerStop, timerProject };
    // The key glyph at the trailing edge.
    enum class Key { none, tab, returnKey };

    Kind kind = Kind::noProject;
    // Position in its list for hover and click (commands: among all rows, disabled ones included);
    // -1 for rows without an action.
    int index = -1;
    // A symbol name of the theme's icon table.
    QString symbol;
    QString title;
    // Empty for none. Inline: after the title on its line; otherwise on a line below.
    QString detail;
    bool detailInline = false;
    // The part of `detail` set in semibold: the time line while the missing-range error shows or a
    // Return asks to confirm its length.
    qsizetype emphasisStart = 0;
    qsizetype emphasisLength = 0;
    // The project's colour dot, when project colours are shown and the project has one.
    std::optional<QColor> projectColor;
    // The Ctrl+digit hint, 1 to 9; none for disabled rows and rows past the ninth.
    std::optional<int> number;
    bool highlighted = false;
    std::optional<QuickEntryRecommendations::Reason> reason;
    QString reasonLabel;
    // Disabled command rows are dimmed and ignore hover and click.
    bool enabled = true;
    // The active profile's row: a checkmark.
    bool current = false;
    // A click runs the row (button trait).
    bool activatable = false;
    Key key = Key::none;
    // Empty for rows without one.
    QString accessibilityId;

    bool operator==(const QuickEntryRow &) const = default;
};

// Rows under an optional header (shown in upper case).
struct QuickEntryRowSection {
    QString header;
    QString headerAccessibilityId;
    // Extra space above the header when a section comes before it.
    bool spaceAbove = false;
    QList<QuickEntryRow> rows;

    bool operator==(const QuickEntryRowSection &) const = default;
};

// The block under the field: which one shows, and its rows.
struct QuickEntrySuggestions {
    enum class Block { none, timerLanding, commands, noCommand, projects, noProject, tasks, entrySummary };

    Block block = Block::none;
    QList<QuickEntryRowSection> sections;
};
