#pragma once

#include "text/RawValueEnum.h"

#include <QHashFunctions>
#include <optional>

class Record;

// The kinds of local record that take part in sync. `break_` is the kind "break".
enum class SyncRecordKind { client, project, task, entry, break_, dayOff };

template <>
struct RawValues<SyncRecordKind> {
    static constexpr std::array cases{
        std::pair{SyncRecordKind::client, "client"}, std::pair{SyncRecordKind::project, "project"},
        std::pair{SyncRecordKind::task, "task"},     std::pair{SyncRecordKind::entry, "entry"},
        std::pair{SyncRecordKind::break_, "break"},  std::pair{SyncRecordKind::dayOff, "dayOff"},
    };
};

// The kind of a stored record; none for record types that never take part in sync.
std::optional<SyncRecordKind> syncRecordKind(const Record &record);
