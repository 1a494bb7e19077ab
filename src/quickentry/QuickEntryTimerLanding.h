#pragma once

#include "QuickEntryMatching.h"
#include "QuickEntryRecommendations.h"
#include "QuickEntryTimerAction.h"

#include <QList>

class AppModel;

// What an empty quick-entry panel offers while a timer runs.
namespace QuickEntryTimerLanding {

// Stop first, when the sync provider lets the running entry change; then one action per given
// project, in order, when the profile lets time entries and running timers be written. Empty
// without a running entry.
QList<QuickEntryTimerAction> makeActions(const QList<QuickEntryParser::ProjectCandidate> &projects,
                                         const QList<QuickEntryRecommendations::Ranked> &ranked, AppModel &model);

} // namespace QuickEntryTimerLanding
