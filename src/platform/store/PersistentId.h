#pragma once

#include <QByteArray>
#include <QHashFunctions>

class RecordDescriptor;

// Names one stored record across fetches and contexts: its type and its `id`. Equal for the same
// record however often it is fetched; usable in sets and as a hash key.
struct PersistentId {
    const RecordDescriptor *type = nullptr;
    QByteArray key;

    friend bool operator==(const PersistentId &a, const PersistentId &b) { return a.type == b.type && a.key == b.key; }
    friend bool operator!=(const PersistentId &a, const PersistentId &b) { return !(a == b); }
};

inline size_t qHash(const PersistentId &id, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<const void *>(id.type), id.key);
}
