/*
 * Puts a verified copy of the updater into its own folder, writes the manifest beside it, starts
 * the copy detached and can later wait for that process to end. The order in `launch` matters:
 * program and manifest are both in place before the process starts, as the manifest is not among
 * its arguments. The process id stored through `started` is what `ended` takes.
 */
#include "SelfUpdaterLaunch.h"

#include "SelfUpdater.h"
#include "UpdaterLog.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <sys/syscall.h>
#include <unistd.h>

namespace SelfUpdaterLaunch {
namespace {

// Logs the reason and hands it back, so a failing step reports and returns in one statement; the
// non-empty text tells the caller that nothing was started.
QString failed(const QString &what)
{
    UpdaterLog::text(QStringLiteral("The updater was not started: ") + what);
    return what;
}

} // namespace

QString launch(const Request &request, qint64 *started)
{
    const QDir folder(request.updaterFolder);
    if (!QDir().mkpath(request.updaterFolder))
        return failed(QStringLiteral("the folder %1 could not be made").arg(request.updaterFolder));

    const QString copy = folder.filePath(programName);
    const QString partial = copy + QStringLiteral(".new");
    // QFile::copy refuses an existing target, so a leftover partial file would make the next copy
    // fail.
    QFile::remove(partial);
    if (!QFile::copy(request.updaterProgram, partial))
        return failed(QStringLiteral("%1 could not be copied to %2").arg(request.updaterProgram, partial));
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                       | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                       | QFileDevice::ExeOther);
    const QString digest = SelfUpdater::sha256OfFile(request.updaterProgram);
    // An empty digest counts as a failure by itself, since two empty digests would compare equal.
    if (digest.isEmpty() || SelfUpdater::sha256OfFile(partial) != digest) {
        QFile::remove(partial);
        return failed(QStringLiteral("the copy of the updater differs from %1").arg(request.updaterProgram));
    }
    // std::rename replaces an earlier copy in one step, while QFile::rename refuses an existing
    // target.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(copy).constData()) != 0) {
        QFile::remove(partial);
        return failed(QStringLiteral("the copy of the updater could not be renamed to %1").arg(copy));
    }

    QSaveFile manifest(folder.filePath(SelfUpdater::manifestName));
    // QSaveFile writes to a temporary file until commit, so a failed write leaves an earlier
    // manifest untouched.
    if (!manifest.open(QIODevice::WriteOnly) || manifest.write(request.manifest.encoded()) < 0 || !manifest.commit())
        return failed(QStringLiteral("%1 could not be written: %2").arg(manifest.fileName(), manifest.errorString()));

    QProcess updater;
    updater.setProgram(copy);
    updater.setArguments({request.installFolder, request.offeredVersion, request.appName});
    updater.setWorkingDirectory(request.updaterFolder);
    updater.setStandardInputFile(QProcess::nullDevice());
    updater.setStandardOutputFile(folder.filePath(logName), QIODevice::Append);
    updater.setStandardErrorFile(folder.filePath(logName), QIODevice::Append);
    if (!updater.startDetached(started))
        return failed(QStringLiteral("%1 could not be started").arg(copy));
    UpdaterLog::text(QStringLiteral("The updater has been launched successfully!"));
    return {};
}

QCoro::Task<bool> ended(qint64 updater)
{
    // Started detached, the updater is no child of this process; a pidfd becomes readable once it
    // ended, so the event loop waits for it without polling.
    if (updater <= 0)
        co_return false;
    // A failure other than ESRCH, such as ENOSYS on a kernel without this call, gives false: the
    // end is unknown.
    const int pidfd = int(::syscall(SYS_pidfd_open, pid_t(updater), 0));
    // One gone already (ended, and reaped by the session) has ended like any other.
    if (pidfd < 0)
        co_return errno == ESRCH;
    QSocketNotifier exited(qintptr(pidfd), QSocketNotifier::Read);
    co_await qCoro(&exited, &QSocketNotifier::activated);
    ::close(pidfd);
    co_return true;
}

} // namespace SelfUpdaterLaunch
