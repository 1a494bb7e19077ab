#pragma once

#include "prefs/SummaryMode.h"

#include <QDateTime>
#include <QString>
#include <optional>

// Where the selected week lies against the week of now.
enum class WeekPosition { current, past, future };

// How the summary's goal icon is coloured.
enum class SummaryIconColor { goalStatus, green, red, secondary };

// What the summary card is computed from, in seconds. Gathered once per minute tick or data
// change; computing from it fetches nothing.
struct SummaryInputs {
    bool hasGoal = false;
    WeekPosition week = WeekPosition::current;
    // The main window shows its week view.
    bool weekView = false;
    SummaryMode storedMode = SummaryMode::todayLeft;
    // Set while a timer runs: the finishing time is offered only then.
    std::optional<QDateTime> runningNow;
    double weekTracked = 0;
    double weekGoal = 0;
    double todayTotal = 0;
    double todayTarget = 0;
    double dailyGoal = 0;
    // False on a hidden weekday, which counts no goal of its own.
    bool todayHasGoal = true;
};

// The card's two lines and how it behaves.
struct SummaryCardValues {
    QString caption;
    QString value;
    bool showsGoalIcon = false;
    SummaryIconColor iconColor = SummaryIconColor::secondary;
    // A click cycles the stored mode.
    bool canCycle = false;
    QString tooltip;
    bool operator==(const SummaryCardValues &) const = default;
};

// The mode the card shows: today's total without a goal, else the stored one.
SummaryMode effectiveSummaryMode(const SummaryInputs &inputs);
SummaryCardValues summaryCardValues(const SummaryInputs &inputs);
// The clock time the remaining amount runs out, only while a timer runs.
std::optional<QString> summaryUntilText(double remaining, const std::optional<QDateTime> &runningNow);
// "1:30 left", the goal reached, or over by an amount.
QString summaryRemainingText(double remaining, const QString &label);
// The mode after `mode` in the card's cycle.
SummaryMode nextSummaryMode(SummaryMode mode);
