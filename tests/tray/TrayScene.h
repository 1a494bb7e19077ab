#pragma once

#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TimeZoneGuard.h"
#include "model/StoredFavorite.h"

#include <QDateTime>

// A model at 14:00 on Tuesday 10 March 2026 in Berlin, with a project "Acme" and its task "Build".
struct TrayScene {
    static QDateTime local(int hour, int minute = 0)
    {
        return QDateTime(QDate(2026, 3, 10), QTime(hour, minute), Qt::LocalTime).toUTC();
    }

    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock{local(14)};
    AppModelFixture f;
    std::shared_ptr<StoredProject> project = f.project(QStringLiteral("Acme"));
    std::shared_ptr<StoredTask> task = f.task(QStringLiteral("Build"), project);

    // Saves what the scene inserted and reads the caches again.
    void commit()
    {
        f.commit();
        f.model.reloadCaches();
    }
};
