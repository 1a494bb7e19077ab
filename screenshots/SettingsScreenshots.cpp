// The settings window: the appearance tab (default, reduced motion, a broken quotes file), the
// theming tab (custom themes on and off, unavailable, the vantle preset, a focused swatch), the goal
// tab with the profile-scope banner, the tab bar under --disable-sync, the window in accents that read
// on the window but not on the selected tab's indicator, and the error alert.

#include "ScreenshotRegistry.h"
#include "ScreenshotSceneChanges.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "quotes/QuoteFileService.h"
#include "theme/KeyboardFocusVisibility.h"
#include "ui/settings/AccentSwatchGrid.h"
#include "ui/settings/AppearanceSettings.h"
#include "ui/settings/GoalSettingsView.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/ThemingSettings.h"
#include "ui/theme/GlassTabBar.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>

namespace {

const QSize windowSize(SettingsView::fixedWidth, 680);

struct Options {
    SettingsTab tab = SettingsTab::appearance;
    bool customThemesAvailable = true;
    QuoteFileService *quotes = nullptr;
    // None: the demo model.
    AppModel *model = nullptr;
};

std::unique_ptr<QWidget> settingsWindow(ScreenshotScene &scene, const Options &options)
{
    AppModel &model = options.model ? *options.model : scene.model;
    auto window = std::make_unique<QWidget>();
    const AppModel::SettingsState before = model.settings();
    model.openSettings(options.tab);

    SettingsTabFactories factories;
    QuoteFileService *quotes = options.quotes;
    factories.set(SettingsTab::appearance, [quotes](AppModel &shown) { return new AppearanceSettings(shown, quotes); });
    const bool available = options.customThemesAvailable;
    factories.set(SettingsTab::theming, [available](AppModel &shown) { return new ThemingSettings(shown, available); });
    factories.set(SettingsTab::goal, [](AppModel &shown) { return new GoalSettingsView(shown, SettingsServices{}); });
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsView(model, factories, nullptr));
    // Made after the view, so its undoing runs once the view is gone.
    auto *changes = new ScreenshotSceneChanges(*window);
    changes->onTeardown([&model, before] { model.setSettings(before); });
    window->resize(windowSize);
    if (options.quotes)
        options.quotes->setParent(window.get());
    return window;
}

// The window's undo list (a plain QObject, so found by its type, not by Qt's meta-object).
ScreenshotSceneChanges *changesOf(QWidget &window)
{
    for (QObject *child : window.children()) {
        if (auto *changes = dynamic_cast<ScreenshotSceneChanges *>(child))
            return changes;
    }
    Q_UNREACHABLE();
}

// The harness shoots with reduced motion on; the appearance tab's default shows the pulse switch.
void motionAsUsual(ScreenshotScene &scene, QWidget &window)
{
    auto *changes = changesOf(window);
    AppModel &model = scene.model;
    model.setSystemReducesMotion(false);
    changes->onTeardown([&model] { model.setSystemReducesMotion(true); });
}

// Undoes every theme preference a state changes.
void keepThemePrefs(ScreenshotScene &scene, QWidget &window)
{
    Preferences &prefs = scene.prefs;
    auto *changes = changesOf(window);
    changes->onTeardown([&prefs, appearance = prefs.appearance(), accent = prefs.accentChoice(),
                         custom = prefs.customAccentHex(), font = prefs.fontChoice(), header = prefs.accentHeader(),
                         enable = prefs.enableCustomThemes()] {
        prefs.setAppearance(appearance);
        prefs.setAccentChoice(accent);
        prefs.setCustomAccentHex(custom);
        prefs.setFontChoice(font);
        prefs.setAccentHeader(header);
        prefs.setEnableCustomThemes(enable);
    });
}

