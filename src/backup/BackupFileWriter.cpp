#include "BackupFileWriter.h"

#include "AutomaticBackupFileName.h"
#include "BackupPruning.h"
#include "Gzip.h"
#include "platform/AtomicFile.h"
#include "platform/FileAccessError.h"
#include "prefs/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <exception>
#include <memory>

namespace {

QString canonicalFolder(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

BackupFileWriter::BackupFileWriter(QObject *parent) : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("BackupFileWriter"));
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    m_thread.start(QThread::LowPriority);
}

BackupFileWriter::~BackupFileWriter()
{
    // Queued after every job handed over so far, so those still run before the thread stops.
    QMetaObject::invokeMethod(
        m_context, [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
    m_thread.wait();
    delete m_context;
}

template <typename T, typename Work>
QFuture<T> BackupFileWriter::submit(Work work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QMetaObject::invokeMethod(
        m_context,
        [promise, work]() mutable {
            try {
                if constexpr (std::is_void_v<T>)
                    work();
                else
                    promise->addResult(work());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        },
        Qt::QueuedConnection);
    return future;
}

bool BackupFileWriter::isRetired(const QString &folder) const
{
    return m_retiredDirectories.contains(canonicalFolder(folder));
}

QString BackupFileWriter::writeBackupFile(const QString &folder, const QString &fileName,
                                          const BackupIO::Backup &document)
{
    const QByteArray json = BackupIO::encoder().encode(document);
    if (!QDir().mkpath(folder))
        throw FileAccessError(folder, QStringLiteral("the folder cannot be created"));
    const QString path = QDir(folder).filePath(fileName);
    writeFileAtomically(path, Gzip::compress(json));
    return path;
}

QFuture<AutomaticBackupOutcome> BackupFileWriter::writeAutomaticBackups(QList<BackupJob> jobs, QString name,
                                                                        QDateTime date, std::optional<qint64> maxAge)
{
    return submit<AutomaticBackupOutcome>([this, jobs = std::move(jobs), name, date, maxAge] {
        AutomaticBackupOutcome outcome;
        const QString fileName = automaticBackupFileName(name, date, BackupIO::currentVersion);
        for (const BackupJob &job : jobs) {
            if (isRetired(job.folder))
                continue;
            ++outcome.attempted;
            try {
                writeBackupFile(job.folder, fileName, job.document);
            } catch (const std::exception &error) {
                // An AppError's what() is its log description.
                qCCritical(Log::io).noquote() << "Automatic backup failed:" << QString::fromUtf8(error.what());
                continue;
            }
            ++outcome.written;
            qCInfo(Log::io).noquote() << "Automatic backup written:" << fileName;
            pruneBackups(job.folder, date, maxAge);
        }
        return outcome;
    });
}

QFuture<std::optional<QString>> BackupFileWriter::writeSafetyBackup(QString profileFolder, BackupIO::Backup document,
                                                                    QString displayName, QDateTime now)
{
    return submit<std::optional<QString>>(
        [this, profileFolder, document = std::move(document), displayName, now]() -> std::optional<QString> {
            if (isRetired(profileFolder))
                return std::nullopt;
            const QString fileName =
                automaticBackupFileName(displayName + QStringLiteral(" (pre-restore)"), now, BackupIO::currentVersion);
            return writeBackupFile(QDir(profileFolder).filePath(QStringLiteral("Safety")), fileName, document);
        });
}

QFuture<void> BackupFileWriter::removeBackups(QString profileFolder, bool deleteFiles)
{
    return submit<void>([this, profileFolder, deleteFiles] {
        const QString folder = canonicalFolder(profileFolder);
        if (deleteFiles) {
            QDir dir(folder);
            if (dir.exists() && !dir.removeRecursively())
                throw FileAccessError(folder, QStringLiteral("the folder cannot be removed"));
        }
        m_retiredDirectories.insert(folder);
    });
}

QFuture<void> BackupFileWriter::reinstateBackups(QString profileFolder)
{
    return submit<void>([this, profileFolder] { m_retiredDirectories.remove(canonicalFolder(profileFolder)); });
}
