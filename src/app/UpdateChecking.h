#pragma once

#include "prefs/LaunchSwitches.h"
#include "ui/updater/UpdateCheckDialogs.h"
#include "updater/UpdateCheck.h"

#include <QCoroTask>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

struct BundleInfo;
class NetworkSession;
class ThemeManager;

// The application's side of the update check: the menus' checks and the launch check when due,
// one at a time (a second request brings the running check's window forward; while an updater it
// started runs, one asked for says so). Never under the test runner. Main thread.
class UpdateChecking
{
public:
    // The checks of the application `bundle` describes, against the release host of its website;
    // none without a website, and then nothing offers, prepares or sends a check. The dialogs wear
    // the theme `themes` resolves when they open.
    static std::unique_ptr<UpdateChecking> forBundle(const BundleInfo &bundle, LaunchEnvironment launch,
                                                     const ThemeManager &themes, NetworkSession &network);

    // Every check runs with `setup`, its interactivity aside, and sends through `network` (which
    // outlives it) once the first check starts.
    UpdateChecking(UpdateCheck::Setup setup, LaunchEnvironment launch, NetworkSession &network,
                   UpdateCheckDialogs::Decorate decorate = {});
    ~UpdateChecking();

    // Asked before an install hands over to the updater, which quits this application.
    void setQuitConfirmation(std::function<QCoro::Task<QuitConsent>()> confirmQuit);

    QCoro::Task<> check(bool interactive);
    // The launch check: runs when a day has passed since the last one.
    QCoro::Task<> checkIfDue();
    // The launch check a little after launching: its first request loads the TLS backend and reads
    // the system's certificates on this thread, which would hold up the first window.
    QCoro::Task<> checkIfDueAfterLaunch();

    static constexpr std::chrono::seconds launchCheckDelay{15};

private:
    QCoro::Task<> tellUpdaterRuns(QString version);

    UpdateCheck::Setup m_setup;
    LaunchEnvironment m_launch;
    NetworkSession &m_network;
    UpdateCheckDialogs m_dialogs;
    QTimer m_launchCheck;
    bool m_running = false;
    // The version the updater a check started is installing, while it runs.
    std::optional<QString> m_updaterRunsFor;
    bool m_tellingUpdaterRuns = false;
    // A check waits for its updater, which may outlive this object (the application closing
    // meanwhile): it holds this weakly and touches nothing of it once it is gone.
    std::shared_ptr<UpdateChecking *> m_self = std::make_shared<UpdateChecking *>(this);
};
