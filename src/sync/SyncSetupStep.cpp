#include "SyncSetupStep.h"

SyncSetupStep SyncSetupStep::initial(SyncProviderKind requested, const QList<SyncProviderKind> &available)
{
    if (available.size() == 1) {
        const SyncProviderKind only = available.front();
        return only == SyncProviderKind::harvest ? information(only) : credentials(only);
    }
    if (requested == SyncProviderKind::local || !available.contains(requested))
        return provider();
    return requested == SyncProviderKind::harvest ? information(requested) : credentials(requested);
}
