#pragma once

#include "InstanceMessage.h"
#include "InstanceRequest.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <functional>

class AppModel;
class ApplicationLifecycleParticipant;
class ShellWindowing;

// The application's life around the model: the launch sequence (once), becoming active, reopening
// from a launcher, requests handed over by a later start (pairing links, quick entry) and the one
// path to quitting. The parts of the application that do not exist yet come in as hooks and are
// skipped while missing. In in-memory mode and under the test runner nothing reaches the
// participants, and under the test runner the launch sequence does nothing. Main thread only.
class AppLifecycle : public QObject
{
    Q_OBJECT

public:
    // Quitting waits this long for the participants (a hung notification service must not hold up
    // the end of the session).
    static constexpr std::chrono::milliseconds quitGrace{2000};

    struct Hooks {
        // The tray item, made once at launch.
        std::function<void()> makeStatusItem;
        // The launch-time update check; it decides itself whether one is due.
        std::function<QCoro::Task<>()> checkForUpdatesIfDue;
        // Turns a timer left running since an earlier day into the idle-return question.
        std::function<void()> checkOvernightTimer;
        // The sync model's pairing: validates the link and asks the user; true when paired.
        std::function<QCoro::Task<bool>(QUrl)> pairServer;
    };

    AppLifecycle(AppModel &model, ShellWindowing &windows, Hooks hooks, QObject *parent = nullptr);
    ~AppLifecycle() override;

    // Called in the order they are to run.
    void addParticipant(ApplicationLifecycleParticipant *participant);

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
    // else when the participants are done or `quitGrace` has passed.
    void requestQuit();
    bool isQuitting() const { return m_quitting; }

signals:
    void readyToQuit();

private:
    bool reachesOutside() const;
    void openWhatsNewIfNew();
    QCoro::Task<> becomeActive();
    void prepareQuit();
    void finishQuit();
    QCoro::Task<> pair(QUrl link);

    AppModel &m_model;
    ShellWindowing &m_windows;
    Hooks m_hooks;
    QList<ApplicationLifecycleParticipant *> m_participants;
    bool m_didBootstrap = false;
    bool m_quitting = false;
    bool m_readyToQuit = false;
};
