#pragma once

#include "QuickCommandInput.h"
#include "QuickEntryMatching.h"
#include "QuickEntryParser.h"
#include "QuickEntryTimerAction.h"

#include <QList>
#include <memory>
#include <optional>

class StoredProject;
class StoredTask;

// The one interpretation of the quick-entry line that everything in the panel draws. Its shape:
// - timer landing: `isTimerLanding` and `timerActions`;
// - command: `command` is a command;
// - project stage: `projectCandidates` (at most three);
// - task stage: `lockedProject`, `taskCandidates` (at most three) and `entry`;
// - details stage: `lockedProject`, `lockedTask` (may be none) and `entry`.
struct QuickEntryReading {
    QuickCommandInput command;
    QList<QuickEntryParser::ProjectCandidate> projectCandidates;
    QList<QuickEntryParser::TaskCandidate> taskCandidates;
    std::shared_ptr<StoredProject> lockedProject;
    std::shared_ptr<StoredTask> lockedTask;
    // What Return would save; only with a locked project.
    std::optional<QuickEntryParser::Result> entry;
    // Nothing typed names a project or task yet: the rows are recommendations with their reasons.
    bool showsRecommendations = false;
    bool isTimerLanding = false;
    QList<QuickEntryTimerAction> timerActions;
    // A task is locked (possibly as "no task", for a restarted entry without one).
    bool isDetailsStage = false;
};
