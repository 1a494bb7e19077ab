#pragma once

#include "prefs/LaunchSwitches.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>

struct BundleInfo;
class AppComposition;
class AppLifecycle;
class AppMenus;
class AppTray;
class DayContentFactory;
class DesktopServiceFactory;
class InstanceChannel;
class OnboardingHost;
class PortalColorSchemeSource;
class SettingsContentFactory;
class TerminationSignals;
class TimeZoneFollower;
class UpdateChecking;

// The application object: decides whether this process may run (one instance per user), builds
// the model, the windows and the menus, runs the launch sequence and owns the one way to quit.
class TickwellApp : public QObject
{
    Q_OBJECT

public:
    // Runs the application in the QApplication already made; returns the exit status.
    static int run(const LaunchEnvironment &launch = LaunchEnvironment::current());

    // The application `bundle` describes (its website decides the update check), for `launch`.
    explicit TickwellApp(LaunchEnvironment launch, const BundleInfo &bundle);
    ~TickwellApp() override;

    // Builds the model, the windows, the menus and the tray, and launches in the running event loop.
    void start();

private:
    // Hands this start over to a running instance. None when this process is to run on; else its
    // exit status.
    std::optional<int> enforceSingleInstance();
    void wireMenus();
    // The day, week and month views of the main window and of the tray's day panel.
    void registerDayContent();
    // The settings window's content, and the confirmation of a pending own-server connection.
    void registerSettingsContent();
    void wireQuit();
    // Quits once the copies still being made of a damaged store's log are kept (a copy may become
    // the user's only one of that log), or `keptCopiesGrace` has passed: then they are left, their
    // unfinished files removed, and the process ends without waiting for them.
    void quitOnceCopiesKept();
    static constexpr std::chrono::milliseconds keptCopiesGrace{30000};
    // Copies were left unfinished at the quit: the process ends without waiting for their worker.
    bool m_copiesLeft = false;

    LaunchEnvironment m_launch;
    const BundleInfo &m_bundle;
    std::unique_ptr<InstanceChannel> m_channel;
    // The single instance could not be claimed: another copy may run beside this one unseen.
    bool m_unguarded = false;
    // Both outlive the model and the services that follow them.
    std::unique_ptr<PortalColorSchemeSource> m_colorScheme;
    std::unique_ptr<TimeZoneFollower> m_timeZone;
    DesktopServiceFactory *m_services = nullptr;
    std::unique_ptr<AppComposition> m_composition;
    std::unique_ptr<AppLifecycle> m_lifecycle;
    // Absent when the build has no update check or the bundle no website.
    std::unique_ptr<UpdateChecking> m_updates;
    std::unique_ptr<DayContentFactory> m_dayContent;
    std::unique_ptr<OnboardingHost> m_onboarding;
    AppMenus *m_menus = nullptr;
    std::unique_ptr<SettingsContentFactory> m_settingsContent;
    std::unique_ptr<AppTray> m_tray;
    TerminationSignals *m_signals = nullptr;
    bool m_terminationPending = false;
};
