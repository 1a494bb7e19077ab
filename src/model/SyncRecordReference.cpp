/*
 * Turns a record into a small value of kind and id that can serve as a hash key. Hashing covers
 * the same two fields that equality compares.
 */
#include "SyncRecordReference.h"

#include "platform/store/Record.h"

std::optional<SyncRecordReference> SyncRecordReference::of(const Record &record)
{
    const auto kind = syncRecordKind(record);
    if (!kind)
        return std::nullopt;
    // An id value that is not 16 bytes long gives a null id.
    return SyncRecordReference{*kind, QUuid::fromRfc4122(record.idValue().toByteArray())};
}

size_t qHash(const SyncRecordReference &reference, size_t seed) noexcept
{
    return qHashMulti(seed, rawValue(reference.kind), reference.localID.toRfc4122());
}
