#pragma once

#include "text/RawValueEnum.h"

#include <QString>

// How long automatic backups are kept. Months and years are fixed numbers of days.
enum class BackupRetention { week, twoWeeks, month, threeMonths, sixMonths, year, unlimited };

template <>
struct RawValues<BackupRetention> {
    static constexpr std::array cases{
        std::pair{BackupRetention::week, "week"},           std::pair{BackupRetention::twoWeeks, "twoWeeks"},
        std::pair{BackupRetention::month, "month"},         std::pair{BackupRetention::threeMonths, "threeMonths"},
        std::pair{BackupRetention::sixMonths, "sixMonths"}, std::pair{BackupRetention::year, "year"},
        std::pair{BackupRetention::unlimited, "unlimited"},
    };
};

// The maximum age in seconds; none for unlimited.
std::optional<qint64> backupRetentionMaxAge(BackupRetention retention);
QString backupRetentionLabelKey(BackupRetention retention);
// An absent stored value, or one that matches no case exactly, means week.
BackupRetention backupRetentionFromStored(const std::optional<QString> &raw);
