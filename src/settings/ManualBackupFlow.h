#pragma once

#include "core/BackupServing.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class AppModel;
class BackupFileChooser;

// The data tab's manual backup: exporting the active profile into a chosen file, and restoring a
// chosen backup after the user confirmed it, with the completion message. Failures are logged in
// "io" and become the model's pending error message. While "TICKWELL_RESTORE_FIXTURE_JSON" is set,
// its value is the restored document and no file is asked for. Main thread only; `changed` after
// every change of state.
class ManualBackupFlow : public QObject
{
    Q_OBJECT

public:
    ManualBackupFlow(AppModel &model, BackupServing &backups, BackupFileChooser &chooser, QObject *parent = nullptr);

    // Export: asks for the file, then writes the document there (the service reports its failure, and
    // refuses a profile of which no copy is made before any file is asked for).
    void exportBackup();

    // False while the provider is connected or a restore runs.
    bool canRestore() const;
    // Asks for the file (or takes the fixture) and reads it; the confirmation follows.
    void chooseRestore();
    // Where the file dialog opens: the active profile's backups folder once it exists, else the
    // backups folder once that exists, else the home folder.
    QString restoreStartFolder() const;
    // The chosen file's bytes while the confirmation is up.
    bool isConfirmingRestore() const { return m_pendingRestore.has_value(); }
    // The confirmation's question, naming the active profile, whose data the backup replaces, and
    // what the user added to its stand-in store, which goes with it.
    static QString restoreQuestion(const AppModel &model);
    void cancelRestore();
    // Restores the confirmed bytes; ends once the summary or the failure is set.
    QCoro::Task<> confirmRestore();
    // Restores the backup file at `path` without asking (the user chose it in an alert): the summary
    // becomes the model's pending notice, a failure its pending error, as in the tab.
    static QCoro::Task<> restoreFile(AppModel &model, BackupServing &backups, QString path);
    // The completion message while its alert is up.
    const std::optional<QString> &restoreSummary() const { return m_restoreSummary; }
    void dismissSummary();

    // "%1 entries and %2 projects were restored", by the counts (entries, then projects), then, when a
    // damaged store file was set aside, up to when the backup reaches and where that file is kept, and
    // that the goal and working days were not part of the backup.
    static QString summaryText(const BackupRestoreSummary &summary);
    // What a failed restore shows: the error's own text, or the general restore failure with it.
    static QString restoreFailureText(const AppError &error, bool hasOwnText);

signals:
    void changed();

private:
    QCoro::Task<> readChosenFile(QString path);
    void failRead(const QString &description);
    static void failRead(AppModel &model, const QString &description);
    // The service's restore; its failure is logged and becomes the model's pending error (none then).
    static QCoro::Task<std::optional<BackupRestoreSummary>> runRestore(AppModel &model, QPointer<BackupServing> backups,
                                                                       QByteArray bytes);

    AppModel &m_model;
    QPointer<BackupServing> m_backups;
    BackupFileChooser &m_chooser;
    std::optional<QByteArray> m_pendingRestore;
    std::optional<QString> m_restoreSummary;
    bool m_reading = false;
};
