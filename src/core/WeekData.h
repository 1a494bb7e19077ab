#pragma once

#include "calendar/Week.h"

#include <QDateTime>
#include <QHash>
#include <memory>
#include <vector>

class StoredBreak;
class StoredDayOff;
class StoredEntry;

// The records of one week as the application model fetched them. Replaced, never updated, when
// the week is fetched again. A record belongs to a day when its stored day key is that day's.
struct WeekData {
    Week week;
    std::vector<std::shared_ptr<StoredEntry>> entries;
    std::vector<std::shared_ptr<StoredBreak>> breaks;
    std::vector<std::shared_ptr<StoredDayOff>> daysOff;

    explicit WeekData(const Week &forWeek) : week(forWeek) {}

    std::vector<std::shared_ptr<StoredEntry>> entriesOn(const QDateTime &day) const;
    std::vector<std::shared_ptr<StoredBreak>> breaksOn(const QDateTime &day) const;
    bool hasDayOff(const QDateTime &day) const;
    // The largest amount among the day's days off that have one; several do not add up.
    double timeOffSeconds(const QDateTime &day) const;
    // Tracked seconds per day (start of day), a running entry counted up to `now`; days without
    // entries have no key.
    QHash<QDateTime, double> trackedSecondsByDay(const QDateTime &now) const;
};
