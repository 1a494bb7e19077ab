// The day content of the main window and the day panel over the demo data's today (Wednesday
// 12 March 2025, 14:30 in Berlin): plain and accent header, an empty day with its quote, a running
// timer with its finishing time, month mode's bottom bar and the mode cover half way to the week;
// no projects with and without sync; Harvest offline with the banner; the summary popup and the
// sync popup up to date and failed; a profile on its stand-in store, in both presentations, with
// what was added there since.

#include "FocusRingWalk.h"
#include "PopupStage.h"
#include "ScreenshotRegistry.h"
#include "ScreenshotSceneChanges.h"
#include "ShownSync.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "model/StoreRegistry.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "platform/store/StoreContext.h"
#include "prefs/AppDefaults.h"
#include "prefs/Preferences.h"
#include "text/UuidText.h"
#include "time/DayKey.h"
#include "ui/day/ContentBottomBar.h"
#include "ui/day/MenuContentView.h"
#include "ui/day/ModeTransitionCover.h"
#include "ui/day/SyncStatusControl.h"
#include "ui/month/MonthContentView.h"
#include "ui/tray/DayViewPanelWindow.h"
#include "ui/week/WeekStripView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

ContentViewServices partsOnly()
{
    ContentViewServices services;
    services.environment.timings = ViewModeTimings::zero();
    services.weekStrip = [](MenuContentModel &content, QWidget *parent) {
        return new WeekStripView(content.app(), parent);
    };
    services.monthContent = [](MenuContentModel &content, QWidget *parent) {
        return new MonthContentView(content.app(), parent);
    };
    return services;
}

QDateTime berlin(int hour, int minute = 0, int day = 12)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
}

using Change = std::function<void(ScreenshotScene &, ScreenshotSceneChanges &)>;

// Fills `root` with the content over the demo model (or `model`), after the state's change.
MenuContentView *fill(QWidget &root, ScreenshotScene &scene, ContentPresentation presentation, const Change &change,
                      ContentViewServices services, AppModel *model = nullptr)
{
    auto *changes = new ScreenshotSceneChanges(root);
    AppModel &shown = model ? *model : scene.model;
    shown.selectDay(berlin(0));
    if (change)
        change(scene, *changes);
    // The header wears the accent as the application would resolve it from the preferences.
    scene.theme.accentHeader = scene.prefs.accentHeader();
    auto *view = new MenuContentView(shown, presentation, std::move(services), &root);
    auto *layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    view->model().contentDidShow();
    return view;
}

std::unique_ptr<QWidget> content(ScreenshotScene &scene, ContentPresentation presentation, QSize size,
                                 const Change &change = {}, ContentViewServices services = partsOnly())
{
    auto root = std::make_unique<QWidget>();
    fill(*root, scene, presentation, change, std::move(services));
    root->resize(size);
    root->move(200, 200);
    return root;
}

// The demo model connected to Harvest for the state; `error` makes the last sync fail.
void harvest(ScreenshotScene &s, ScreenshotSceneChanges &changes, const std::optional<QString> &error = {})
{
    auto *sync = new ShownSync(&changes);
    sync->shown.lastSynced = berlin(14, 12);
    sync->shown.error = error;
    AppModel &model = s.model;
    SyncProviderOwner *old = model.sync();
    model.setSync(sync);
    changes.onTeardown([&model, old] { model.setSync(old); });
}

// A model without any project, with or without sync on offer.
std::unique_ptr<QWidget> noProjects(ScreenshotScene &scene, bool syncOffered)
{
    LaunchEnvironment launch;
    if (!syncOffered)
        launch.arguments << QStringLiteral("--disable-sync");
    auto model =
        std::make_shared<AppModel>(std::make_unique<StoreCoordinator>(StoreCoordinator::Options{true, std::nullopt}),
                                   scene.prefs, AppModel::Options{launch});
    auto root = std::make_unique<QWidget>();
    fill(*root, scene, ContentPresentation::dayPanel, {}, partsOnly(), model.get());
    // The model goes after the view.
    (new ScreenshotSceneChanges(*root))->onTeardown([model] {});
    root->resize(380, 520);
    root->move(200, 200);
    return root;
}

