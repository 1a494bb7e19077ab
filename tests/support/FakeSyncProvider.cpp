/*
 * Logs record changes and deletions for tests to inspect.
 */
#include "FakeSyncProvider.h"

#include "platform/AppError.h"

FakeSyncProvider::FakeSyncProvider(SyncProviderKind kind, QObject *parent) : SyncProvider(parent), kindValue(kind) {}

void FakeSyncProvider::recordChange(const QSet<SyncRecordReference> &references)
{
    // Logged before the possible throw, so a failed change shows in `calls` but leaves
    // `recordedChanges` as it was; the following call succeeds.
    calls << QStringLiteral("recordChange");
    if (failNextRecordChange) {
        const QString description = *failNextRecordChange;
        failNextRecordChange.reset();
        throw AppError::internal(description);
    }
    recordedChanges << references;
}

void FakeSyncProvider::recordDeletion(const SyncRecordReference &reference)
{
    calls << QStringLiteral("recordDeletion");
    recordedDeletions << reference;
}
