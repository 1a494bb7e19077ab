/*
 * Turns the cached running entry, the given projects and the profile's write rights into the
 * landing's rows; the rights for stopping and for starting are checked separately, so either kind
 * of row can appear without the other.
 */
#include "QuickEntryTimerLanding.h"

#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoredProject.h"
#include "sync/SyncProvider.h"

namespace QuickEntryTimerLanding {

QList<QuickEntryTimerAction> makeActions(const QList<QuickEntryParser::ProjectCandidate> &projects,
                                         const QList<QuickEntryRecommendations::Ranked> &ranked, AppModel &model)
{
    QList<QuickEntryTimerAction> actions;
    const std::shared_ptr<StoredEntry> running = model.caches().runningEntry();
    if (!running)
        return actions;
    if (model.isEntryEditable(*running))
        actions.append(QuickEntryTimerAction::stop(running));

    const SyncProvider *provider = model.syncProvider();
    // Without a sync provider nothing restricts writing.
    const ProfileCapabilities capabilities = provider ? provider->capabilities() : ProfileCapabilities::allReadWrite();
    if (!capabilities.canWrite(ProfileFeature::timeEntries) || !capabilities.canWrite(ProfileFeature::runningTimers))
        return actions;
    // A project missing from the ranked list still gets its row, only without a reason.
    for (const auto &candidate : projects) {
        actions.append(QuickEntryTimerAction::forProject(
            candidate.project, QuickEntryRecommendations::reasonFor(candidate.project->id(), ranked)));
    }
    return actions;
}

} // namespace QuickEntryTimerLanding
