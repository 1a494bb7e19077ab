/*
 * Finds processes by the path of their executable under /proc and asks them to quit.
 * quitApplications() signals the set it finds first, then scans afresh on each round, so a process
 * that starts meanwhile is waited for but gets no signal.
 */
#include "LaunchControl.h"

#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <csignal>
#include <unistd.h>

namespace LaunchControl {

QList<pid_t> runningApplications(const QString &installFolder)
{
    QList<pid_t> found;
    // Links are resolved because the exe link in /proc names the real path. A folder that does not
    // exist gives an empty path and so no matches.
    const QString root = QFileInfo(installFolder).canonicalFilePath();
    if (root.isEmpty())
        return found;
    // The closing slash keeps /opt/app from matching /opt/app2/bin/run.
    const QString prefix = root + QLatin1Char('/');
    const uid_t user = ::getuid();
    const pid_t self = ::getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const pid_t pid = pid_t(entry.toInt(&numeric));
        if (!numeric || pid == self)
            continue;
        const QFileInfo process(QStringLiteral("/proc/") + entry);
        if (process.ownerId() != user)
            continue;
        // A replaced executable reads "<path> (deleted)"; it still ran from this folder.
        QString executable = QFileInfo(process.filePath() + QStringLiteral("/exe")).symLinkTarget();
        executable.remove(QStringLiteral(" (deleted)"));
        if (executable.startsWith(prefix))
            found << pid;
    }
    return found;
}

QCoro::Task<bool> quitApplications(const QString &installFolder, std::chrono::milliseconds timeout,
                                   std::chrono::milliseconds pollInterval)
{
    for (const pid_t pid : runningApplications(installFolder))
        ::kill(pid, SIGTERM);
    const auto interval = std::max(pollInterval, std::chrono::milliseconds(50));
    const QDeadlineTimer deadline(timeout);
    while (!deadline.hasExpired()) {
        if (runningApplications(installFolder).isEmpty())
            co_return true;
        QTimer pause;
        pause.setSingleShot(true);
        pause.start(interval);
        // Awaiting the timer leaves the event loop running during the pause.
        co_await qCoro(&pause, &QTimer::timeout);
    }
    // One last scan counts a process that quit during the final pause, and gives the answer for a
    // timeout of zero.
    co_return runningApplications(installFolder).isEmpty();
}

} // namespace LaunchControl
