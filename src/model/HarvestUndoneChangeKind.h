#pragma once

#include "text/RawValueEnum.h"

// A local change Harvest undid because it had locked the entry: an edit that gave way to Harvest's
// version, or a deletion after which the entry came back. Or an entry sent twice whose two copies
// Harvest closed, so it stays doubled.
enum class HarvestUndoneChangeKind { editReplaced, deletionUndone, doubled };

template <>
struct RawValues<HarvestUndoneChangeKind> {
    static constexpr std::array cases{
        std::pair{HarvestUndoneChangeKind::editReplaced, "editReplaced"},
        std::pair{HarvestUndoneChangeKind::deletionUndone, "deletionUndone"},
        std::pair{HarvestUndoneChangeKind::doubled, "doubled"},
    };
};
