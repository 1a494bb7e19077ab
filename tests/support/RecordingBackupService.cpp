/*
 * Answers from fields the test sets and notes the calls; a set error is thrown on each call until
 * the test clears it.
 */
#include "RecordingBackupService.h"

#include <QCoroSignal>

QCoro::Task<> RecordingBackupService::runAutomaticBackups(QDateTime now)
{
    automaticRuns << now;
    co_return;
}

QCoro::Task<Outcome> RecordingBackupService::exportBackup(QString path)
{
    exportedPaths << path;
    co_return Outcome::done();
}

QCoro::Task<BackupRestoreSummary> RecordingBackupService::restore(QByteArray fileBytes)
{
    restoredBytes << fileBytes;
    m_restoring = true;
    emit restoringChanged();
    // Only a release emitted after this wait has begun ends it.
    if (holdsRestore)
        co_await qCoro(this, &RecordingBackupService::released);
    m_restoring = false;
    emit restoringChanged();
    // Thrown after the restoring state has ended, so a failed restore is not counted as applied.
    if (restoreError)
        throw *restoreError;
    ++m_restoresApplied;
    co_return summary;
}

QCoro::Task<std::optional<QString>> RecordingBackupService::newestAutomaticBackup()
{
    if (newestBackupError)
        throw *newestBackupError;
    co_return newestBackup;
}

QCoro::Task<> RecordingBackupService::writeSafetyCopy(QString label)
{
    if (safetyCopyError)
        throw *safetyCopyError;
    if (whileCopying)
        whileCopying();
    // Noted last, so a failed copy leaves no label.
    safetyCopies << label;
    co_return;
}

QCoro::Task<> RecordingBackupService::replaceSafetyCopy(QString label)
{
    co_await writeSafetyCopy(label);
    ++replacedCopies;
}
