#pragma once

#include "text/RawValueEnum.h"

// The kind of record a Harvest link ties to its counterpart.
enum class HarvestRecordKind { client, project, task, entry };

template <>
struct RawValues<HarvestRecordKind> {
    static constexpr std::array cases{
        std::pair{HarvestRecordKind::client, "client"},
        std::pair{HarvestRecordKind::project, "project"},
        std::pair{HarvestRecordKind::task, "task"},
        std::pair{HarvestRecordKind::entry, "entry"},
    };
};
