// The application shell: the empty main window with its menu bar, each menu open, the alert of a
// second copy, both erase alerts, the help window and What's New.
#include "PopupStage.h"
#include "ScreenshotRegistry.h"
#include "core/AppModel.h"
#include "shell/AppWindowSpec.h"
#include "shell/MenuCommandRunner.h"
#include "ui/quickentry/QuickEntryHelpView.h"
#include "ui/shell/HostedWindow.h"
#include "ui/shell/MainWindowPlaceholder.h"
#include "ui/shell/MenuCommandActions.h"
#include "ui/shell/ReleaseNotesView.h"
#include "ui/shell/ShellAlerts.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

// Week view is fixed and the debug flag comes from the caller, while the quick entry switch
// follows the scene's preferences. Any other field keeps its default.
MenuBarState menuState(ScreenshotScene &scene, bool debug)
{
    MenuBarState state;
    state.alwaysPreferQuickEntry = scene.prefs.alwaysPreferQuickEntry();
    state.viewMode = MainWindowViewMode::week;
    state.debugModeEnabled = debug;
    return state;
}

// A stage with the menu bar and the menu `objectName` open under its title.
std::unique_ptr<QWidget> openMenu(ScreenshotScene &scene, const QString &objectName, bool debug, QSize size)
{
    auto stage = std::make_unique<PopupStage>(size);
    auto *layout = new QVBoxLayout(stage.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Parented to the stage, so the actions live as long as the menu bar built from them.
    auto *actions = new MenuCommandActions(stage.get());
    actions->apply(menuBarContent(menuState(scene, debug)));
    QMenuBar *bar = actions->makeMenuBar(stage.get());
    // setMenuBar places the bar above the layout's contents, and the stretch takes up the
    // remaining height where the menu will open.
    layout->setMenuBar(bar);
    layout->addStretch();
    PopupStage *shown = stage.get();
    // objectName is copied into the lambda because the parameter refers to the caller's temporary
    // string, which is gone by the time interact runs. The stage is captured as a raw pointer
    // since its ownership is returned.
    scene.interact = [shown, bar, objectName] {
        auto *menu = bar->findChild<QMenu *>(objectName);
        // An unknown name leaves the picture with the bar alone and no popup captured.
        if (!menu)
            return;
        // The rectangle is in the bar's coordinates, hence the mapping to global ones below. For a
        // title at x 60 with y 0 and height 24, bottomLeft() is (60, 23), so the menu starts at
        // the title's last pixel row.
        const QRect title = bar->actionGeometry(menu->menuAction());
        bar->setActiveAction(menu->menuAction());
        // popup() returns at once, unlike exec(), so the next lines can let the menu paint and
        // then capture it.
        menu->popup(bar->mapToGlobal(title.bottomLeft()));
        QApplication::processEvents();
        shown->capturePopups();
    };
    return stage;
}

} // namespace

TICKWELL_SCREENSHOT(shell, main_window_empty)
{
    // The window calls the factory with the host widget, which becomes the parent of the
    // placeholder and so owns it.
    auto window = std::make_unique<HostedWindow>(AppWindow::main,
                                                 [](QWidget *host) { return new MainWindowPlaceholder(host); });
    auto *actions = new MenuCommandActions(window.get());
    actions->apply(menuBarContent(menuState(scene, false)));
    window->setMenuBar(actions->makeMenuBar(window.get()));
    window->resize(760, 480);
    return window;
}

TICKWELL_SCREENSHOT(shell, application_menu)
{
    return openMenu(scene, QStringLiteral("applicationMenu"), false, {420, 220});
}

TICKWELL_SCREENSHOT(shell, tracking_menu)
{
    return openMenu(scene, QStringLiteral("trackingMenu"), false, {420, 160});
}

TICKWELL_SCREENSHOT(shell, view_menu)
{
    return openMenu(scene, QStringLiteral("viewMenu"), false, {420, 260});
}

TICKWELL_SCREENSHOT(shell, help_menu)
{
    return openMenu(scene, QStringLiteral("helpMenu"), false, {420, 160});
}

TICKWELL_SCREENSHOT(shell, debug_menu)
{
    // The one menu scene that passes true for debug. The menu is looked up by name, so it has to
    // be part of the applied content to be found.
    return openMenu(scene, QStringLiteral("debugMenu"), true, {520, 480});
}

TICKWELL_SCREENSHOT(shell, already_running_alert)
{
    return ShellAlerts::makeAlreadyRunning();
}

TICKWELL_SCREENSHOT(shell, erase_all_first_alert)
{
    // Without a parent the alert is a window of its own, owned by the returned pointer alone.
    return ShellAlerts::makeEraseAlert(ShellAlerts::EraseStep::first, nullptr);
}

TICKWELL_SCREENSHOT(shell, erase_all_second_alert)
{
    return ShellAlerts::makeEraseAlert(ShellAlerts::EraseStep::second, nullptr);
}

// The help window as the help command opens it.
TICKWELL_SCREENSHOT(shell, help_window)
{
    // The factory captures the preferences rather than the scene; they are held by reference and
    // have to outlive the window.
    Preferences &prefs = scene.prefs;
    auto window = std::make_unique<HostedWindow>(
        AppWindow::help, [&prefs](QWidget *host) { return new QuickEntryHelpView(prefs, host); });
    window->resize(QuickEntryHelpView::windowSize);
    return window;
}

// What's New as the Help menu opens it: every section of the shipped notes.
TICKWELL_SCREENSHOT(shell, whats_new_window)
{
    auto window = std::make_unique<HostedWindow>(AppWindow::whatsNew, [](QWidget *host) {
        return new ReleaseNotesView(ReleaseNotesPage::make(ReleaseNotesPage::loadShipped(), std::nullopt), host);
    });
    // The size is read from the application's own window spec, so the picture follows when that
    // changes.
    window->resize(AppWindowSpec::of(AppWindow::whatsNew).initialSize);
    return window;
}
