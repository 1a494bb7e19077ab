#pragma once

#include "calendar/Month.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class StoredDayOff;
class StoredEntry;

// The entries and days off of one month, as the application model fetched them.
struct MonthData {
    Month month;
    std::vector<std::shared_ptr<StoredEntry>> entries;
    std::vector<std::shared_ptr<StoredDayOff>> daysOff;

    explicit MonthData(const Month &forMonth) : month(forMonth) {}

    // Tracked seconds per day key of the month, a running entry counted up to `now` on the days it
    // ran (each of `running`, wherever it is stored, adds its days besides its own); entries outside
    // the month are ignored and days without entries have no key.
    QHash<QString, double> trackedSecondsByDayKey(const QDateTime &now,
                                                  const std::vector<std::shared_ptr<StoredEntry>> &running = {}) const;
    // Per day key the largest amount of its days off (0 for a day off without one).
    QHash<QString, double> timeOffSecondsByDayKey() const;
};
