#pragma once

#include "HarvestTimeEntry.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>

// How a pull reads Harvest's date texts: the same readers the rest of the Harvest code uses, so an
// entry's reconciled times and its duplicate fingerprint never disagree.
class HarvestReconciliationDates
{
public:
    // An ISO 8601 instant with a zone, with or without a fraction; none otherwise.
    static std::optional<QDateTime> timestamp(const std::optional<QString> &text);
    // A clock time ("8:05am", "17:45", "8:05") on a canonical day in the zone; a skipped time gives
    // the next existing one, a repeated one its first occurrence.
    static std::optional<QDateTime> clockTime(const QString &day, const std::optional<QString> &time,
                                              const QTimeZone &zone);
    // The same clock time one calendar day later: the end of an entry that runs past midnight.
    static std::optional<QDateTime> clockTimeNextDay(const QString &day, const std::optional<QString> &time,
                                                     const QTimeZone &zone);
    // The entry's spent date once its day, update time and present clock times and timer start all
    // read; throws HarvestSyncError (invalidSpentDate, invalidUpdatedAt, invalidTime) otherwise.
    static QString validatedDay(const HarvestTimeEntry &entry, const QTimeZone &zone);
};
