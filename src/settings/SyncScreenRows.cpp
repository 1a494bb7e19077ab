/*
 * Builds the display values of the sync screens from feature settings and the state of the sync
 * model. The row functions map an enum to text, symbol and tint, and SyncStatusRows::of takes a
 * snapshot that does not follow later changes, so a caller must build it again to see them.
 */
#include "SyncScreenRows.h"

#include "platform/LocalizedText.h"
#include "sync/SyncModel.h"
#include "sync/SyncProvider.h"
#include "time/DateFormatter.h"

SyncValueRow SyncValueRow::support(const QString &label, std::optional<SyncFeatureSupport> support)
{
    switch (support.value_or(SyncFeatureSupport::localOnly)) {
    case SyncFeatureSupport::bidirectional:
        return {label, localizedText(QStringLiteral("sync.support.bidirectional")),
                QStringLiteral("arrow.triangle.2.circlepath"), SyncTint::green};
    case SyncFeatureSupport::pullOnly:
        return {label, localizedText(QStringLiteral("sync.support.pull_only")), QStringLiteral("lock.fill"),
                SyncTint::secondary};
    case SyncFeatureSupport::localOnly:
        // Leaves the switch for the return below, which a missing value also reaches through
        // value_or.
        break;
    }
    return {label, localizedText(QStringLiteral("sync.support.local_only")), QStringLiteral("icloud.slash.fill"),
            SyncTint::secondary};
}

SyncValueRow SyncValueRow::permission(const QString &label, FeatureAccess access)
{
    // Any access other than readWrite falls through to the read-only row.
    if (access == FeatureAccess::readWrite)
        return {label, localizedText(QStringLiteral("sync.permission.allowed")),
                QStringLiteral("checkmark.circle.fill"), SyncTint::green};
    return {label, localizedText(QStringLiteral("sync.permission.read_only")), QStringLiteral("lock.fill"),
            SyncTint::secondary};
}

SyncStatusRows SyncStatusRows::of(const SyncModel &sync, bool showsNever)
{
    const SyncProvider &provider = sync.provider();
    SyncStatusRows rows;
    rows.state = provider.status();
    if (const auto last = provider.lastSyncedAt()) {
        // Static, so the formatter is built on the first call that has a date and reused
        // afterwards.
        static const DateFormatter abbreviated(QStringLiteral("MMM d, yyyy, HH:mm"), DateFormatter::Locale::user);
        rows.lastSynced = abbreviated.format(*last);
    } else if (showsNever) {
        rows.lastSynced = localizedText(QStringLiteral("common.never"));
    }
    rows.error = sync.coordinatorError() ? sync.coordinatorError() : sync.lastError();
    rows.isSyncing = provider.isSyncing();
    return rows;
}

QString syncNowTitle(bool isSyncing)
{
    return localizedText(isSyncing ? QStringLiteral("sync.status.syncing") : QStringLiteral("sync.action.now"));
}
