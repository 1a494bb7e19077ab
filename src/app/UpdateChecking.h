#pragma once

#include "prefs/LaunchSwitches.h"

#include <QCoroTask>
#include <QTimer>
#include <chrono>
#include <memory>

class QNetworkAccessManager;
class ThemeManager;
class UpdateCheckDialogs;

// The application's side of the update check: the menus' checks and the launch check when due,
// one at a time (a second request brings the running check's window forward). Never under the
// test runner. Main thread.
class UpdateChecking
{
public:
    // The dialogs wear the theme `themes` resolves when they open.
    UpdateChecking(LaunchEnvironment launch, const ThemeManager &themes);
    ~UpdateChecking();

    QCoro::Task<> check(bool interactive);
    // The launch check: runs when a day has passed since the last one.
    QCoro::Task<> checkIfDue();
    // The launch check a little after launching: its first request loads the TLS backend and reads
    // the system's certificates on this thread, which would hold up the first window.
    QCoro::Task<> checkIfDueAfterLaunch();

    static constexpr std::chrono::seconds launchCheckDelay{15};

private:
    LaunchEnvironment m_launch;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<UpdateCheckDialogs> m_dialogs;
    QTimer m_launchCheck;
    bool m_running = false;
};
