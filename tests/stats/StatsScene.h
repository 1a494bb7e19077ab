#pragma once

#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TimeZoneGuard.h"
#include "model/StoredBreak.h"
#include "prefs/Preferences.h"
#include "stats/EntriesOnDays.h"

#include <QCoreApplication>

// Test classes whose data rows hold local times keep this zone from their construction on, as
// rows are made before any scene exists.
constexpr const char *statsZone = "Europe/Berlin";

// A model in the zone given (Berlin by default), today Wednesday 12 March 2025 at 14:00, with a
// goal of 40 hours over five days. Times are local to the zone.
struct StatsScene {
    explicit StatsScene(const QByteArray &zoneName = statsZone) : zone(zoneName)
    {
        f.prefs.setGoalMode(GoalMode::weekly);
        f.prefs.setWeeklyGoalHours(40);
        f.prefs.setWorkDaysPerWeek(5);
        f.prefs.setHiddenWeekdays({});
    }

    static QDateTime at(int month, int day, int hour = 0, int minute = 0)
    {
        return QDateTime(QDate(2025, month, day), QTime(hour, minute), Qt::LocalTime).toUTC();
    }
    static QDateTime march(int day, int hour = 0, int minute = 0) { return at(3, day, hour, minute); }
    // Entries listed as for yesterday and today.
    static EntriesOnDays listed(std::vector<std::shared_ptr<StoredEntry>> entries)
    {
        return EntriesOnDays({QDate(2025, 3, 11), QDate(2025, 3, 12)}, std::move(entries));
    }

    std::shared_ptr<StoredBreak> rest(const QDateTime &start, qint64 seconds, BreakKind kind = BreakKind::lunch)
    {
        auto record = StoredBreak::init(QUuid::createUuid(), dayKey(start), start, start.addSecs(seconds),
                                        std::nullopt, kind);
        f.context().insert(record);
        return record;
    }
    // Saves through the model so the caches reload.
    void save()
    {
        f.commit();
        f.model.reloadCaches();
    }
    static void settle() { QCoreApplication::processEvents(); }

    TimeZoneGuard zone;
    FixedClock clock{QDateTime(QDate(2025, 3, 12), QTime(14, 0), Qt::LocalTime).toUTC()};
    AppModelFixture f;
};
