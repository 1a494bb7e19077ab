#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class AppModel;

// The week overview's bar chart without its widget: per visible day its band (a day off), its bar
// (hours, today in the full accent) and its goal mark, on an hour scale that leaves 15 % headroom
// above the taller of the tallest bar and the daily goal.
struct WeekChart {
    struct Day {
        QDateTime day;
        // "Mon": the day's category on the x axis.
        QString label;
        double hours = 0;
        bool isToday = false;
        bool hasDayOff = false;
        // The band's help: the day's time off and what is left to work.
        QString dayOffDescription;
        // With a goal: the day's goal after its time off, and its "H:MM".
        std::optional<double> goalSeconds;
        QString goalText;
    };

    static constexpr double height = 200;
    static constexpr double barCornerRadius = 4;
    static constexpr double fadedBarOpacity = 0.55;
    static constexpr double bandOpacity = 0.08;
    static constexpr double goalTickWidth = 28;
    static constexpr double goalTickHeight = 1;
    static constexpr double goalLabelGap = 2;
    static constexpr double umbrellaSize = 12;
    static constexpr double umbrellaInset = 6;

    double maxHours = 1;
    QList<Day> days;
    // The hour values of the scale's grid lines, 0 first: three to six lines.
    QList<double> gridHours;

    // max(M × 1.15, 1), M the larger of the tallest day's hours and the daily goal.
    static double chartMaxHours(const QList<QDateTime> &visibleDays, const QHash<QDateTime, double> &trackedByDay,
                                std::optional<double> dailyGoalHours);
    // Steps of quarter hours up to whole days: the smallest that gives at most six lines.
    static QList<double> gridLines(double maxHours);
    static WeekChart make(AppModel &model, const QList<QDateTime> &visibleDays,
                          const QHash<QDateTime, double> &trackedByDay, std::optional<double> dailyGoalHours);

    // "Mon 3:15, goal 8:00; …"
    QString accessibleDescription() const;
};
