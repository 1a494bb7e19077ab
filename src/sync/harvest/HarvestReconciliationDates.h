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
    // Where an entry Harvest holds running runs from: Harvest's timer start, else its start time.
    // Harvest starts a timer when it receives it, so a timer already running here (carried over
    // midnight, sent once back online) keeps its earlier start while Harvest holds that start's minute
    // and no more hours than it has run by `now`: the time before the push is still its own.
    static std::optional<QDateTime> runningStart(const HarvestTimeEntry &remote, const std::optional<QDateTime> &start,
                                                 const std::optional<QDateTime> &localRunningStart,
                                                 const QDateTime &now);
    // When an entry was made: Harvest's creation time, unless the entry was made here before it
    // reached Harvest (a part the clock carried over midnight, pushed later, is still made at midnight).
    static QDateTime madeAt(const QDateTime &localCreatedAt, const QDateTime &remoteCreatedAt);
    // The entry's spent date once its day, update time and present clock times and timer start all
    // read; throws HarvestSyncError (invalidSpentDate, invalidUpdatedAt, invalidTime) otherwise.
    static QString validatedDay(const HarvestTimeEntry &entry, const QTimeZone &zone);
};
