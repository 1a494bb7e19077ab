#pragma once

#include "Month.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

// The records of one month as the application model fetched them, with the per-day totals of the
// month grid, keyed by day key.
struct MonthData {
    Month month;
    QList<std::shared_ptr<StoredEntry>> entries;
    QList<std::shared_ptr<StoredDayOff>> daysOff;

    // Tracked seconds per day of the month, a running entry counted up to `now`; days without
    // entries and entries outside the month are absent.
    QHash<QString, double> trackedSecondsByDayKey(const QDateTime &now) const;
    // Time off per day with any day-off record: the largest amount (none counts as 0); several
    // records on one day do not add up.
    QHash<QString, double> timeOffSecondsByDayKey() const;
};
