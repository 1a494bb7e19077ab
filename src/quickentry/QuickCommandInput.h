#pragma once

#include "QuickCommandKind.h"

#include <QString>

// A quick-entry line read as a slash command: not one, a keyword still being chosen, or a complete
// keyword with the text after it.
struct QuickCommandInput {
    enum class Type { notACommand, choosingCommand, command };

    Type type = Type::notACommand;
    // choosingCommand: the text after "/" up to the first space.
    QString query;
    // command: the keyword typed, and everything after the first space exactly as typed.
    QuickCommandKind kind = QuickCommandKind::switchProfile;
    QString argument;

    bool operator==(const QuickCommandInput &) const = default;

    static QuickCommandInput notACommand() { return {}; }
    static QuickCommandInput choosing(const QString &query) { return {Type::choosingCommand, query, {}, {}}; }
    static QuickCommandInput command(QuickCommandKind kind, const QString &argument)
    {
        return {Type::command, {}, kind, argument};
    }

    // A line is a command when its very first character is "/". Only a space (U+0020) ends the
    // keyword; the keyword is compared lower-cased. An unknown keyword without a space is kept as
    // typed; with a space it is lower-cased and the rest dropped.
    static QuickCommandInput fromLine(const QString &line);

    bool isCommand() const { return type != Type::notACommand; }
};
