#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

// The built application with its own empty home, outside the test runner, so the single-instance
// check runs, drawing offscreen; the instance channel's debug lines on.
class AppHome
{
public:
    AppHome()
    {
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.remove(QStringLiteral("TICKWELL_TEST_RUNNER"));
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.io.debug=true"));
        // No session bus: nothing reaches the user's keychain, portal or notifications.
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        m_environment.insert(QStringLiteral("HOME"), m_home.path());
        for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString folder = m_home.filePath(QString::fromLatin1(variable));
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            m_environment.insert(QString::fromLatin1(variable), folder);
        }
    }

    QProcessEnvironment &environment() { return m_environment; }
    QString filePath(const QString &relative) const { return m_home.filePath(relative); }

    std::unique_ptr<QProcess> start(const QStringList &arguments = {}) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(m_environment);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        // Started from the home, as a launcher does: whatever lands in the working folder is seen.
        process->setWorkingDirectory(m_home.path());
        process->start(QStringLiteral(TICKWELL_EXECUTABLE), arguments);
        return process;
    }

    bool isListening() const
    {
        const QDir runtime(m_environment.value(QStringLiteral("XDG_RUNTIME_DIR")));
        return !runtime.entryList({QStringLiteral("*.socket")}, QDir::System | QDir::Files).isEmpty();
    }

    // Every file and socket under the home, relative to it.
    QStringList files() const
    {
        QStringList found;
        QDirIterator it(m_home.path(), QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(m_home.path()).relativeFilePath(it.next());
        return found;
    }

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
};

// How long a test waits for a start to end or to say something: generous, since a start on a busy
// machine takes seconds, and a test that passes returns as soon as the condition holds.
inline constexpr int processWaitMs = 30000;

// Waits until the process's standard error, gathered into `seen`, holds `text`: a busy machine may
// take its time to start and to hand a message on.
inline bool waitForStandardError(QProcess &process, QString &seen, const QString &text, int timeoutMs = processWaitMs)
{
    return QTest::qWaitFor(
               [&] {
                   seen += QString::fromUtf8(process.readAllStandardError());
                   return seen.contains(text) || process.state() == QProcess::NotRunning;
               },
               timeoutMs)
           && seen.contains(text);
}

// Ends a running application the way the session does.
inline int terminate(QProcess &process)
{
    ::kill(pid_t(process.processId()), SIGTERM);
    if (!process.waitForFinished(processWaitMs))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}
