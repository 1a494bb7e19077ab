/*
 * Exports a backup and restores a chosen one in steps: the chooser gives a path, the file is read
 * on a worker thread, the bytes wait in m_pendingRestore until the user confirms or cancels, and
 * the service then restores them. The outcome is a summary kept here or an error message in the
 * model. The static restoreFile shares the reading, restoring and error steps but skips the
 * waiting one, and leaves its summary as a notice in the model. Callbacks and coroutines hold
 * guarded pointers, because the flow or the service may be gone when they continue.
 */
#include "ManualBackupFlow.h"

#include "BackupFileChooser.h"
#include "ProfileScope.h"
#include "core/AppModel.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "prefs/LaunchSwitches.h"
#include "prefs/Log.h"
#include "text/UuidText.h"
#include "time/DateFormatter.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QtConcurrent>
#include <utility>
#include <variant>

namespace {

// The whole file, or why it was not read. A file larger than any backup is refused unread.
std::variant<QByteArray, QString> readFile(const QString &path)
{
    // Runs on a worker thread, so it works from the path alone and touches neither the flow nor
    // the model.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    // A file of exactly the maximum size still passes. The message names the limit, not the size
    // of the file.
    if (file.size() > BackupServing::maximumDocumentSize)
        return localizedText(QStringLiteral("backup.error.file_too_large"),
                             {QLocale().formattedDataSize(BackupServing::maximumDocumentSize)});
    // readAll returns whatever it got before an error, so the error state has to be checked
    // afterwards, or a cut-off file would pass for a whole one.
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    // An empty file is a successful read: it gives an empty QByteArray, not a description.
    return bytes;
}

} // namespace

// The service is held by a QPointer and may go first; the model and the chooser are plain
// references and must outlive the flow.
ManualBackupFlow::ManualBackupFlow(AppModel &model, BackupServing &backups, BackupFileChooser &chooser, QObject *parent)
    : QObject(parent), m_model(model), m_backups(&backups), m_chooser(chooser)
{
    // canRestore depends on the service's restoring state, so a change there counts as a change of
    // this flow.
    connect(&backups, &BackupServing::restoringChanged, this, &ManualBackupFlow::changed);
}

void ManualBackupFlow::exportBackup()
{
    // A copy that cannot be made is refused before the user picks where it would go.
    if (!m_backups || m_backups->exportRefused())
        return;
    const QPointer<ManualBackupFlow> self(this);
    // The answer may come after the flow or the service is gone, so both are checked again.
    // Without a path nothing is written.
    m_chooser.chooseExportFile(m_backups->manualBackupFileName(), [self](const std::optional<QString> &path) {
        if (self && path && self->m_backups)
            self->m_backups->exportBackup(*path);
    });
}

bool ManualBackupFlow::canRestore() const
{
    // m_reading keeps a second file from being chosen while the first is still being read, a time
    // in which the service does not yet report a restore.
    return m_backups && m_backups->isRestoreAvailable() && !m_backups->isRestoring() && !m_reading;
}

void ManualBackupFlow::chooseRestore()
{
    if (!canRestore())
        return;
    // The fixture skips the chooser and the reading but still waits for the confirmation like a
    // chosen file.
    if (const auto fixture = restoreFixtureJSONPath(m_model.launch())) {
        m_pendingRestore = fixture->toUtf8();
        emit changed();
        return;
    }
    const QPointer<ManualBackupFlow> self(this);
    m_chooser.chooseRestoreFile(restoreStartFolder(), [self](const std::optional<QString> &path) {
        if (self && path)
            self->readChosenFile(*path);
    });
}

QString ManualBackupFlow::restoreStartFolder() const
{
    const auto backups = m_backups ? m_backups->backupsDirectory() : std::nullopt;
    if (!backups || !QFileInfo(*backups).isDir())
        return QDir::homePath();
    // The folders in there are named by profile ids, which tell the user nothing: the active
    // profile's own is the one a restore into it needs.
    const QString own = QDir(*backups).filePath(uuidUpper(m_model.activeProfileID()));
    // Backup folders carry the profile id in upper case. A plain file of that name does not count,
    // and the common backups folder is used instead.
    return QFileInfo(own).isDir() ? own : *backups;
}

