#pragma once

#include "model/SyncRecordKind.h"
#include "platform/store/Predicate.h"
#include "platform/store/StoreContext.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <algorithm>
#include <memory>
#include <vector>

class Record;

// Ids per fetch, well below SQLite's limit of bound values.
inline constexpr qsizetype serverIdSliceSize = 500;

// The records of type T whose `id` is among `ids`, one fetch per slice. Throws the store's error.
template <typename T, typename Id>
std::vector<std::shared_ptr<T>> fetchByIDs(StoreContext &context, const QList<Id> &ids)
{
    std::vector<std::shared_ptr<T>> found;
    for (qsizetype start = 0; start < ids.size(); start += serverIdSliceSize) {
        const QList<Id> slice = ids.mid(start, serverIdSliceSize);
        auto records = context.fetch<T>(FetchDescriptor(field("id").in(slice)));
        found.insert(found.end(), records.begin(), records.end());
    }
    return found;
}

// The records of type T whose `id` is among `ids`, by id. Throws the store's error.
template <typename T, typename Id>
QHash<Id, std::shared_ptr<T>> fetchMapByIDs(StoreContext &context, const QList<Id> &ids)
{
    QHash<Id, std::shared_ptr<T>> map;
    for (auto &record : fetchByIDs<T>(context, ids))
        map.insert(record->id(), record);
    return map;
}

// The local records of one kind with these ids, by id. Throws the store's error.
QHash<QUuid, std::shared_ptr<Record>> fetchLocalRecords(StoreContext &context, SyncRecordKind kind,
                                                        const QList<QUuid> &ids);
