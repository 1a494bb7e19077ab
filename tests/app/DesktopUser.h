#pragma once

#include "FakeStatusNotifierWatcher.h"
#include "PrivateSessionBus.h"
#include "TemporaryXdgTree.h"
#include "TestXServer.h"
#include "WindowManagerProcess.h"
#include "prefs/LaunchSwitches.h"
#include "prefs/Preferences.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

// The built application on a desktop of the test's own, as a user starts it.

constexpr int appearsWithinMs = 10000;
// Conditions a loaded machine may take long to reach; each wait ends as soon as it holds.
constexpr int settleMs = 20000;

// A desktop of the test's own: an X server on the display it picked and a session bus with a tray
// watcher on it, so the application starts as on a user's desktop and meets none of the real one.
class TestDesktop : public TestXServer
{
public:
    TestDesktop()
    {
        if (display().isEmpty())
            return;
        // The watcher joins the session bus named by the environment.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
        m_ready = m_bus.isRunning() && m_watcher.registerOnBus();
    }
    ~TestDesktop()
    {
        m_windowManager.terminate();
        m_windowManager.waitForFinished(settleMs);
    }
    TestDesktop(const TestDesktop &) = delete;
    TestDesktop &operator=(const TestDesktop &) = delete;

    bool isReady() const { return m_ready; }
    // Starts a window manager (openbox) that frames, raises and focuses windows as a desktop's does;
    // true once it runs. It ends with the desktop.
    bool startWindowManager()
    {
        m_windowManager.setProcessEnvironment(environment());
        QByteArray output;
        return WindowManagerProcess::startRunning(m_windowManager, output);
    }
    QString busAddress() const { return m_bus.address(); }
    // Tray icons registered so far; a launch's icon is the last thing its start-up does.
    qsizetype trayIconCount() const { return m_watcher.items().size(); }

private:
    PrivateSessionBus m_bus;
    FakeStatusNotifierWatcher m_watcher;
    bool m_ready = false;
    QProcess m_windowManager;
};

// A new user's machine: empty XDG folders and home, the built application started on the test's
// desktop outside the test runner. The test reads the same folders through its own environment.
class NewUser
{
public:
    explicit NewUser(const TestDesktop &desktop)
    {
        m_environment = desktop.environment();
        m_environment.remove(QStringLiteral("TICKWELL_TEST_RUNNER"));
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), desktop.busAddress());
        m_environment.insert(QStringLiteral("HOME"), m_home.path());
        for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            m_environment.insert(QString::fromLatin1(variable), qEnvironmentVariable(variable));
        for (const char *variable : {"XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString folder = m_home.filePath(QString::fromLatin1(variable));
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            m_environment.insert(QString::fromLatin1(variable), folder);
        }
    }
    ~NewUser() { stop(); }
    NewUser(const NewUser &) = delete;
    NewUser &operator=(const NewUser &) = delete;

    bool launch()
    {
        stop();
        m_app = std::make_unique<QProcess>();
        m_app->setProcessEnvironment(m_environment);
        m_app->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_app->start(QStringLiteral(TICKWELL_EXECUTABLE), {});
        return m_app->waitForStarted(appearsWithinMs);
    }
    qint64 pid() const { return m_app ? m_app->processId() : 0; }
    const TemporaryXdgTree &tree() const { return m_tree; }
    // Ends the application the way the session does; its exit status, negative when it crashed or hung.
    int terminate()
    {
        ::kill(pid_t(m_app->processId()), SIGTERM);
        const bool ended = m_app->waitForFinished(settleMs);
        const int status = !ended ? -1 : m_app->exitStatus() == QProcess::NormalExit ? m_app->exitCode() : -2;
        m_app.reset();
        return status;
    }

    // Reads what the application stored, once it has ended.
    Preferences &settings()
    {
        m_tree.openSettings();
        m_prefs = std::make_unique<Preferences>(LaunchEnvironment{});
        return *m_prefs;
    }

private:
    void stop()
    {
        if (!m_app)
            return;
        m_app->kill();
        m_app->waitForFinished(settleMs);
        m_app.reset();
    }

    TemporaryXdgTree m_tree;
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    std::unique_ptr<QProcess> m_app;
    std::unique_ptr<Preferences> m_prefs;
};
