#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QList>

// A week, always Monday to Sunday in the current time zone whatever the locale's first day,
// identified by the start of its Monday. Weeks serve as keys of the cached week data.
struct Week {
    QDateTime monday;

    // The week that contains the instant.
    explicit Week(const QDateTime &date);

    // Monday to Sunday, each at the start of its day (local midnight, across clock changes too).
    QList<QDateTime> days() const;
    QDateTime sunday() const;
    // The week n weeks later (earlier for negative n); this week when that cannot be computed.
    Week adding(qint64 n) const;

    bool operator==(const Week &other) const { return monday == other.monday; }
};

inline size_t qHash(const Week &week, size_t seed = 0)
{
    return qHash(week.monday, seed);
}
