// The pull of the changes feed: the run's step after the push.
#include "TevraServerSyncProvider.h"

QCoro::Task<> TevraServerSyncProvider::pull(SyncAPI, PassScope)
{
    // The feed is not pulled yet: a run pushes and ends.
    co_return;
}
