#include "SelfUpdaterLaunch.h"

#include "SelfUpdater.h"
#include "UpdaterLog.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTimer>
#include <cstdio>

namespace SelfUpdaterLaunch {
namespace {

// How often the started updater is looked for until it ended; only while an install is under way.
constexpr std::chrono::milliseconds exitPollInterval(250);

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
    QFile::remove(partial);
    if (!QFile::copy(request.updaterProgram, partial))
        return failed(QStringLiteral("%1 could not be copied to %2").arg(request.updaterProgram, partial));
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                       | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                       | QFileDevice::ExeOther);
    const QString digest = SelfUpdater::sha256OfFile(request.updaterProgram);
    if (digest.isEmpty() || SelfUpdater::sha256OfFile(partial) != digest) {
        QFile::remove(partial);
        return failed(QStringLiteral("the copy of the updater differs from %1").arg(request.updaterProgram));
    }
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(copy).constData()) != 0) {
        QFile::remove(partial);
        return failed(QStringLiteral("the copy of the updater could not be renamed to %1").arg(copy));
    }

    QSaveFile manifest(folder.filePath(SelfUpdater::manifestName));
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

QCoro::Task<> ended(qint64 updater)
{
    // Started detached, the updater is no child of this process: its exit is seen in /proc, where a
    // process that ended but is not yet reaped reads as state "Z".
    const QString stat = QStringLiteral("/proc/%1/stat").arg(updater);
    const auto running = [&stat] {
        QFile file(stat);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray fields = file.readAll();
        const qsizetype afterName = fields.lastIndexOf(')');
        return afterName >= 0 && fields.mid(afterName + 2, 1) != "Z";
    };
    while (updater > 0 && running()) {
        QTimer pause;
        pause.setSingleShot(true);
        pause.start(exitPollInterval);
        co_await qCoro(&pause, &QTimer::timeout);
    }
}

} // namespace SelfUpdaterLaunch
