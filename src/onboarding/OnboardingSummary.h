#pragma once

#include "OnboardingSource.h"

#include <QList>
#include <QString>
#include <optional>

class Preferences;

// What the summary step lists, read back from the flow's state and the preferences.
struct OnboardingSummary {
    struct Item {
        QString labelKey;
        // The symbol's name in the icon table.
        QString symbol;
        QString value;
        bool operator==(const Item &) const = default;
    };

    Item storage;
    Item entry;
    Item schedule;
    Item menuBarTime;
    Item menuBarClick;
    // Only with a recorded hot key.
    std::optional<Item> hotKey;
    // Only with a project name left after trimming.
    std::optional<Item> project;

    bool operator==(const OnboardingSummary &) const = default;

    static OnboardingSummary make(const std::optional<OnboardingSource> &source, const QString &projectName,
                                  const Preferences &prefs);
    // "goal.mode.none", or "onboarding.done.goal_value" with the weekly hours and the working days.
    static QString scheduleSummary(const Preferences &prefs);
    // The last row holds the hot key and the project, when either is there.
    bool hasLastRow() const { return hotKey || project; }
};
