// The month view over the demo data in March 2025 (today the 12th): the current month, a compact
// grid, no goal, and a month that cannot be read.

#include "ScreenshotRegistry.h"
#include "ScreenshotSceneChanges.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "prefs/Preferences.h"
#include "time/DayKey.h"
#include "ui/month/MonthContentView.h"

#include <QSqlQuery>

namespace {

QDateTime berlin(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
}

// A goal of 40 hours over five days, restored afterwards.
void setGoal(ScreenshotScene &scene, ScreenshotSceneChanges &changes, GoalMode mode)
{
    Preferences &prefs = scene.prefs;
    changes.onTeardown([&prefs, old = prefs.goalSettings()] {
        prefs.setGoalMode(old.mode);
        prefs.setWeeklyGoalHours(old.weeklyGoalHours);
        prefs.setWorkDaysPerWeek(old.workDaysPerWeek);
    });
    prefs.setGoalMode(mode);
    prefs.setWeeklyGoalHours(40);
    prefs.setWorkDaysPerWeek(5);
}

// A day off on Friday the 7th and an afternoon that takes Tuesday the 4th past twelve hours.
void addDayOffAndLongDay(ScreenshotScene &scene, ScreenshotSceneChanges &changes)
{
    AppModel &model = scene.model;
    model.setDayOff(berlin(7, 0), 28800);
    auto afternoon = StoredEntry::init(QUuid::createUuid(), dayKey(berlin(4, 0)), berlin(4, 14), berlin(4, 23, 30));
    model.store().context().insert(afternoon);
    model.save();
    changes.onTeardown([&model, afternoon] {
        (void)model.deleteEntry(afternoon);
        model.removeDayOff(berlin(7, 0));
    });
}

std::unique_ptr<QWidget> monthView(ScreenshotScene &scene, GoalMode mode, QSize size)
{
    auto view = std::make_unique<MonthContentView>(scene.model);
    auto *changes = new ScreenshotSceneChanges(*view);
    setGoal(scene, *changes, mode);
    addDayOffAndLongDay(scene, *changes);
    view->resize(size);
    return view;
}

} // namespace

// Today's badge, the future hatch, a day off and a day of more than twelve hours.
TICKWELL_SCREENSHOT(month, current)
{
    return monthView(scene, GoalMode::daily, QSize(900, 640));
}

// Six rows in a low window: every cell compact.
TICKWELL_SCREENSHOT(month, compact)
{
    return monthView(scene, GoalMode::daily, QSize(760, 480));
}

// Without a goal nothing is judged: blocks and totals in the accent, no goal key.
TICKWELL_SCREENSHOT(month, goal_none)
{
    return monthView(scene, GoalMode::none, QSize(900, 640));
}

// The month's entries cannot be read: the reason in place of the grid.
TICKWELL_SCREENSHOT(month, error)
{
    QSqlDatabase database = scene.model.store().context().container().database();
    QSqlQuery(database).exec(QStringLiteral("ALTER TABLE \"StoredEntry\" RENAME TO \"StoredEntryHidden\""));
    auto view = std::make_unique<MonthContentView>(scene.model);
    auto *changes = new ScreenshotSceneChanges(*view);
    changes->onTeardown([database] {
        QSqlQuery(database).exec(QStringLiteral("ALTER TABLE \"StoredEntryHidden\" RENAME TO \"StoredEntry\""));
    });
    view->resize(900, 640);
    return view;
}
