// The week strip over the demo week of 10 March 2025 (today Wednesday the 12th): plain, on the
// accent with deficit dots and a running timer, on the light orange accent, and with today
// focused as the main window shows (on the accent, and on the window in navy).

#include "ScreenshotRegistry.h"
#include "ScreenshotSceneChanges.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "platform/store/StoreContext.h"
#include "prefs/Preferences.h"
#include "theme/KeyboardFocusVisibility.h"
#include "time/AppClock.h"
#include "time/DayKey.h"
#include "ui/theme/ThemedButton.h"
#include "ui/week/WeekStripView.h"

#include <QApplication>
#include <QEvent>

namespace {

std::unique_ptr<QWidget> strip(ScreenshotScene &scene, bool accent, double weeklyGoalHours)
{
    Preferences &prefs = scene.prefs;
    AppModel &model = scene.model;
    auto view = std::make_unique<WeekStripView>(model);
    auto *changes = new ScreenshotSceneChanges(*view);
    changes->onTeardown([&prefs, goal = prefs.goalSettings(), header = prefs.accentHeader(),
                         stripAccent = prefs.accentWeekStrip(), dots = prefs.showDeficitDots()] {
        prefs.setGoalMode(goal.mode);
        prefs.setWeeklyGoalHours(goal.weeklyGoalHours);
        prefs.setWorkDaysPerWeek(goal.workDaysPerWeek);
        prefs.setAccentHeader(header);
        prefs.setAccentWeekStrip(stripAccent);
        prefs.setShowDeficitDots(dots);
    });
    prefs.setGoalMode(GoalMode::daily);
    prefs.setWeeklyGoalHours(weeklyGoalHours);
    prefs.setWorkDaysPerWeek(5);
    prefs.setAccentHeader(accent);
    prefs.setAccentWeekStrip(true);
    prefs.setShowDeficitDots(true);
    scene.theme.accentHeader = accent;
    model.selectToday();
    view->resize(560, view->sizeHint().height());
    // The offscreen pointer may rest on a button when the window appears: it leaves them all.
    scene.interact = [strip = view.get()] {
        for (auto *button : strip->findChildren<ThemedButton *>()) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(button, &leave);
        }
    };
    return view;
}

} // namespace

TICKWELL_SCREENSHOT(week_strip, plain)
{
    return strip(scene, false, 40);
}

// A goal the demo days fall short of, and a timer running since 13:45.
TICKWELL_SCREENSHOT(week_strip, accent)
{
    auto view = strip(scene, true, 50);
    AppModel &model = scene.model;
    const QDateTime start = AppClock::now().addSecs(-45 * 60);
    auto running = StoredEntry::initRunning(QUuid::createUuid(), dayKey(start), start);
    model.store().context().insert(running);
    model.save();
    auto *changes = new ScreenshotSceneChanges(*view);
    changes->onTeardown([&model, running] { (void)model.deleteEntry(running); });
    return view;
}

// A light accent, where the labels and marks on it are dark to read.
TICKWELL_SCREENSHOT(week_strip, accent_orange)
{
    useAccentOnSystemDark(scene, ThemeAccent::orange);
    return strip(scene, true, 50);
}

namespace {

// The main window has just shown: today takes the keyboard focus, its ring shown to a keyboard user.
std::unique_ptr<QWidget> firstFocus(ScreenshotScene &scene, bool accent)
{
    auto view = strip(scene, accent, 40);
    auto *shown = static_cast<WeekStripView *>(view.get());
    scene.interact = [shown, leave = scene.interact] {
        leave();
        shown->mainWindowDidShow();
        KeyboardFocusVisibility::shared().setVisible(true);
        QApplication::processEvents();
    };
    return view;
}

} // namespace

TICKWELL_SCREENSHOT(week_strip, first_focus)
{
    return firstFocus(scene, true);
}

// On the window, navy's ring is drawn in the primary colour on the dark schemes, where navy would
// not show.
TICKWELL_SCREENSHOT(week_strip, first_focus_plain_navy_accent)
{
    useAccentOnSystemDark(scene, ThemeAccent::navy);
    return firstFocus(scene, false);
}