QCoro::Task<> ManualBackupFlow::readChosenFile(QString path)
{
    // The task starts at once when called, so m_reading is set before the caller gets control back
    // and canRestore is already false by then.
    const QPointer<ManualBackupFlow> self(this);
    m_reading = true;
    emit changed();
    // The path is a by-value parameter and lives in the coroutine's frame, so it outlasts the
    // chooser's callback.
    auto read = co_await QtConcurrent::run(readFile, path);
    if (!self)
        co_return;
    m_reading = false;
    // The type held tells the outcome: a QString is the reason for a failure, a QByteArray the
    // content.
    if (const auto *description = std::get_if<QString>(&read)) {
        failRead(*description);
        emit changed();
        co_return;
    }
    // Holding a value, even an empty one, is what makes isConfirmingRestore true.
    m_pendingRestore = std::move(std::get<QByteArray>(read));
    emit changed();
}

void ManualBackupFlow::failRead(const QString &description)
{
    failRead(m_model, description);
}

// Needs no instance, so restoreFile can report an unreadable file with the same log line and
// message as the flow.
void ManualBackupFlow::failRead(AppModel &model, const QString &description)
{
    qCCritical(Log::io).noquote() << QStringLiteral("Couldn't read the chosen backup file: %1").arg(description);
    model.setErrorMessage(localizedText(QStringLiteral("settings.data.error.read"), {description}));
}

QString ManualBackupFlow::restoreQuestion(const AppModel &model)
{
    const QString question =
        localizedText(QStringLiteral("settings.data.restore.message"),
                      {ProfileScope::activeProfileName(model.profiles(), model.activeProfileID())});
    // The temporary store a profile runs on when its data file could not be opened is replaced too.
    const StandInWork work = model.standInWork().replacedByRestore();
    if (work.isEmpty())
        return question;
    return question + QLatin1Char(' ')
           + localizedText(QStringLiteral("settings.data.restore.standin_lost"), {work.description()});
}

void ManualBackupFlow::cancelRestore()
{
    if (!m_pendingRestore)
        return;
    m_pendingRestore.reset();
    emit changed();
}

QCoro::Task<> ManualBackupFlow::confirmRestore()
{
    if (!m_pendingRestore || !m_backups)
        co_return;
    // The bytes are taken out before the wait, which ends the confirmation at once and makes a
    // second call return early. After a failure nothing is left to retry, and the file has to be
    // chosen again.
    QByteArray bytes = std::move(*m_pendingRestore);
    m_pendingRestore.reset();
    emit changed();
    // The window may close while the restore runs; the model and the service stay.
    const QPointer<ManualBackupFlow> self(this);
    const auto summary = co_await runRestore(m_model, m_backups, std::move(bytes));
    // Without a summary, runRestore has already put the failure into the model. If the flow is
    // gone, the summary is dropped.
    if (!summary || !self)
        co_return;
    m_restoreSummary = summaryText(*summary);
    emit changed();
}

// Static, and given all it needs as parameters, so it can finish after the flow that started it is
// gone. The caller makes sure the service exists at the call.
QCoro::Task<std::optional<BackupRestoreSummary>>
ManualBackupFlow::runRestore(AppModel &model, QPointer<BackupServing> backups, QByteArray bytes)
{
    std::optional<QString> failure;
    BackupRestoreSummary summary;
    try {
        summary = co_await backups->restore(std::move(bytes));
    } catch (const AppError &error) {
        qCCritical(Log::io).noquote() << QStringLiteral("Backup restore failed: %1").arg(error.logDescription());
        // The service may have gone during the wait. The error then counts as having no text of
        // its own and gets the general one.
        failure = restoreFailureText(error, backups && backups->restoreErrorHasOwnText(error));
    }
    if (failure) {
        model.setErrorMessage(*failure);
        co_return std::nullopt;
    }
    co_return summary;
}

QCoro::Task<> ManualBackupFlow::restoreFile(AppModel &model, BackupServing &backups, QString path)
{
    // The service can disappear while the file is read, so the reference is not used again after
    // the wait. The model is used throughout and must outlive the task.
    const QPointer<BackupServing> service(&backups);
    auto read = co_await QtConcurrent::run(readFile, path);
    if (const auto *description = std::get_if<QString>(&read)) {
        failRead(model, *description);
        co_return;
    }
    if (!service)
        co_return;
    const auto summary = co_await runRestore(model, service, std::move(std::get<QByteArray>(read)));
    if (!summary)
        co_return;
    // The pending state is copied, changed and set back, so that only the notice is replaced and
    // whatever else is pending stays.
    AppModel::PendingState pending = model.pending();
    pending.notice =
        AppModel::Notice{localizedText(QStringLiteral("settings.data.restore.complete")), summaryText(*summary)};
    model.setPending(pending);
}

