#include "DesktopServiceFactory.h"

#include "core/AppModel.h"
#include "core/AppModelServices.h"
#include "platform/ColorSchemeSource.h"
#include "platform/DesktopSession.h"
#include "platform/LogindSleepWakeSource.h"
#include "platform/NetworkInformationConnectivitySource.h"
#include "platform/SessionIdleTimeSource.h"
#include "platform/SystemSuspendClock.h"
#include "platform/TimeZoneFollower.h"
#include "platform/X11HotKeyRegistrar.h"
#include "platform/XScreenSaverIdleTimeSource.h"
#include "services/ClockController.h"
#include "services/ConnectivityMonitor.h"
#include "services/GlobalHotKey.h"
#include "services/IdleMonitor.h"
#include "services/MenuBarPulse.h"
#include "services/SystemEnvironmentMonitor.h"
#include "ui/projects/ProjectManagerWindowView.h"
#include "ui/quickentry/QuickEntryHelpView.h"
#include "ui/settings/EntryRecoveryView.h"
#include "ui/shell/ReleaseNotesView.h"
#include "ui/shell/HostedWindow.h"
#include "ui/shell/ShellEntryEditorHost.h"
#include "ui/shell/StandInLeaveQuestion.h"
#include "ui/shell/WindowManager.h"
#include "ui/stats/StatsWindowView.h"
#include "ui/theme/ThemeManager.h"

#include <QApplication>
#include <QTimer>

DesktopServiceFactory::DesktopServiceFactory(Options options)
    : AppServiceFactory(options.buses),
      m_sessionBus(options.buses ? options.buses->session : QDBusConnection::sessionBus()),
      m_systemBus(options.buses ? options.buses->system : QDBusConnection::systemBus()),
      m_desktop(options.desktop),
      m_timeZone(options.timeZone),
      m_connectivitySource(std::move(options.connectivity))
{
}

DesktopServiceFactory::~DesktopServiceFactory() = default;

void DesktopServiceFactory::makeInitialServices(AppModel &model, AppModelServices &services)
{
    AppServiceFactory::makeInitialServices(model, services);
    m_pulse = std::make_unique<MenuBarPulse>();
    services.pulse = m_pulse.get();

    m_hotKeyRegistrar = std::make_unique<X11HotKeyRegistrar>();
    m_hotKey = std::make_unique<GlobalHotKey>(*m_hotKeyRegistrar);
    services.hotKey = m_hotKey.get();

    if (m_desktop) {
        m_environment = std::make_unique<SystemEnvironmentMonitor>(*m_desktop, model.launch());
        services.environment = m_environment.get();
    }
}

void DesktopServiceFactory::makeClock(AppModel &model, AppModelServices &services)
{
    m_clock = std::make_unique<ClockController>(model);
    services.clock = m_clock.get();
    // The timer stands still while the machine sleeps: a wake, like a new time zone, may have
    // brought a new day.
    QObject::connect(&sleepWake(), &SleepWakeSource::woke, m_clock.get(), &ClockController::tickNow);
    if (m_timeZone)
        QObject::connect(m_timeZone, &TimeZoneFollower::timeZoneChanged, m_clock.get(), &ClockController::tickNow);
}

void DesktopServiceFactory::makeIdleMonitor(AppModel &model, AppModelServices &services)
{
    // XScreenSaver sees only X11 clients' input, so a Wayland session is asked itself.
    if (DesktopSession::isX11())
        m_idleTime = std::make_unique<XScreenSaverIdleTimeSource>();
    else
        m_idleTime = std::make_unique<SessionIdleTimeSource>(m_sessionBus);
    m_suspendClock = std::make_unique<SystemSuspendClock>();
    m_idleMonitor = std::make_unique<IdleMonitor>(model, *m_idleTime, sleepWake(), *m_suspendClock);
    services.idleMonitor = m_idleMonitor.get();
    services.idleDetection = m_idleMonitor.get();
    if (m_clock)
        m_clock->setIdleMonitor(m_idleMonitor.get());
    // Once launching is complete: a timer left running since an earlier day is asked about.
    QTimer::singleShot(0, m_idleMonitor.get(), &IdleMonitor::checkOvernightTimer);
}

void DesktopServiceFactory::makeConnectivity(AppModel &model, AppModelServices &services)
{
    if (!m_connectivitySource)
        m_connectivitySource = std::make_unique<NetworkInformationConnectivitySource>();
    m_connectivity = std::make_unique<ConnectivityMonitor>(*m_connectivitySource, model.launch());
    services.connectivity = m_connectivity.get();
}

void DesktopServiceFactory::makeWindowManager(AppModel &model, AppModelServices &services)
{
    AppServiceFactory::makeWindowManager(model, services);
    m_themes = std::make_unique<ThemeManager>(model.prefs(), model);
    m_windows = std::make_unique<WindowManager>(model, *m_themes);
    m_windows->setContentFactory(AppWindow::stats,
                                 [](AppModel &owner, QWidget *host) { return new StatsWindowView(owner, host); });
    // The sync model is made after the windows; it is read when the window's content is built.
    m_windows->setContentFactory(AppWindow::projects, [this](AppModel &owner, QWidget *host) {
        return new ProjectManagerWindowView(owner, syncModel(), host);
    });
    m_windows->setContentFactory(AppWindow::recovery,
                                 [](AppModel &owner, QWidget *host) { return new EntryRecoveryView(owner, host); });
    m_windows->setContentFactory(
        AppWindow::help, [](AppModel &owner, QWidget *host) { return new QuickEntryHelpView(owner.prefs(), host); });
    // The notes are read anew for each page, for the version asked for last.
    m_windows->setContentFactory(AppWindow::whatsNew, [this](AppModel &, QWidget *host) {
        return new ReleaseNotesView(
            ReleaseNotesPage::make(ReleaseNotesPage::loadShipped(), m_windows->releaseNotesVersion()), host);
    });
    services.windows = m_windows.get();
    m_editorHost = std::make_unique<ShellEntryEditorHost>(model);
    // Over the window the user works in (a switch is asked from the settings), else the main window;
    // never over a floating panel, which closes as the question takes the focus.
    m_standInLeave = std::make_unique<StandInLeaveQuestion>([windows = m_windows.get()]() -> QWidget * {
        if (auto *active = qobject_cast<HostedWindow *>(QApplication::activeWindow()))
            return active;
        return windows->isVisible(AppWindow::main) ? windows->existingWindow(AppWindow::main) : nullptr;
    });
    services.standInLeave = m_standInLeave.get();
}

SleepWakeSource &DesktopServiceFactory::sleepWake()
{
    if (!m_sleepWake)
        m_sleepWake = std::make_unique<LogindSleepWakeSource>(m_systemBus);
    return *m_sleepWake;
}
