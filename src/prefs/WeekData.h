#pragma once

#include "GoalMath.h"
#include "Week.h"
#include "model/StoredBreak.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"

#include <QDateTime>
#include <QList>
#include <memory>

// The records of one week as the application model fetched them, with per-day lookups by day key.
// Holds the records, not copies: a reload replaces the whole value.
struct WeekData {
    Week week;
    QList<std::shared_ptr<StoredEntry>> entries;
    QList<std::shared_ptr<StoredBreak>> breaks;
    QList<std::shared_ptr<StoredDayOff>> daysOff;

    // A week with no records, for a week that is not cached.
    explicit WeekData(const Week &week);
    WeekData(const Week &week, QList<std::shared_ptr<StoredEntry>> entries,
             QList<std::shared_ptr<StoredBreak>> breaks, QList<std::shared_ptr<StoredDayOff>> daysOff);

    QList<std::shared_ptr<StoredEntry>> entriesOn(const QDateTime &day) const;
    QList<std::shared_ptr<StoredBreak>> breaksOn(const QDateTime &day) const;
    // Whether the day has any day-off record, whatever its amount.
    bool hasDayOff(const QDateTime &day) const;
    // The largest amount among the day's day-off records that have one (they do not add up); 0 without.
    double timeOffSeconds(const QDateTime &day) const;
    // Tracked seconds per day (start of day), a running entry counted up to `now`; days without
    // entries are absent.
    DaySeconds trackedSecondsByDay(const QDateTime &now) const;
};
