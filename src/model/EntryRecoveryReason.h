#pragma once

#include "text/RawValueEnum.h"

// Why a local entry was archived for recovery. `remoteLockWithLocalChanges`: the remote service
// locked the entry before a local edit reached it, and its version replaced the edit.
enum class EntryRecoveryReason {
    remoteDeletion,
    remoteDeletionWithLocalChanges,
    duplicateRepair,
    remoteLockWithLocalChanges
};

template <>
struct RawValues<EntryRecoveryReason> {
    static constexpr std::array cases{
        std::pair{EntryRecoveryReason::remoteDeletion, "remoteDeletion"},
        std::pair{EntryRecoveryReason::remoteDeletionWithLocalChanges, "remoteDeletionWithLocalChanges"},
        std::pair{EntryRecoveryReason::duplicateRepair, "duplicateRepair"},
        std::pair{EntryRecoveryReason::remoteLockWithLocalChanges, "remoteLockWithLocalChanges"},
    };
};
