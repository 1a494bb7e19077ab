/*
 * Maps each backup interval to its length in seconds and to the key of its label, and turns a
 * stored string back into an interval. Neither switch has a default, so a new enumerator needs a
 * case in both, plus a row in the header's table to be readable from storage.
 */
#include "BackupInterval.h"

#include "platform/LocalizedText.h"

qint64 backupIntervalSeconds(BackupInterval interval)
{
    switch (interval) {
    case BackupInterval::every15Minutes:
        return 900;
    case BackupInterval::every30Minutes:
        return 1800;
    case BackupInterval::hourly:
        return 3600;
    case BackupInterval::every3Hours:
        return 10800;
    case BackupInterval::every6Hours:
        return 21600;
    case BackupInterval::every12Hours:
        return 43200;
    case BackupInterval::daily:
        return 86400;
    }
    // Not a fallback: a value outside the cases above, such as one made by a cast, is undefined
    // behaviour here.
    Q_UNREACHABLE();
}

QString backupIntervalLabelKey(BackupInterval interval)
{
    switch (interval) {
    case BackupInterval::every15Minutes:
        return textKey("backup.interval.15_minutes");
    case BackupInterval::every30Minutes:
        return textKey("backup.interval.30_minutes");
    case BackupInterval::hourly:
        return textKey("backup.interval.hourly");
    case BackupInterval::every3Hours:
        return textKey("backup.interval.3_hours");
    case BackupInterval::every6Hours:
        return textKey("backup.interval.6_hours");
    case BackupInterval::every12Hours:
        return textKey("backup.interval.12_hours");
    case BackupInterval::daily:
        return textKey("backup.interval.daily");
    }
    Q_UNREACHABLE();
}

BackupInterval backupIntervalFromStored(const std::optional<QString> &raw)
{
    if (!raw)
        return BackupInterval::daily;
    // The match is against the strings in RawValues, so "hourly" gives hourly, while "Hourly"
    // gives daily.
    return enumFromRaw<BackupInterval>(*raw).value_or(BackupInterval::daily);
}
