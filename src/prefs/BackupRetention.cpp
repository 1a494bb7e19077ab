/*
 * Turns a retention choice into an age limit in seconds and into a label key, and reads the choice
 * back from its stored string. A new enumerator needs a case in both switches and a row in the
 * header's table.
 */
#include "BackupRetention.h"

#include "platform/LocalizedText.h"

namespace {
// Seconds in a day, 24 * 60 * 60. The 64-bit type carries over into the products below.
constexpr qint64 day = 86400;
}

std::optional<qint64> backupRetentionMaxAge(BackupRetention retention)
{
    switch (retention) {
    case BackupRetention::week:
        return 7 * day;
    case BackupRetention::twoWeeks:
        return 14 * day;
    case BackupRetention::month:
        // A month counts as 30 days, so 30 * 86400 = 2592000 seconds, whatever the calendar says.
        return 30 * day;
    case BackupRetention::threeMonths:
        return 90 * day;
    case BackupRetention::sixMonths:
        return 180 * day;
    case BackupRetention::year:
        return 365 * day;
    case BackupRetention::unlimited:
        // Callers must take none as "no age limit", not as an age of zero.
        return std::nullopt;
    }
    Q_UNREACHABLE();
}

QString backupRetentionLabelKey(BackupRetention retention)
{
    switch (retention) {
    case BackupRetention::week:
        return textKey("backup.retention.7_days");
    case BackupRetention::twoWeeks:
        return textKey("backup.retention.14_days");
    case BackupRetention::month:
        return textKey("backup.retention.1_month");
    case BackupRetention::threeMonths:
        return textKey("backup.retention.3_months");
    case BackupRetention::sixMonths:
        return textKey("backup.retention.6_months");
    case BackupRetention::year:
        return textKey("backup.retention.1_year");
    case BackupRetention::unlimited:
        return textKey("backup.retention.unlimited");
    }
    Q_UNREACHABLE();
}

BackupRetention backupRetentionFromStored(const std::optional<QString> &raw)
{
    if (!raw)
        return BackupRetention::week;
    // An unknown string gives the shortest limit, seven days, and not unlimited.
    return enumFromRaw<BackupRetention>(*raw).value_or(BackupRetention::week);
}
