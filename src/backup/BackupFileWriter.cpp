/*
 * Carries out backup file work on one background thread. The public operations pack their
 * arguments into a closure and pass it to submit(), which queues it on an object living on that
 * thread and returns a future for the result or the exception. Since queued closures run one after
 * another, the set of retired folders and the two caches of checked files need no lock, but must
 * be used only from inside such a closure. Profile folders go through insideDataFolder() first,
 * and its cleaned result is what the retired set is keyed by.
 */
#include "BackupFileWriter.h"

#include "AutomaticBackupFileName.h"
#include "BackupDocumentBuilder.h"
#include "BackupDocumentReader.h"
#include "BackupPruning.h"
#include "Gzip.h"
#include "platform/AtomicFile.h"
#include "platform/store/StoreContainer.h"
#include "prefs/Log.h"
#include "text/UuidText.h"

#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <exception>
#include <memory>

QString profileLogName(const QUuid &profileID, const QString &profileName)
{
    // The two-argument arg() fills both places in one pass, so a profile name that itself contains
    // "%2" is printed as it is.
    return QStringLiteral("profile \"%1\" %2").arg(profileName, uuidUpper(profileID));
}

namespace {

// An empty string counts as relative and gives none. Cleaning works on the text alone, so the
// folder need not exist: "/data/a/../b/" becomes "/data/b".
std::optional<QString> cleanAbsolute(const std::optional<QString> &folder)
{
    if (!folder || QDir::isRelativePath(*folder))
        return std::nullopt;
    return QDir::cleanPath(*folder);
}

} // namespace

BackupFileWriter::BackupFileWriter(std::optional<QString> dataFolder, QObject *parent)
    : QObject(parent), m_dataFolder(cleanAbsolute(dataFolder))
{
    m_thread.setObjectName(QStringLiteral("BackupFileWriter"));
    // Created without a parent, because Qt does not move an object that has one to another thread.
    // The destructor therefore has to delete it.
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    m_thread.start(QThread::LowPriority);
}

// Must not run on the worker thread, which would then wait for itself. The empty job is skipped
// when the thread is not running, as nothing would complete its future and the wait would not end.
BackupFileWriter::~BackupFileWriter()
{
    // Every job handed over so far runs first; only then is the thread told to stop, from here. A
    // stop queued to the thread instead could end it, and free its event dispatcher, while this
    // thread was still inside the post, about to wake that dispatcher.
    if (m_thread.isRunning())
        submit<void>([] {}).waitForFinished();
    m_thread.quit();
    m_thread.wait();
    // Deleted only after wait(), when its thread has ended and no event can be in delivery to it.
    delete m_context;
}

