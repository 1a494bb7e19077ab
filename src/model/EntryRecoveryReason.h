#pragma once

#include "text/RawValueEnum.h"

// Why a local entry was archived for recovery.
enum class EntryRecoveryReason { remoteDeletion, remoteDeletionWithLocalChanges, duplicateRepair };

template <>
struct RawValues<EntryRecoveryReason> {
    static constexpr std::array cases{
        std::pair{EntryRecoveryReason::remoteDeletion, "remoteDeletion"},
        std::pair{EntryRecoveryReason::remoteDeletionWithLocalChanges, "remoteDeletionWithLocalChanges"},
        std::pair{EntryRecoveryReason::duplicateRepair, "duplicateRepair"},
    };
};
