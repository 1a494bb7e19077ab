#pragma once

#include "InstanceMessage.h"
#include "InstanceRequest.h"
#include "platform/QuitConsent.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <functional>

class AppModel;
class ShellWindowing;

// The application's life around the model: the launch sequence (once), becoming active, reopening
// from a launcher, requests handed over by a later start (pairing links, quick entry) and the one
// path to quitting. The parts of the application that do not exist yet come in as hooks and are
// skipped while missing. In in-memory mode and under the test runner neither services hook runs,
// and under the test runner the launch sequence does nothing. Main thread only.
class AppLifecycle : public QObject
{
    Q_OBJECT

public:
    // Quitting waits this long for the services (a hung notification service must not hold up the
    // end of the session).
    static constexpr std::chrono::milliseconds quitGrace{2000};

    struct Hooks {
        // The tray item, made once at launch.
        std::function<void()> makeStatusItem;
        // The launch-time update check; it decides itself whether one is due.
        std::function<QCoro::Task<>()> checkForUpdatesIfDue;
        // The sync model's pairing: validates the link and asks the user; true when paired.
        std::function<QCoro::Task<bool>(QUrl)> pairServer;
        // The services' step each time the application becomes active.
        std::function<QCoro::Task<>()> servicesDidBecomeActive;
        // The services' last step before quitting, asked to end within the limit given.
        std::function<QCoro::Task<bool>(std::chrono::milliseconds)> servicesWillTerminate;
    };

    AppLifecycle(AppModel &model, ShellWindowing &windows, Hooks hooks, QObject *parent = nullptr);
    ~AppLifecycle() override;

    // Runs the launch sequence the first time; later calls do nothing.
    void didFinishLaunching();
    bool didBootstrap() const { return m_didBootstrap; }
    void didBecomeActive();
    // The application was started again without arguments: the main window comes forward.
    void reopen();
    // A pairing link or quick entry, from this start's arguments or a later start's.
    void handleRequest(const InstanceRequest &request);
    // A later start's message: its arguments are sorted and unknown ones logged and dropped.
    void handleMessage(const InstanceMessage &message);
    // The tray found no host: in menu-bar-only mode nothing else of the application would show.
    void trayHostUnavailable();

    // The one way to quit (menu, tray, Ctrl+Q, signals, the end of the session). Emits
    // `readyToQuit` once: at once in memory, under the test runner and after erasing everything,
    // else when the services are done or `quitGrace` has passed. The model notes first that the
    // user was last seen in the open profile now.
    void requestQuit();
    // A quit the user asked for (the menus, the tray, quick entry): while the open profile runs on a
    // stand-in store holding what the user added, they are asked first, and a "no" keeps everything
    // running. The system's ends (signals, the session's end) cannot wait for an answer: they take
    // `requestQuit`, which logs what is lost and leaves it for the next launch to tell.
    void askToQuit();
    // The question `askToQuit` asks, for an end that comes another way (an install, whose updater
    // ends this process): given at once when nothing would be lost, else the user's answer. What the
    // user agreed to lose is withdrawn when the consent goes unkept (the end did not happen).
    QCoro::Task<QuitConsent> confirmQuit();
    bool isQuitting() const { return m_quitting; }

signals:
    void readyToQuit();

private:
    bool reachesOutside() const;
    void openWhatsNewIfNew();
    void prepareQuit();
    void finishQuit();
    QCoro::Task<> pair(QUrl link);
    QCoro::Task<> quitOnceConfirmed();
    void quit();

    AppModel &m_model;
    ShellWindowing &m_windows;
    Hooks m_hooks;
    bool m_didBootstrap = false;
    bool m_quitting = false;
    bool m_askingToQuit = false;
    bool m_readyToQuit = false;
};