void ManualBackupFlow::dismissSummary()
{
    if (!m_restoreSummary)
        return;
    m_restoreSummary.reset();
    emit changed();
}

QString ManualBackupFlow::summaryText(const BackupRestoreSummary &summary)
{
    // Only a count of exactly 1 takes the singular. One entry and three projects give the key
    // ending in "summary.one_many"; zero counts as many.
    const QString entries = summary.entries == 1 ? QStringLiteral("one") : QStringLiteral("many");
    const QString projects = summary.projects == 1 ? QStringLiteral("one") : QStringLiteral("many");
    QStringList sentences{localizedText(QStringLiteral("settings.data.restore.summary.%1_%2").arg(entries, projects),
                                        {QLocale().toString(summary.entries), QLocale().toString(summary.projects)})};
    // What was entered after the backup was made may still be read from the damaged file. When the
    // file itself was empty or gone, from the store written out of its log, named with the log; from
    // the log, when it held a whole store that could not be written out; a log holding only some
    // changes is named as no place to read them.
    const auto [keptKey, keptSinceKey] =
        summary.damagedDataInLogAlone ? std::pair(QStringLiteral("settings.data.restore.damaged_log_kept"),
                                                  QStringLiteral("settings.data.restore.damaged_log_kept_since"))
        : summary.damagedLogNotWrittenOut
            ? std::pair(QStringLiteral("settings.data.restore.damaged_log_whole_kept"),
                        QStringLiteral("settings.data.restore.damaged_log_whole_kept_since"))
        : summary.damagedLogHeldPart ? std::pair(QStringLiteral("settings.data.restore.damaged_log_part_kept"),
                                                 QStringLiteral("settings.data.restore.damaged_log_part_kept_since"))
                                     : std::pair(QStringLiteral("settings.data.restore.damaged_kept"),
                                                 QStringLiteral("settings.data.restore.damaged_kept_since"));
    // mid stops at the end of the list, so fewer names do no harm, and an empty list leaves out
    // the whole sentence about damaged files. Two names are taken only when the data was in the
    // log alone.
    QStringList names = summary.damagedFilesKept.mid(0, summary.damagedDataInLogAlone ? 2 : 1);
    if (!names.isEmpty() && summary.damagedLogNotWrittenOut)
        names << *summary.damagedLogNotWrittenOut;
    // The "_since" texts take date and time ahead of the file names. With one kept file and a log
    // not written out the arguments are date, time, file, log; without a valid backup time they
    // are just file, log.
    if (!names.isEmpty() && summary.backupMadeAt.isValid())
        sentences << localizedText(keptSinceKey, QStringList{fullDateFormatter().format(summary.backupMadeAt),
                                                             shortTimeFormatter().format(summary.backupMadeAt)}
                                                     + names);
    else if (!names.isEmpty())
        sentences << localizedText(keptKey, names);
    // The sentences from here on do not depend on one another, so several can follow in this
    // order.
    if (summary.serverReadAgain)
        sentences << localizedText(QStringLiteral("settings.data.restore.server_read_again"));
    if (summary.notYetInFileAlone)
        sentences << localizedText(QStringLiteral("settings.data.restore.not_yet_in_file"), {appDisplayName()});
    if (summary.notYetOnDisk)
        sentences << localizedText(QStringLiteral("settings.data.restore.not_yet_on_disk"), {*summary.notYetOnDisk});
    // The goal and the working days live in the profile's settings, which no backup holds.
    if (!summary.settingsCarried)
        sentences << localizedText(QStringLiteral("settings.data.restore.settings_not_restored"));
    return sentences.join(QLatin1Char(' '));
}

QString ManualBackupFlow::restoreFailureText(const AppError &error, bool hasOwnText)
{
    // Such a text stands alone; wrapping it in the general message would say the failure twice.
    if (hasOwnText)
        return error.localizedDescription();
    return localizedText(QStringLiteral("settings.data.error.restore"), {error.localizedDescription()});
}
