#pragma once

#include <QDebug>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <csignal>

// A window manager (openbox) on the test's X display while the object lives: it frames windows
// with a title bar and borders, and takes part in focus changes as on a desktop.
class WindowManagerProcess
{
public:
    // How long it may take to start and frame a first window: a bound for a machine whose every
    // core is busy, reached only when it never comes.
    static constexpr int startTimeoutMs = 60000;

    WindowManagerProcess()
    {
        if (!startRunning(m_process, m_output))
            return;
        // It runs once it frames a window.
        QWidget probe;
        probe.resize(100, 100);
        probe.show();
        m_framing =
            QTest::qWaitFor(
                [&] {
                    return !probe.windowHandle()->frameMargins().isNull() || m_process.state() == QProcess::NotRunning;
                },
                startTimeoutMs)
            && m_process.state() == QProcess::Running;
        if (!m_framing) {
            m_output += m_process.readAll();
            qWarning().noquote()
                << (m_process.state() == QProcess::Running
                        ? QStringLiteral("openbox framed no window within %1 s").arg(startTimeoutMs / 1000)
                        : QStringLiteral("openbox ended before it framed a window"))
                       + saying(m_output);
        }
    }

    // Starts openbox in `process` and returns once it has started up, false when it never does (it
    // says why). openbox leaves an event it read while starting up queued until the next one comes:
    // a window mapped then can stay unframed as long as nothing else happens on the display. The
    // command it runs once started tells that windows are handled from then on. `output` keeps what
    // it printed, its messages among it.
    static bool startRunning(QProcess &process, QByteArray &output)
    {
        static const QByteArray started = QByteArrayLiteral("tickwell-openbox-started");
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                                  QStringLiteral("echo ") + QString::fromLatin1(started)});
        if (!process.waitForStarted(startTimeoutMs)) {
            qWarning().noquote() << "openbox did not start:" << process.errorString();
            return false;
        }
        const bool running = QTest::qWaitFor(
                                 [&] {
                                     output += process.readAll();
                                     return output.contains(started) || process.state() == QProcess::NotRunning;
                                 },
                                 startTimeoutMs)
                             && process.state() == QProcess::Running;
        if (!running)
            qWarning().noquote()
                << (process.state() == QProcess::Running
                        ? QStringLiteral("openbox did not start up within %1 s").arg(startTimeoutMs / 1000)
                        : QStringLiteral("openbox ended while it started up"))
                       + saying(output);
        return running;
    }

    ~WindowManagerProcess()
    {
        m_process.terminate();
        m_process.waitForFinished();
    }
    WindowManagerProcess(const WindowManagerProcess &) = delete;
    WindowManagerProcess &operator=(const WindowManagerProcess &) = delete;

    bool isFraming() const { return m_framing; }

    // Ends it at once, as a crash does, stopped or not: it cleans nothing up.
    void endAbruptly()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // Stops the window manager while it lives, as a busy machine keeps it from answering: requests
    // to map, focus or move windows wait meanwhile.
    class Pause
    {
    public:
        explicit Pause(const WindowManagerProcess &manager) : m_pid(manager.m_process.processId())
        {
            // Stopped inside one of its short server grabs, the window manager would keep every other
            // client, the test's own tools included, waiting until it runs again: it is stopped
            // again until the server still answers.
            for (int attempt = 0; m_pid > 0 && attempt < 20; ++attempt) {
                if (::kill(pid_t(m_pid), SIGSTOP) != 0)
                    return;
                if (serverAnswers()) {
                    m_paused = true;
                    return;
                }
                ::kill(pid_t(m_pid), SIGCONT);
                QTest::qWait(20);
            }
        }
        ~Pause()
        {
            if (m_paused)
                ::kill(pid_t(m_pid), SIGCONT);
        }
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;

        bool isPaused() const { return m_paused; }

    private:
        // A new client is served: nobody holds the server.
        static bool serverAnswers()
        {
            QProcess probe;
            probe.start(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")});
            if (probe.waitForFinished(3000))
                return probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
            probe.kill();
            probe.waitForFinished();
            return false;
        }

        qint64 m_pid;
        bool m_paused = false;
    };

private:
    static QString saying(const QByteArray &output)
    {
        return output.trimmed().isEmpty() ? QStringLiteral(", saying nothing")
                                          : QStringLiteral(", saying:\n") + QString::fromLocal8Bit(output.trimmed());
    }

    QProcess m_process;
    QByteArray m_output;
    bool m_framing = false;
};
