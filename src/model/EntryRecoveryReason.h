#pragma once

#include "text/RawValueEnum.h"

// Why a local entry was archived for recovery. `remoteLockWithLocalChanges`: the remote service
// locked the entry before a local edit reached it, and its version replaced the edit.
// `unconfirmedChangeReplaced`: a change sent to the own server got no answer, and the server then
// held other values, which replaced it.
enum class EntryRecoveryReason {
    remoteDeletion,
    remoteDeletionWithLocalChanges,
    duplicateRepair,
    remoteLockWithLocalChanges,
    unconfirmedChangeReplaced
};

template <>
struct RawValues<EntryRecoveryReason> {
    static constexpr std::array cases{
        std::pair{EntryRecoveryReason::remoteDeletion, "remoteDeletion"},
        std::pair{EntryRecoveryReason::remoteDeletionWithLocalChanges, "remoteDeletionWithLocalChanges"},
        std::pair{EntryRecoveryReason::duplicateRepair, "duplicateRepair"},
        std::pair{EntryRecoveryReason::remoteLockWithLocalChanges, "remoteLockWithLocalChanges"},
        std::pair{EntryRecoveryReason::unconfirmedChangeReplaced, "unconfirmedChangeReplaced"},
    };
};
