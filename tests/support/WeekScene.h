#pragma once

#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TimeZoneGuard.h"
#include "model/StoredBreak.h"
#include "prefs/MainWindowLayout.h"
#include "week/WeekContentModel.h"

#include <QSignalSpy>

// Berlin, Wednesday 4 March 2026 at 14:00; the week view's logic over an in-memory store with a
// fake provider, a saved project "Acme" with the task "Build", visible hours 08-18 and the
// weekend hidden (Monday 2 to Friday 6). A timeline row 620 points tall is 1 point per minute.
struct WeekScene {
    static QDateTime local(int day, int hour, int minute = 0, int second = 0)
    {
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second), Qt::LocalTime).toUTC();
    }
    static QDateTime day(int dayOfMonth) { return local(dayOfMonth, 0); }

    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock{local(4, 14)};
    AppModelFixture f;
    MainWindowLayout layout;
    std::shared_ptr<StoredProject> project = f.project(QStringLiteral("Acme"));
    std::shared_ptr<StoredTask> task = f.task(QStringLiteral("Build"), project);
    WeekContentModel week{f.model, layout};
    WeekGridGeometry::TimelineScale scale = week.scale(620);

    // Every commit of the model's saves.
    int writes = 0;

    WeekScene()
    {
        save();
        f.model.commitPersistOverride = [this] {
            ++writes;
            f.context().save();
        };
    }

    AppModel &model() { return f.model; }
    FakeSyncProvider &provider() { return f.provider(); }

    // Commits what the test inserted and lets the caches and the week read it.
    void save()
    {
        f.commit();
        f.model.reloadFromStore();
        week.rebuildNow();
    }
    std::shared_ptr<StoredEntry> entry(const QDateTime &start, const QDateTime &end)
    {
        return f.entry(start, start.secsTo(end), project, task);
    }
    std::shared_ptr<StoredBreak> breakAt(const QDateTime &start, const QDateTime &end)
    {
        auto record = StoredBreak::init(QUuid::createUuid(), dayKey(start), start, end, std::nullopt, BreakKind::lunch);
        f.context().insert(record);
        return record;
    }
    void setTimeEntries(FeatureAccess access)
    {
        provider().capabilitiesValue.timeEntries = access;
        week.rebuildNow();
    }
    // The x of a point in the day column `index` (grid coordinates, columns 100 wide).
    static double columnX(int index) { return 52 + 100 * index + 50; }
};
