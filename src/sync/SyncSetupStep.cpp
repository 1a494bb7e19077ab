#include "SyncSetupStep.h"

namespace {

// Harvest starts with its information step, every other provider with its credentials.
SyncSetupStep firstStepOf(SyncProviderKind kind)
{
    return kind == SyncProviderKind::harvest ? SyncSetupStep::information(kind) : SyncSetupStep::credentials(kind);
}

} // namespace

SyncSetupStep SyncSetupStep::initial(SyncProviderKind requested, const QList<SyncProviderKind> &available)
{
    if (available.size() == 1)
        return firstStepOf(available.front());
    if (requested == SyncProviderKind::local || !available.contains(requested))
        return provider();
    return firstStepOf(requested);
}
