#pragma once

#include "core/BackupServing.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

// A backup service that records what it was asked. Its answers are set by the test; a restore
// holds until `releaseRestore` while `holdsRestore` is set, so the restoring state can be seen.
class RecordingBackupService final : public BackupServing
{
    Q_OBJECT

public:
    using BackupServing::BackupServing;

    std::optional<QString> backupsDirectoryValue;
    bool includesProjectsAndClients = true;
    QString fileName = QStringLiteral("Tickwell Backup.json");
    bool restoreAvailable = true;
    bool holdsRestore = false;
    BackupRestoreSummary summary;
    // The error the next restore throws, and whether it is one with its own text.
    std::optional<AppError> restoreError;
    bool restoreErrorOwnText = false;
    // The error `writeSafetyCopy` throws.
    std::optional<AppError> safetyCopyError;
    // Runs while a safety copy is written, as what the user or a sync pass does meanwhile.
    std::function<void()> whileCopying;
    std::optional<QString> newestBackup;
    // The error the search for the newest backup throws.
    std::optional<AppError> newestBackupError;

    QList<QDateTime> automaticRuns;
    QStringList exportedPaths;
    QList<QByteArray> restoredBytes;
    QStringList safetyCopies;
    int replacedCopies = 0;

    void start() override {}
    QCoro::Task<> runAutomaticBackups(QDateTime now) override;
    std::optional<QString> backupsDirectory() const override { return backupsDirectoryValue; }
    bool canIncludeProjectsAndClients() const override { return includesProjectsAndClients; }
    QString manualBackupFileName() const override { return fileName; }
    QCoro::Task<Outcome> exportBackup(QString path) override;
    bool exportRefused() override { return false; }
    bool isRestoreAvailable() const override { return restoreAvailable; }
    bool isRestoring() const override { return m_restoring; }
    qint64 restoresApplied() const override { return m_restoresApplied; }
    QCoro::Task<BackupRestoreSummary> restore(QByteArray fileBytes) override;
    QCoro::Task<std::optional<QString>> newestAutomaticBackup() override;
    bool restoreErrorHasOwnText(const AppError &) const override { return restoreErrorOwnText; }
    QCoro::Task<> writeSafetyCopy(QString label) override;
    // Recorded as a copy, and in `replacedCopies`.
    QCoro::Task<> replaceSafetyCopy(QString label) override;

    // Lets a held restore finish.
    void releaseRestore() { emit released(); }

signals:
    void released();

private:
    bool m_restoring = false;
    qint64 m_restoresApplied = 0;
};
