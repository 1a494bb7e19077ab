/*
 * Puts the tray together in two phases. Construction builds the day panel and the quick-entry
 * panel, links them through callbacks and binds the quick entry into the model. Later, start waits
 * for the session, and the end of that wait runs makeTray, which builds the host, the menu actions
 * and the controller. Until then controller() returns null, while both panels already exist.
 */
#include "AppTray.h"

#include "DesktopServiceFactory.h"
#include "core/AppModel.h"
#include "platform/StatusNotifierWatcherWait.h"
#include "ui/quickentry/QuickEntryPanel.h"
#include "ui/shell/AppMenus.h"
#include "ui/shell/WindowManager.h"
#include "ui/tray/DayViewPanel.h"
#include "ui/tray/MenuBarController.h"
#include "ui/tray/SystemTrayHost.h"

#include <QSystemTrayIcon>

AppTray::AppTray(AppModel &model, DesktopServiceFactory &services, AppMenus &menus, Hooks hooks, QObject *parent)
    : QObject(parent), m_model(model), m_services(services), m_menus(menus), m_hooks(std::move(hooks))
{
    m_dayPanel = std::make_unique<DayViewPanel>(model, services.themes(), DayViewPanel::ContentFactory());
    QuickEntryPanel::Hooks panelHooks;
    // Evaluated when the panel asks, not here: the day panel is the target only while the model
    // says the popover is visible, otherwise null means no target.
    panelHooks.attachTarget = [this]() -> QWidget * {
        return m_model.isDayViewPopoverVisible() ? m_dayPanel.get() : nullptr;
    };
    panelHooks.quit = m_hooks.quit;
    m_quickEntry = std::make_unique<QuickEntryPanel>(model, services.themes(), services.windows(), panelHooks);
    // True only when the quick entry has a window whose parent is the day panel. A quick entry
    // standing on its own is therefore not closed along with the day panel.
    const auto attached = [this] {
        return m_quickEntry->window() && m_quickEntry->window()->parentWidget() == m_dayPanel.get();
    };
    m_dayPanel->closeAttachedQuickEntry = [this, attached] {
        if (attached())
            m_quickEntry->close(false);
    };
    m_dayPanel->attachedQuickEntryAwaitsFocus = [this, attached] { return attached() && m_quickEntry->awaitsFocus(); };
    // Copied, changed in one role and written back, so the roles other code has already bound stay
    // as they are.
    AppModelServices bound = model.services();
    bound.quickPanel = m_quickEntry.get();
    model.setServices(bound);
}

AppTray::~AppTray()
{
    // The model outlives the tray: it must not call a panel that is gone.
    AppModelServices bound = m_model.services();
    // Cleared only while the model still points at this tray's panel; a panel bound since then by
    // someone else is kept.
    if (bound.quickPanel == m_quickEntry.get()) {
        bound.quickPanel = nullptr;
        m_model.setServices(bound);
    }
}

void AppTray::start()
{
    m_wait = std::make_unique<StatusNotifierWatcherWait>();
    // Connected before the wait starts, so a finish reported during start() is not missed.
    connect(m_wait.get(), &StatusNotifierWatcherWait::finished, this, [this] {
        // The wait object is still emitting its signal here, so ownership is released and deletion
        // is left to the event loop; resetting the pointer would destroy the sender in the middle
        // of its own emission.
        m_wait.release()->deleteLater();
        makeTray();
    });
    m_wait->start();
}

void AppTray::makeTray()
{
    // The first tray query of the process: Qt settles on StatusNotifierItem or the X11 tray here.
    const bool available = QSystemTrayIcon::isSystemTrayAvailable();
    m_host = std::make_unique<SystemTrayHost>();
    MenuCommandRunner &runner = m_menus.runner();
    WindowManager &windows = m_services.windows();
    auto perform = [&runner](MenuCommand command) { return [&runner, command] { runner.perform(command); }; };
    StatusMenuActions actions;
    actions.openMainWindow = [&windows] { windows.open(AppWindow::main); };
    actions.quickEntry = perform(MenuCommand::quickEntry);
    actions.openProjects = [&windows] { windows.open(AppWindow::projects); };
    actions.openStatistics = [&windows] { windows.open(AppWindow::stats); };
    actions.openSettings = perform(MenuCommand::settings);
    // Without an update check the action stays an empty function.
    if (runner.state().offersUpdateCheck)
        actions.checkForUpdates = perform(MenuCommand::checkForUpdates);
    actions.about = perform(MenuCommand::about);
    actions.quit = m_hooks.quit;
    MenuBarController::DayPanel dayPanel;
    DayViewPanel *panel = m_dayPanel.get();
    dayPanel.show = [panel](std::optional<QRect> itemRect) { panel->showFor(itemRect); };
    dayPanel.hide = [panel] { panel->hidePanel(); };
    dayPanel.justHidForFocusLoss = [panel] { return panel->justHidForFocusLoss(); };
    m_controller = std::make_unique<MenuBarController>(m_model, m_services.themes(), windows, *m_host,
                                                       std::move(actions), std::move(dayPanel));
    m_controller->followPulse(m_services.pulse());
    // Reported last, when the host and the controller exist, so the hook can already use
    // controller().
    if (!available && m_hooks.trayUnavailable)
        m_hooks.trayUnavailable();
}
