#pragma once

#include "Outcome.h"
#include "platform/AppError.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// What a successful restore left in the active profile's store.
struct BackupRestoreSummary {
    qint64 clients = 0;
    qint64 projects = 0;
    qint64 entries = 0;
    // The damaged store files a restore set aside, under their new names, when it made a new store
    // in their place; none when they held nothing.
    QStringList damagedFilesKept = {};
    // When the restored backup was made: what was entered later is not in it.
    QDateTime backupMadeAt = {};
    // Whether the next sync reads the own server's data again over the restored records.
    bool serverReadAgain = false;
    // The restored data are saved, but still partly in the store's log beside its file, which the
    // next checkpoint or the quit writes into the file.
    bool notYetInFileAlone = false;
    // The restored data are saved, but the disk refused to flush them: why, in the user's words.
    std::optional<QString> notYetOnDisk = std::nullopt;
    // The profile's goal and working days, which no backup holds, went over from the damaged file's
    // stand-in into the new store: as last read for the profile, not defaults made for want of them.
    bool settingsCarried = false;
    // The damaged file was empty or gone beside its write-ahead log, which held a whole store: the
    // first file kept is that store, written out of the log, and the second the log.
    bool damagedDataInLogAlone = false;
    // The damaged file was empty or gone beside its write-ahead log, which held only some of its
    // changes and is no store alone: the first file kept is that log.
    bool damagedLogHeldPart = false;
    // The damaged file was empty or gone beside its write-ahead log, which held a whole store that
    // could not be written out as one: why, in the user's words. The first file kept is that log,
    // which holds the data whole.
    std::optional<QString> damagedLogNotWrittenOut = {};

    bool operator==(const BackupRestoreSummary &) const = default;
};

// The backups as the model, the shell and the data settings reach them: automatic backups of every
// profile, the manual export of the active one and the restore into it. Main thread only.
class BackupServing : public QObject
{
    Q_OBJECT

public:
    // The most a backup document may hold, unpacked; a larger file cannot be one and is not read.
    static constexpr qsizetype maximumDocumentSize = qsizetype(512) * 1024 * 1024;

    using QObject::QObject;
    ~BackupServing() override = default;

    // Checks at once whether a backup is due, then every few minutes. Once; nothing under the test
    // runner or with in-memory stores.
    virtual void start() = 0;
    // Backs up every profile whose store exists, as of `now` (the "Back up now" action). The documents
    // are built before it returns; the task ends once the outcome is recorded in the preferences.
    virtual QCoro::Task<> runAutomaticBackups(QDateTime now) = 0;
    // "<data folder>/Backups"; none with in-memory stores.
    virtual std::optional<QString> backupsDirectory() const = 0;

    // Whether a backup of the active profile carries its clients and projects.
    virtual bool canIncludeProjectsAndClients() const = 0;
    // The file name the export proposes.
    virtual QString manualBackupFileName() const = 0;
    // Writes the active profile as plain JSON, replacing the file at once; the document is built
    // here, encoded and written on the backup writer. A failure is logged and becomes the model's
    // pending error.
    virtual QCoro::Task<Outcome> exportBackup(QString path) = 0;
    // Whether no export of the active profile can be made at all (its store stands in for a file that
    // could not be read), asked before the file is: the refusal is logged and becomes the model's
    // pending error, as a failed export's does.
    virtual bool exportRefused() = 0;

    // False while the active provider is connected: its server would overwrite what is restored.
    virtual bool isRestoreAvailable() const = 0;
    virtual bool isRestoring() const = 0;
    // How many restores have put their data in since the service began: a save while one runs may be
    // the user's, and a restore that gives up puts nothing in.
    virtual qint64 restoresApplied() const = 0;
    // Replaces the active profile's data with the backup's (plain or gzip, current or legacy
    // version) after a safety copy of the current data. All or nothing: any error leaves the store
    // as it was. A store standing in for a damaged file is not restored into: a new store takes the
    // damaged file's place, which is kept under another name. Throws AppError.
    virtual QCoro::Task<BackupRestoreSummary> restore(QByteArray fileBytes) = 0;
    // The active profile's newest automatic backup file that reads whole into a document holding
    // records; none when none does (or with in-memory stores). The one a profile whose data could not
    // be opened is offered: backups made while it was empty, or cut short, never stand in the way of
    // its data, nor are offered to restore nothing. Files are read on the backup writer.
    virtual QCoro::Task<std::optional<QString>> newestAutomaticBackup() = 0;
    // Whether an error `restore` threw is shown as it is (a document of another format or version, a
    // failed save); any other is shown inside the general restore failure.
    virtual bool restoreErrorHasOwnText(const AppError &error) const = 0;

    // Writes a copy of the active profile's data into "<its backup folder>/Safety", never pruned, its
    // file name carrying `label` ("pre-disconnect"); nothing with in-memory stores. Throws an AppError
    // naming the folder when the copy cannot be written, and one saying why while the store stands in
    // for a file that could not be opened (the wipe that follows would take that file).
    virtual QCoro::Task<> writeSafetyCopy(QString label) = 0;
    // Writes a safety copy as writeSafetyCopy does, then removes the one written last, which this one
    // replaces (it missed a save); a failed write removes nothing.
    virtual QCoro::Task<> replaceSafetyCopy(QString label) = 0;

signals:
    void restoringChanged();
};