QuoteFileService *brokenQuotes()
{
    const QString path = QDir::temp().filePath(QStringLiteral("tickwell-screenshot-quotes.csv"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write("quote;author\n");
    file.close();
    return new QuoteFileService(path, QuoteFileService::bundledQuotesPath(), false);
}

} // namespace

TICKWELL_SCREENSHOT(settings_appearance, default)
{
    shootAsFirstShown(scene);
    return settingsWindow(scene, {});
}

TICKWELL_SCREENSHOT(settings_appearance, reduce_motion)
{
    auto window = settingsWindow(scene, {});
    // Scrolled to the tray section, where the pulse switch is held off.
    QWidget *shown = window.get();
    scene.interact = [shown] {
        if (auto *form = shown->findChild<AppearanceSettings *>())
            form->ensureWidgetVisible(form->findChild<QWidget *>(QStringLiteral("pref.pulseWhenRunning.note")));
    };
    return window;
}

TICKWELL_SCREENSHOT(settings_appearance, quotes_error)
{
    Options options;
    options.quotes = brokenQuotes();
    auto window = settingsWindow(scene, options);
    motionAsUsual(scene, *window);
    QWidget *shown = window.get();
    scene.interact = [shown] {
        if (auto *form = shown->findChild<AppearanceSettings *>())
            form->ensureWidgetVisible(form->findChild<QWidget *>(QStringLiteral("pref.quotes.open")), 0, 160);
    };
    return window;
}

TICKWELL_SCREENSHOT(settings_theming, custom_on)
{
    auto window = settingsWindow(scene, {SettingsTab::theming});
    keepThemePrefs(scene, *window);
    scene.prefs.setEnableCustomThemes(true);
    return window;
}

TICKWELL_SCREENSHOT(settings_theming, custom_off)
{
    auto window = settingsWindow(scene, {SettingsTab::theming});
    keepThemePrefs(scene, *window);
    scene.prefs.setEnableCustomThemes(false);
    return window;
}

TICKWELL_SCREENSHOT(settings_theming, unavailable)
{
    return settingsWindow(scene, {SettingsTab::theming, false});
}

TICKWELL_SCREENSHOT(settings_theming, vantle)
{
    auto window = settingsWindow(scene, {SettingsTab::theming});
    keepThemePrefs(scene, *window);
    scene.prefs.applyThemePreset(ThemePreset::vantle);
    return window;
}

TICKWELL_SCREENSHOT(settings_theming, swatch_focus)
{
    auto window = settingsWindow(scene, {SettingsTab::theming});
    QWidget *shown = window.get();
    scene.interact = [shown] {
        auto *grid = shown->findChild<AccentSwatchGrid *>();
        if (!grid)
            return;
        grid->setFocus(Qt::TabFocusReason);
        KeyboardFocusVisibility::shared().setVisible(true);
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Down);
        grid->update();
    };
    return window;
}

// The selected tab's symbol and title on the glass indicator, lighter than the dark window.
TICKWELL_SCREENSHOT(settings_window, magenta_accent)
{
    useAccentOnSystemDark(scene, ThemeAccent::magenta);
    return settingsWindow(scene, {});
}

TICKWELL_SCREENSHOT(settings_window, olive_accent)
{
    useAccentOnSystemDark(scene, ThemeAccent::olive);
    return settingsWindow(scene, {});
}

TICKWELL_SCREENSHOT(settings_window, cyan_accent)
{
    useAccentOnSystemDark(scene, ThemeAccent::cyan);
    return settingsWindow(scene, {});
}

TICKWELL_SCREENSHOT(settings_window, goal_banner)
{
    AppModel &model = scene.model;
    const QList<StoreProfile> profiles = model.profiles();
    // The demo profile, active, beside a second one.
    const StoreProfile active{
        model.activeProfileID(), QStringLiteral("Studio"), SyncProviderKind::local, {}, std::nullopt};
    model.setProfiles(
        {active, StoreProfile{
                     QUuid::createUuid(), QStringLiteral("Side Projects"), SyncProviderKind::local, {}, std::nullopt}});
    auto window = settingsWindow(scene, {SettingsTab::goal});
    changesOf(*window)->onTeardown([&model, profiles] { model.setProfiles(profiles); });
    return window;
}

TICKWELL_SCREENSHOT(settings_window, disable_sync)
{
    // A model of its own, started with the switch, over the demo model's profiles.
    auto *launched = new AppModel(
        std::make_unique<StoreCoordinator>(StoreCoordinator::Options{true, std::nullopt}), scene.prefs,
        AppModel::Options{LaunchEnvironment{{QStringLiteral("tickwell"), QStringLiteral("--disable-sync")}, {}}});
    launched->setProfiles(scene.model.profiles());
    launched->setActiveProfileID(scene.model.activeProfileID());
    Options options;
    options.tab = SettingsTab::theming;
    options.model = launched;
    auto window = settingsWindow(scene, options);
    launched->setParent(window.get());
    return window;
}

TICKWELL_SCREENSHOT(settings_window, error_alert)
{
    auto window = settingsWindow(scene, {});
    motionAsUsual(scene, *window);
    QWidget *shown = window.get();
    AppModel &model = scene.model;
    scene.interact = [shown, &model] {
        model.setErrorMessage(QStringLiteral("The quotes file could not be opened: no application opens CSV files."));
        auto *view = shown->findChild<SettingsView *>();
        QDialog *alert = view ? view->dialog() : nullptr;
        if (!alert)
            return;
        QTest::qWait(50);
        // The harness shoots one window: the alert is copied over it, as a sheet under the tab bar.
        auto *copy = new QLabel(shown);
        copy->setPixmap(alert->grab());
        copy->resize(alert->size());
        copy->move((shown->width() - alert->width()) / 2, view->tabBar()->height() + 12);
        copy->show();
        alert->reject();
    };
    return window;
}
