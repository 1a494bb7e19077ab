#pragma once

#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TimeZoneGuard.h"
#include "model/StoredBreak.h"
#include "model/StoredClient.h"
#include "model/StoredFavorite.h"

#include <QDateTime>

// Berlin, Tuesday 10 March 2026 at 14:00, today selected, a model over an in-memory store with a
// fake provider, and a saved project "Acme" (coloured) with the task "Build". Records added
// through the helpers are saved and read into the caches by `save()`.
struct DayScene {
    // Local wall time on 10 March 2026 (or another day), as UTC.
    static QDateTime at(int hour, int minute = 0, int second = 0, int day = 10)
    {
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second), Qt::LocalTime).toUTC();
    }

    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock{at(14)};
    AppModelFixture f;
    std::shared_ptr<StoredProject> project = f.project(QStringLiteral("Acme"));
    std::shared_ptr<StoredTask> task = f.task(QStringLiteral("Build"), project);

    DayScene()
    {
        project->setColorHex(QStringLiteral("#3366CC"));
        save();
        f.model.selectDay(at(0));
    }

    AppModel &model() { return f.model; }
    Preferences &prefs() { return f.prefs; }

    void save()
    {
        f.commit();
        f.model.reloadFromStore();
    }

    // An Acme / Build entry from `start` lasting `seconds`, saved.
    std::shared_ptr<StoredEntry> entry(const QDateTime &start, qint64 seconds,
                                       const std::optional<QString> &notes = std::nullopt)
    {
        auto record = f.entry(start, seconds, project, task);
        record->setNotes(notes);
        save();
        return record;
    }
    std::shared_ptr<StoredEntry> running(const QDateTime &start)
    {
        auto record = f.running(start);
        record->setProject(project);
        record->setTask(task);
        save();
        return record;
    }
    std::shared_ptr<StoredBreak> breakItem(const QDateTime &start, const QDateTime &end,
                                           BreakKind kind = BreakKind::regular,
                                           const std::optional<QString> &note = std::nullopt)
    {
        auto record = StoredBreak::init(QUuid::createUuid(), dayKey(start), start, end, note, kind);
        f.context().insert(record);
        save();
        return record;
    }
    std::shared_ptr<StoredFavorite> favorite(const std::shared_ptr<StoredTask> &of)
    {
        auto record = StoredFavorite::init(QUuid::createUuid(), of);
        f.context().insert(record);
        save();
        return record;
    }
    // A goal of `weeklyHours` over `workDays` days.
    void goal(double weeklyHours, int workDays)
    {
        f.prefs.setWeeklyGoalHours(weeklyHours);
        f.prefs.setWorkDaysPerWeek(workDays);
    }
};
