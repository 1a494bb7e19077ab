#pragma once

#include "QuickCommandKind.h"
#include "QuickCommandWindow.h"

#include <QString>
#include <QUuid>
#include <optional>

// One row of the slash palette. A disabled row is shown but cannot be chosen or run.
struct QuickCommandResult {
    // What choosing the row does.
    struct Action {
        enum class Type { completeKeyword, switchToProfile, toggleWindow, stopTimer, syncNow, quitApp };

        Type type = Type::quitApp;
        // completeKeyword: the command whose keyword replaces the line.
        QuickCommandKind kind = QuickCommandKind::switchProfile;
        // switchToProfile.
        QUuid profileID;
        // toggleWindow.
        QuickCommandWindow window = QuickCommandWindow::main;

        bool operator==(const Action &) const = default;

        static Action completeKeyword(QuickCommandKind kind) { return {Type::completeKeyword, kind, {}, {}}; }
        static Action switchToProfile(const QUuid &id) { return {Type::switchToProfile, {}, id, {}}; }
        static Action toggleWindow(QuickCommandWindow window) { return {Type::toggleWindow, {}, {}, window}; }
        static Action of(Type type) { return {type, {}, {}, {}}; }
    };

    // The keyword of the command, or the profile's id as upper-case UUID text.
    QString id;
    Action action;
    QString systemImage;
    QString title;
    std::optional<QString> subtitle;
    // The active profile's row.
    bool isCurrent = false;
    bool isEnabled = true;

    bool operator==(const QuickCommandResult &) const = default;
};
