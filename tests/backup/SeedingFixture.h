/*
 * Gives seeding tests a store of their own and turns its contents into short local-time text that
 * is easy to compare. Tests build instants with local, read a day's records with entriesOf or
 * breaksOf, and describe them with span or clock. Both directions use the current zone, so
 * expectations do not depend on where the tests run.
 */
#pragma once

#include "model/StoredBreak.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/TevraSchema.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <memory>

// An in-memory store to seed, and readable descriptions of what the seeders wrote.
struct SeedingFixture {
    std::unique_ptr<StoreContainer> container = std::make_unique<StoreContainer>(tevraSchemaV3(), QString());
    // Must stay declared after container: members are initialised in declaration order, and this
    // refers into it.
    StoreContext &context = container->mainContext();

    // Local wall time in the current zone.
    static QDateTime local(int year, int month, int day, int hour, int minute)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime).toUTC();
    }
    static QString clock(const QDateTime &instant) { return instant.toLocalTime().toString(QStringLiteral("HH:mm")); }
    static int minutesOfDay(const QDateTime &instant)
    {
        // Seconds are dropped, so 09:30:45 gives 570.
        const QTime time = instant.toLocalTime().time();
        return time.hour() * 60 + time.minute();
    }

    std::vector<std::shared_ptr<StoredEntry>> entriesOf(const QString &day)
    {
        auto entries = context.fetch<StoredEntry>(FetchDescriptor(field("spentDate") == day));
        // The fetch asks for no order, so the entries are sorted here by start; breaksOf leaves
        // its result unsorted.
        std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return StoredEntry::startsBefore(a, b); });
        return entries;
    }
    std::vector<std::shared_ptr<StoredBreak>> breaksOf(const QString &day)
    {
        return context.fetch<StoredBreak>(FetchDescriptor(field("spentDate") == day));
    }

    // "HH:mm-HH:mm" of a closed entry.
    static QString span(const StoredEntry &entry)
    {
        // Both times are dereferenced unchecked, so the entry must have a start and an end.
        return clock(*entry.startedAt()) + QLatin1Char('-') + clock(*entry.endedAt());
    }
    static QString span(const StoredBreak &item)
    {
        return clock(item.startedAt()) + QLatin1Char('-') + clock(item.endedAt());
    }
};
