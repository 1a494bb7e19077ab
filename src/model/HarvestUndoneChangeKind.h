#pragma once

#include "text/RawValueEnum.h"

// A local change Harvest undid because it had locked the entry: an edit that gave way to Harvest's
// version, or a deletion after which the entry came back. Or an entry sent twice whose two copies
// Harvest closed, so it stays doubled; or one of whose copies Harvest closed, so an edit made on the
// open copy, which went, gave way to the closed one.
enum class HarvestUndoneChangeKind { editReplaced, deletionUndone, doubled, editReplacedByClosedCopy };

template <>
struct RawValues<HarvestUndoneChangeKind> {
    static constexpr std::array cases{
        std::pair{HarvestUndoneChangeKind::editReplaced, "editReplaced"},
        std::pair{HarvestUndoneChangeKind::deletionUndone, "deletionUndone"},
        std::pair{HarvestUndoneChangeKind::doubled, "doubled"},
        std::pair{HarvestUndoneChangeKind::editReplacedByClosedCopy, "editReplacedByClosedCopy"},
    };
};