// The profile "Personal" on its stand-in store (its data file holds no database), with an entry and
// a project added there since; the recovery alert was closed.
std::unique_ptr<QWidget> standIn(ScreenshotScene &scene, ContentPresentation presentation, QSize size)
{
    auto folder = std::make_shared<QTemporaryDir>();
    const StoreProfile personal{QUuid::createUuid(), QStringLiteral("Personal"), SyncProviderKind::local, berlin(9),
                                std::nullopt};
    QDir().mkpath(folder->filePath(QStringLiteral("Stores")));
    QFile damaged(folder->filePath(QStringLiteral("Stores/%1.store").arg(uuidUpper(personal.id))));
    if (damaged.open(QIODevice::WriteOnly))
        damaged.write(QByteArray(8192, '\x5a'));
    damaged.close();
    // The registry is read once, as the store opens; the harness's own is put back at once.
    const QString key = QLatin1String(StoreRegistry::defaultsKey);
    const QVariant registry = appDefaults().value(key);
    StoreRegistry{{personal}, personal.id}.write();
    StoreCoordinator::Options options;
    options.dataDirectory = folder->path();
    auto model = std::make_shared<AppModel>(std::make_unique<StoreCoordinator>(options), scene.prefs,
                                            AppModel::Options{LaunchEnvironment{}});
    registry.isValid() ? appDefaults().setValue(key, registry) : appDefaults().remove(key);
    model->copyRegistry();
    model->reloadCaches();
    const auto project = model->addProject(QStringLiteral("Website"), nullptr, std::nullopt, true);
    if (project)
        (void)model->addEntry(project.value(), nullptr, QStringLiteral("Landing page"), berlin(0), berlin(9),
                              berlin(11, 30), false);
    auto root = std::make_unique<QWidget>();
    fill(*root, scene, presentation, {}, partsOnly(), model.get());
    // The model and its folder go after the view.
    (new ScreenshotSceneChanges(*root))->onTeardown([model, folder] {});
    root->resize(size);
    root->move(200, 200);
    return root;
}

// The main window's content with a popup of its own open, copied onto the stage.
std::unique_ptr<QWidget> withPopup(ScreenshotScene &scene, const Change &change,
                                   const std::function<void(MenuContentView &)> &open)
{
    // Room right of and below the 420 × 560 content, where its popovers open.
    auto stage = std::make_unique<PopupStage>(QSize(560, 760));
    MenuContentView *view = fill(*stage, scene, ContentPresentation::mainWindow, change, partsOnly());
    stage->layout()->setContentsMargins(0, 0, 140, 200);
    PopupStage *shown = stage.get();
    scene.interact = [view, shown, open] {
        open(*view);
        QApplication::processEvents();
        shown->capturePopups();
    };
    return stage;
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
    scene.theme.accentHeader = scene.prefs.accentHeader();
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
    // The switch takes a moment: the focus shows once the cover has gone.
    FocusRingWalk::markAsCover(*cover);
    return root;
}

TICKWELL_SCREENSHOT(day_content, empty_projects_local)
{
    return noProjects(scene, false);
}

TICKWELL_SCREENSHOT(day_content, empty_projects_sync)
{
    return noProjects(scene, true);
}

TICKWELL_SCREENSHOT(day_content, offline_banner)
{
    ContentViewServices services = partsOnly();
    services.environment.connectivity = [] { return ConnectivityStatus::offline; };
    return content(
        scene, ContentPresentation::mainWindow, QSize(420, 620),
        [](ScreenshotScene &s, ScreenshotSceneChanges &changes) { harvest(s, changes); }, std::move(services));
}

TICKWELL_SCREENSHOT(day_content, summary_popup)
{
    return withPopup(scene, {}, [](MenuContentView &view) { view.toggleSummaryDetails(); });
}

TICKWELL_SCREENSHOT(day_content, sync_popup_up_to_date)
{
    return withPopup(
        scene, [](ScreenshotScene &s, ScreenshotSceneChanges &changes) { harvest(s, changes); },
        [](MenuContentView &view) { view.bottomBar()->syncStatus()->openPopup(); });
}

TICKWELL_SCREENSHOT(day_content, sync_popup_failed)
{
    return withPopup(
        scene,
        [](ScreenshotScene &s, ScreenshotSceneChanges &changes) {
            harvest(s, changes, QStringLiteral("Harvest refused the request (HTTP 403): the token has expired."));
        },
        [](MenuContentView &view) { view.bottomBar()->syncStatus()->openPopup(); });
}

TICKWELL_SCREENSHOT(day_content, stand_in_store)
{
    return standIn(scene, ContentPresentation::mainWindow, QSize(420, 680));
}

TICKWELL_SCREENSHOT(day_content, stand_in_store_day_panel)
{
    return standIn(scene, ContentPresentation::dayPanel, QSize(380, 600));
}
