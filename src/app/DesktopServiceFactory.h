#pragma once

#include "AppServiceFactory.h"
#include "platform/ConnectivitySource.h"

#include <QDBusConnection>
#include <QPointer>
#include <memory>

class ClockController;
class ColorSchemeSource;
class ConnectivityMonitor;
class GlobalHotKey;
class HotKeyRegistrar;
class IdleMonitor;
class IdleTimeSource;
class MenuBarPulse;
class ShellEntryEditorHost;
class StandInLeaveQuestion;
class SleepWakeSource;
class SuspendClock;
class SystemEnvironmentMonitor;
class ThemeManager;
class TimeZoneFollower;
class WindowManager;

// The services that follow the desktop session: the tray dot's pulse, the quick-entry hot key (an
// X11 key grab), the desktop's appearance and reduce-motion settings, the minute clock (ticking at
// once after a wake and a change of time zone), idle and sleep detection, and connectivity, each on
// its platform stand-in; last, the live theme and the window manager. D-Bus services use the
// buses given, so tests run them on a private bus. Owns what it builds; the model outlives it.
// Main thread only.
class DesktopServiceFactory : public AppServiceFactory
{
public:
    struct Options {
        // None: the user's session and system buses.
        std::optional<DesktopAdapters::Buses> buses;
        // The desktop's settings, also what the model's light or dark choice follows (not owned);
        // none watches no reduce-motion setting.
        ColorSchemeSource *desktop = nullptr;
        // Ticks the clock when the zone changes (not owned); none follows no zone.
        TimeZoneFollower *timeZone = nullptr;
        // None: Qt's network information.
        std::unique_ptr<ConnectivitySource> connectivity;
    };

    // The reminders, work from home, login item and the rest come from the base factory.
    explicit DesktopServiceFactory(Options options);
    ~DesktopServiceFactory() override;

    void makeInitialServices(AppModel &model, AppModelServices &services) override;
    void makeClock(AppModel &model, AppModelServices &services) override;
    void makeIdleMonitor(AppModel &model, AppModelServices &services) override;
    void makeConnectivity(AppModel &model, AppModelServices &services) override;
    void makeWindowManager(AppModel &model, AppModelServices &services) override;

    MenuBarPulse *pulse() const { return m_pulse.get(); }
    GlobalHotKey *hotKey() const { return m_hotKey.get(); }
    SystemEnvironmentMonitor *environment() const { return m_environment.get(); }
    ClockController *clock() const { return m_clock.get(); }
    IdleMonitor *idleMonitor() const { return m_idleMonitor.get(); }
    ConnectivityMonitor *connectivity() const { return m_connectivity.get(); }
    // These exist once the start-up has run. Every entry editor the windows and panels open is
    // hosted by `editorHost()`.
    ThemeManager &themes() const { return *m_themes; }
    WindowManager &windows() const { return *m_windows; }
    ShellEntryEditorHost &editorHost() const { return *m_editorHost; }

private:
    SleepWakeSource &sleepWake();

    QDBusConnection m_sessionBus;
    QDBusConnection m_systemBus;
    QPointer<ColorSchemeSource> m_desktop;
    QPointer<TimeZoneFollower> m_timeZone;
    // Sources first: the services built on them go before them.
    std::unique_ptr<HotKeyRegistrar> m_hotKeyRegistrar;
    std::unique_ptr<SleepWakeSource> m_sleepWake;
    std::unique_ptr<IdleTimeSource> m_idleTime;
    std::unique_ptr<SuspendClock> m_suspendClock;
    std::unique_ptr<ConnectivitySource> m_connectivitySource;
    std::unique_ptr<MenuBarPulse> m_pulse;
    std::unique_ptr<GlobalHotKey> m_hotKey;
    std::unique_ptr<SystemEnvironmentMonitor> m_environment;
    std::unique_ptr<IdleMonitor> m_idleMonitor;
    std::unique_ptr<ClockController> m_clock;
    std::unique_ptr<ConnectivityMonitor> m_connectivity;
    // The windows go before the theme they are bound to.
    std::unique_ptr<ThemeManager> m_themes;
    std::unique_ptr<WindowManager> m_windows;
    std::unique_ptr<ShellEntryEditorHost> m_editorHost;
    std::unique_ptr<StandInLeaveQuestion> m_standInLeave;
};
