#pragma once

#include "model/StoredEntry.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/store/StoreContext.h"

namespace bench {

// Links every project, task and entry of the store to a Harvest record of its own, clean and saved.
inline void linkEveryRecord(StoreContext &context, const QUuid &connectionID)
{
    qint64 remoteID = 1;
    const auto linkAll = [&](const auto &records, HarvestRecordKind kind) {
        for (const auto &record : records) {
            context.insert(
                StoredHarvestRecordLink::init(connectionID, kind, record->id(), remoteID++, std::nullopt, false, true));
            if (remoteID % 10000 == 0)
                context.save();
        }
    };
    linkAll(context.fetch<StoredProject>(FetchDescriptor()), HarvestRecordKind::project);
    linkAll(context.fetch<StoredTask>(FetchDescriptor()), HarvestRecordKind::task);
    linkAll(context.fetch<StoredEntry>(FetchDescriptor()), HarvestRecordKind::entry);
    context.save();
}

} // namespace bench
