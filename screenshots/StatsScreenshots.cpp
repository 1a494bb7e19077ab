// The statistics window over the demo data in the week of Monday 10 March 2025 (today Wednesday
// the 12th, 14:30): the week against its goal, without one, a future week, and the day pages
// with a running entry and a lunch break, an entry past midnight, nothing, and a day off.

#include "ScreenshotRegistry.h"
#include "ScreenshotSceneChanges.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "platform/store/StoreContext.h"
#include "prefs/Preferences.h"
#include "time/DayKey.h"
#include "ui/stats/StatsWindowView.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>

namespace {

QDateTime berlin(int day, int hour = 0, int minute = 0)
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

// An entry from `start` to `end` (none: running), removed afterwards.
void addEntry(ScreenshotScene &scene, ScreenshotSceneChanges &changes, const QDateTime &start,
              const std::optional<QDateTime> &end)
{
    AppModel &model = scene.model;
    auto entry = StoredEntry::init(QUuid::createUuid(), dayKey(start), start, end);
    model.store().context().insert(entry);
    model.save();
    changes.onTeardown([&model, entry] { (void)model.deleteEntry(entry); });
}

// Friday the 14th off, the lunch break of today and a timer running since 13:15.
void seedWeek(ScreenshotScene &scene, ScreenshotSceneChanges &changes)
{
    AppModel &model = scene.model;
    model.setDayOff(berlin(14), 8 * 3600);
    changes.onTeardown([&model] { model.removeDayOff(berlin(14)); });
    const Outcome lunch = model.addBreak(berlin(12, 12), berlin(12, 12, 45), BreakKind::lunch, std::nullopt);
    Q_UNUSED(lunch);
    changes.onTeardown([&model] {
        for (const auto &rest : model.weekData(Week(berlin(12))).breaksOn(berlin(12)))
            (void)model.deleteBreak(rest);
    });
    addEntry(scene, changes, berlin(12, 13, 15), std::nullopt);
}

std::unique_ptr<StatsWindowView> statsWindow(ScreenshotScene &scene, GoalMode mode = GoalMode::daily,
                                             QSize size = QSize(960, 720))
{
    auto view = std::make_unique<StatsWindowView>(scene.model);
    auto *changes = new ScreenshotSceneChanges(*view);
    setGoal(scene, *changes, mode);
    seedWeek(scene, *changes);
    view->stats().appeared();
    view->resize(size);
    return view;
}

std::unique_ptr<QWidget> dayPage(ScreenshotScene &scene, int day)
{
    auto view = statsWindow(scene);
    view->stats().select(StatsView::Selection::ofDay(berlin(day)));
    return view;
}

} // namespace

// Today's bar in the accent, the goal ticks, Friday's day-off band and the week's donut.
TICKWELL_SCREENSHOT(stats, week)
{
    return statsWindow(scene);
}

TICKWELL_SCREENSHOT(stats, week_no_goal)
{
    return statsWindow(scene, GoalMode::none);
}

// Two weeks ahead: nothing tracked, every bar faded.
TICKWELL_SCREENSHOT(stats, week_future)
{
    auto view = statsWindow(scene);
    view->stats().shiftWeek(2);
    return view;
}

// Today: the demo entries, the lunch break hatched and the running timer with its badge.
TICKWELL_SCREENSHOT(stats, day)
{
    return dayPage(scene, 12);
}

// An evening that runs past midnight, cut there and marked.
TICKWELL_SCREENSHOT(stats, day_overnight)
{
    auto view = statsWindow(scene);
    auto *changes = new ScreenshotSceneChanges(*view);
    addEntry(scene, *changes, berlin(11, 22, 30), berlin(12, 1));
    view->stats().select(StatsView::Selection::ofDay(berlin(11)));
    // The evening is at the foot of the page.
    scene.interact = [scroll = view->detailScroll()] {
        QCoreApplication::processEvents();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    };
    return view;
}

// Tomorrow: nothing tracked yet.
TICKWELL_SCREENSHOT(stats, day_empty)
{
    return dayPage(scene, 13);
}

TICKWELL_SCREENSHOT(stats, day_off)
{
    return dayPage(scene, 14);
}

TICKWELL_SCREENSHOT(stats, minimum_size)
{
    return statsWindow(scene, GoalMode::daily, QSize(760, 540));
}
