#pragma once

#include "SyncRecordKind.h"

#include <QHashFunctions>
#include <QUuid>
#include <optional>

class Record;

// Names one local record for a sync provider without holding it. Never stored or sent.
struct SyncRecordReference {
    SyncRecordKind kind = SyncRecordKind::entry;
    QUuid localID;

    friend bool operator==(const SyncRecordReference &a, const SyncRecordReference &b)
    {
        return a.kind == b.kind && a.localID == b.localID;
    }
    friend bool operator!=(const SyncRecordReference &a, const SyncRecordReference &b) { return !(a == b); }

    // The reference of a stored record of one of the six kinds; none for any other record.
    static std::optional<SyncRecordReference> of(const Record &record);
};

// The kind's raw value, then the 16 bytes of the id.
size_t qHash(const SyncRecordReference &reference, size_t seed = 0) noexcept;
