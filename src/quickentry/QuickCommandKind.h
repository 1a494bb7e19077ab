#pragma once

#include "QuickCommandWindow.h"
#include "text/RawValueEnum.h"

#include <QString>
#include <optional>

// The commands of the slash palette. The raw value is the keyword the user types after "/"; the
// listing order is the palette's order when nothing follows the "/" and the order of equal
// suggestions.
enum class QuickCommandKind { switchProfile, today, projects, stats, settings, stop, sync, quit };

template <>
struct RawValues<QuickCommandKind> {
    static constexpr std::array cases{
        std::pair{QuickCommandKind::switchProfile, "switch"},
        std::pair{QuickCommandKind::today, "today"},
        std::pair{QuickCommandKind::projects, "projects"},
        std::pair{QuickCommandKind::stats, "stats"},
        std::pair{QuickCommandKind::settings, "settings"},
        std::pair{QuickCommandKind::stop, "stop"},
        std::pair{QuickCommandKind::sync, "sync"},
        std::pair{QuickCommandKind::quit, "quit"},
    };
};

inline QString quickCommandKeyword(QuickCommandKind kind)
{
    return rawValue(kind);
}

// The localized name of the command.
QString quickCommandTitle(QuickCommandKind kind);

// How to type it: "/" and the keyword; the switch command's text also shows the profile argument.
QString quickCommandUsage(QuickCommandKind kind);

// The symbol of its row, by the name the theme's icon table knows.
QString quickCommandSymbol(QuickCommandKind kind);

// The window the command opens or closes; none for the commands that act on their own.
std::optional<QuickCommandWindow> quickCommandWindow(QuickCommandKind kind);
