// The days whose Harvest entries are listed again by the next day pull.
#include "HarvestSyncProvider.h"

#include "model/StoreCoordinator.h"
#include "model/StoredHarvestPendingDay.h"

void HarvestSyncProvider::queuePendingDay(const QString &day)
{
    StoredHarvestPendingDay::enqueue(context(), profileID(), day);
}
