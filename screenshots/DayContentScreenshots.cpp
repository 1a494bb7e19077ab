// The day content of the main window and the day panel over the demo data's today (Wednesday
// 12 March 2025, 14:30 in Berlin): plain and accent header, an empty day with its quote, a running
// timer with its finishing time, month mode's bottom bar and the mode cover half way to the week.

#include "ScreenshotRegistry.h"
#include "ScreenshotSceneChanges.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "platform/store/StoreContext.h"
#include "prefs/Preferences.h"
#include "time/DayKey.h"
#include "ui/day/MenuContentView.h"
#include "ui/day/ModeTransitionCover.h"
#include "ui/month/MonthContentView.h"
#include "ui/tray/DayViewPanelWindow.h"
#include "ui/week/WeekStripView.h"

#include <QVBoxLayout>

namespace {

ContentViewServices partsOnly()
{
    ContentViewServices services;
    services.environment.timings = ViewModeTimings::zero();
    services.weekStrip = [](AppModel &app, QWidget *parent) { return new WeekStripView(app, parent); };
    services.monthContent = [](AppModel &app, QWidget *parent) { return new MonthContentView(app, parent); };
    return services;
}

QDateTime berlin(int hour, int minute = 0, int day = 12)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
}

using Change = std::function<void(ScreenshotScene &, ScreenshotSceneChanges &)>;

std::unique_ptr<QWidget> content(ScreenshotScene &scene, ContentPresentation presentation, QSize size,
                                 const Change &change = {})
{
    auto root = std::make_unique<QWidget>();
    auto *changes = new ScreenshotSceneChanges(*root);
    scene.model.selectDay(berlin(0));
    if (change)
        change(scene, *changes);
    auto *view = new MenuContentView(scene.model, presentation, partsOnly(), root.get());
    auto *layout = new QVBoxLayout(root.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    view->model().contentDidShow();
    root->resize(size);
    root->move(200, 200);
    return root;
}

void weeklyGoal(ScreenshotScene &s, ScreenshotSceneChanges &changes)
{
    Preferences &prefs = s.prefs;
    const auto old = prefs.goalSettings();
    const GoalMode mode = prefs.goalMode();
    prefs.setGoalMode(GoalMode::weekly);
    prefs.setWeeklyGoalHours(40);
    prefs.setWorkDaysPerWeek(5);
    changes.onTeardown([&prefs, old, mode] {
        prefs.setGoalMode(mode);
        prefs.setWeeklyGoalHours(old.weeklyGoalHours);
        prefs.setWorkDaysPerWeek(old.workDaysPerWeek);
    });
}

} // namespace

TICKWELL_SCREENSHOT(day_content, main_window)
{
    return content(scene, ContentPresentation::mainWindow, QSize(420, 680));
}

TICKWELL_SCREENSHOT(day_content, main_window_plain_header)
{
    return content(scene, ContentPresentation::mainWindow, QSize(420, 680),
                   [](ScreenshotScene &s, ScreenshotSceneChanges &changes) {
                       Preferences &prefs = s.prefs;
                       const bool old = prefs.accentHeader();
                       prefs.setAccentHeader(false);
                       s.theme.accentHeader = false;
                       changes.onTeardown([&prefs, old] { prefs.setAccentHeader(old); });
                   });
}

TICKWELL_SCREENSHOT(day_content, day_panel)
{
    auto window = std::make_unique<DayViewPanelWindow>();
    window->resize(380, 640);
    scene.model.selectDay(berlin(0));
    auto *view = new MenuContentView(scene.model, ContentPresentation::dayPanel, partsOnly(), window.get());
    view->setGeometry(window->bodyRect());
    view->model().contentDidShow();
    window->move(200, 200);
    return window;
}

TICKWELL_SCREENSHOT(day_content, empty_day)
{
    return content(scene, ContentPresentation::dayPanel, QSize(380, 600),
                   [](ScreenshotScene &s, ScreenshotSceneChanges &) { s.model.selectDay(berlin(0, 0, 14)); });
}

TICKWELL_SCREENSHOT(day_content, running_left_until)
{
    return content(scene, ContentPresentation::dayPanel, QSize(380, 600), weeklyGoal);
}

TICKWELL_SCREENSHOT(day_content, month_mode)
{
    return content(scene, ContentPresentation::mainWindow, QSize(900, 640),
                   [](ScreenshotScene &s, ScreenshotSceneChanges &changes) {
                       Preferences &prefs = s.prefs;
                       const MainWindowViewMode old = prefs.mainWindowViewMode();
                       prefs.setMainWindowViewMode(MainWindowViewMode::month);
                       changes.onTeardown([&prefs, old] { prefs.setMainWindowViewMode(old); });
                   });
}

TICKWELL_SCREENSHOT(day_content, cover_half_week)
{
    auto root = content(scene, ContentPresentation::mainWindow, QSize(600, 520));
    auto *cover = root->findChild<ModeTransitionCover *>();
    cover->setTransitioning(true);
    cover->animateBlend(0.5, 0, std::chrono::milliseconds(0));
    cover->animateOpacity(1, std::chrono::milliseconds(0), QEasingCurve::Linear);
    return root;
}