template <typename T, typename Work>
QFuture<T> BackupFileWriter::submit(Work work)
{
    // A QPromise can be moved but not copied. Holding it through a shared pointer keeps the
    // closure copyable and the promise alive until the job has run.
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QMetaObject::invokeMethod(
        m_context,
        [promise, work]() mutable {
            // An exception must not escape into the thread's event loop. It is stored in the
            // promise instead and thrown again where the caller asks the future for its result.
            try {
                if constexpr (std::is_void_v<T>)
                    work();
                else
                    promise->addResult(work());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            // Needed after success and failure alike: a promise destroyed unfinished would cancel
            // its future.
            promise->finish();
        },
        Qt::QueuedConnection);
    return future;
}

std::optional<QString> BackupFileWriter::insideDataFolder(const QString &folder) const
{
    const auto clean = cleanAbsolute(folder);
    if (!clean || !m_dataFolder)
        return std::nullopt;
    // The closing slash keeps siblings out: with the data folder "/home/a/data", "/home/a/data2"
    // does not start with "/home/a/data/", and neither does the data folder itself. If the data
    // folder is "/", the slash is already there, and the size comparison below is what refuses "/"
    // itself.
    const QString prefix = m_dataFolder->endsWith(u'/') ? *m_dataFolder : *m_dataFolder + u'/';
    if (!clean->startsWith(prefix) || clean->size() == prefix.size())
        return std::nullopt;
    return clean;
}

// Only builds the error; the callers throw it. It also covers the case of having no data folder at
// all.
FileAccessError BackupFileWriter::refused(const QString &folder)
{
    return FileAccessError(folder, QStringLiteral("not a folder inside the application's data folder"));
}

// Expects the result of insideDataFolder(). The lookup compares text, so another spelling of the
// same folder would not be found.
bool BackupFileWriter::isRetired(const QString &cleanFolder) const
{
    return m_retiredDirectories.contains(cleanFolder);
}

QString BackupFileWriter::writeBackupFile(const QString &folder, const QString &fileName,
                                          const BackupIO::Backup &document)
{
    // Encoding comes before the folder is created, so a document that fails to encode leaves
    // nothing on the disk.
    const QByteArray json = BackupIO::encoder().encode(document);
    if (!QDir().mkpath(folder))
        throw FileAccessError(folder, QStringLiteral("the folder cannot be created"));
    const QString path = QDir(folder).filePath(fileName);
    writeFileAtomically(path, Gzip::compress(json));
    return path;
}

namespace {

// The mark by which the caches tell whether a file has changed. A file that is gone gives size 0
// and an invalid time, so it no longer matches what was remembered.
std::pair<qint64, QDateTime> sizeAndTime(const QString &path)
{
    const QFileInfo info(path);
    return {info.size(), info.lastModified()};
}

} // namespace

// Only a good result is remembered. A file that failed the check is read again next time, and one
// whose size or time has changed is checked afresh and its entry replaced.
bool BackupFileWriter::isCompleteFile(const QString &path)
{
    const auto known = m_completeFiles.constFind(path);
    if (known != m_completeFiles.cend() && *known == sizeAndTime(path))
        return true;
    if (!isCompleteBackupFile(path))
        return false;
    rememberComplete(path);
    return true;
}

// Call this only for a file just written or just checked, since isCompleteFile() will believe the
// entry without opening the file.
void BackupFileWriter::rememberComplete(const QString &path)
{
    m_completeFiles.insert(path, sizeAndTime(path));
}

// Works like isCompleteFile(), with a cache of its own, because a complete file may still hold no
// records.
bool BackupFileWriter::holdsRecords(const QString &path)
{
    const auto known = m_filesWithRecords.constFind(path);
    if (known != m_filesWithRecords.cend() && *known == sizeAndTime(path))
        return true;
    if (!backupFileHoldsRecords(path))
        return false;
    m_filesWithRecords.insert(path, sizeAndTime(path));
    return true;
}

QFuture<AutomaticBackupOutcome> BackupFileWriter::writeAutomaticBackups(QList<BackupJob> jobs, QString name,
                                                                        QDateTime date, std::optional<qint64> maxAge)
{
    return submit<AutomaticBackupOutcome>([this, jobs = std::move(jobs), name, date, maxAge] {
        AutomaticBackupOutcome outcome;
        // One name serves the whole run; the files are kept apart by their jobs' folders.
        const QString fileName = automaticBackupFileName(name, date, BackupIO::currentVersion);
        for (const BackupJob &job : jobs) {
            const auto folder = insideDataFolder(job.folder);
            // Skipped before counting, so attempted equals written plus failed. With three jobs,
            // one retired and one failing, the outcome is attempted 2, written 1 and one failed
            // id. A refused folder is not skipped: it goes on to fail below.
            if (folder && isRetired(*folder))
                continue;
            ++outcome.attempted;
            try {
                // Thrown inside the try, so a refused folder is logged and counted just like a
                // failed write.
                if (!folder)
                    throw refused(job.folder);
                const QString written = writeBackupFile(*folder, fileName, job.document);
                // Entering the new file in the caches here spares the pruning below from reading
                // it back. Whether it holds records is asked of the document still in memory.
                rememberComplete(written);
                if (backupHoldsRecords(job.document))
                    m_filesWithRecords.insert(written, sizeAndTime(written));
            } catch (const std::exception &error) {
                // An AppError's what() is its log description.
                qCCritical(Log::io).noquote()
                    << QStringLiteral("Automatic backup failed: %1 (%2)")
                           .arg(QString::fromUtf8(error.what()), profileLogName(job.profileID, job.profileName));
                outcome.failedProfileIDs.append(job.profileID);
                continue;
            }
            ++outcome.written;
            qCInfo(Log::io).noquote() << "Automatic backup written:" << fileName;
            // Reached only after a successful write, so a job that fails leaves the older backups
            // of its folder alone. Both checks go through the caches.
            pruneBackups(
                *folder, date, maxAge, [this](const QString &path) { return isCompleteFile(path); },
                [this](const QString &path) { return holdsRecords(path); });
        }
        return outcome;
    });
}

QFuture<std::optional<QString>> BackupFileWriter::writeSafetyBackup(QString profileFolder, BackupIO::Backup document,
                                                                    QString displayName, QDateTime now, QString label)
{
    return submit<std::optional<QString>>(
        [this, profileFolder, document = std::move(document), displayName, now, label]() -> std::optional<QString> {
            const auto folder = insideDataFolder(profileFolder);
            if (!folder)
                throw refused(profileFolder);
            // Asked about the profile folder, not its "Safety" subfolder, since profile folders
            // are what the set holds. A refused folder is an error, a retired one merely gives
            // none.
            if (isRetired(*folder))
                return std::nullopt;
            // For the display name "Work" and the label "pre-restore", the name passed on is "Work
            // (pre-restore)".
            const QString fileName =
                automaticBackupFileName(displayName + QStringLiteral(" (") + label + QLatin1Char(')'), now, BackupIO::currentVersion);
            return writeBackupFile(QDir(*folder).filePath(QStringLiteral("Safety")), fileName, document);
        });
}

QFuture<void> BackupFileWriter::removeBackups(QString profileFolder, bool deleteFiles)
{
    return submit<void>([this, profileFolder, deleteFiles] {
        const auto folder = insideDataFolder(profileFolder);
        if (!folder)
            throw refused(profileFolder);
        if (deleteFiles) {
            QDir dir(*folder);
            if (dir.exists() && !dir.removeRecursively())
                throw FileAccessError(*folder, QStringLiteral("the folder cannot be removed"));
        }
        // Comes last, so a removal that throws leaves the folder in use. Jobs queued earlier have
        // already run by now, and later ones find the folder retired.
        m_retiredDirectories.insert(*folder);
    });
}

QFuture<void> BackupFileWriter::reinstateBackups(QString profileFolder)
{
    return submit<void>([this, profileFolder] {
        const auto folder = insideDataFolder(profileFolder);
        if (!folder)
            throw refused(profileFolder);
        // Removing a folder that was not retired changes nothing. Files already deleted do not
        // come back.
        m_retiredDirectories.remove(*folder);
    });
}

QFuture<void> BackupFileWriter::exportBackup(QString path, BackupIO::Backup document)
{
    return submit<void>([path = std::move(path), document = std::move(document)] {
        writeFileAtomically(path, BackupIO::encoder().encode(document));
    });
}

QFuture<BackupIO::Backup> BackupFileWriter::readStoreDocument(StoreSchema schema, QString storePath,
                                                              bool includesProjectsAndClients)
{
    return submit<BackupIO::Backup>([schema = std::move(schema), storePath, includesProjectsAndClients] {
        // A local of the job, so the store is opened and closed on this thread, also when building
        // the document throws.
        StoreContainer container(schema, storePath, StoreContainer::Access::readExisting);
        return makeBackup(container.mainContext(), includesProjectsAndClients);
    });
}

QFuture<std::optional<QString>> BackupFileWriter::newestBackupHoldingRecords(QString profileFolder)
{
    return submit<std::optional<QString>>([this, profileFolder]() -> std::optional<QString> {
        const auto folder = insideDataFolder(profileFolder);
        // The leading :: is needed, because the member function of the same name hides the free
        // one. A refused folder gives none here, not an error as in the operations that write.
        return folder ? ::newestBackupHoldingRecords(*folder) : std::nullopt;
    });
}

QFuture<BackupIO::Backup> BackupFileWriter::readBackup(QByteArray fileBytes)
{
    return submit<BackupIO::Backup>(
        [fileBytes = std::move(fileBytes)] { return BackupDocumentReader::read(fileBytes); });
}
