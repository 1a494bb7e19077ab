#pragma once

#include "text/RawValueEnum.h"

#include <QString>

// How often automatic backups are due, in the order the settings offer them.
enum class BackupInterval { every15Minutes, every30Minutes, hourly, every3Hours, every6Hours, every12Hours, daily };

template <>
struct RawValues<BackupInterval> {
    static constexpr std::array cases{
        std::pair{BackupInterval::every15Minutes, "every15Minutes"},
        std::pair{BackupInterval::every30Minutes, "every30Minutes"},
        std::pair{BackupInterval::hourly, "hourly"},
        std::pair{BackupInterval::every3Hours, "every3Hours"},
        std::pair{BackupInterval::every6Hours, "every6Hours"},
        std::pair{BackupInterval::every12Hours, "every12Hours"},
        std::pair{BackupInterval::daily, "daily"},
    };
};

qint64 backupIntervalSeconds(BackupInterval interval);
QString backupIntervalLabelKey(BackupInterval interval);
// An absent stored value, or one that matches no case exactly, means daily.
BackupInterval backupIntervalFromStored(const std::optional<QString> &raw);
