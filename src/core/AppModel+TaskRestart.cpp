// Restarting an entry's task: at once, or as a draft the caller opens for adjusting.
#include "AppModel.h"

#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "sync/SyncProvider.h"

// Every refusal comes before the first change, so a refused restart leaves the selected day and
// the timers as they were.
OutcomeWith<TaskRestartResult> AppModel::restartTask(const std::shared_ptr<StoredEntry> &entry)
{
    // A null entry ends in the same refusal as one without a project, so the code below may use
    // the entry unchecked.
    const auto project = entry ? entry->project() : nullptr;
    if (!project)
        return Outcome::refused(textKey("entry.refusal.no_project"));
    if (const SyncProvider *provider = syncProvider()) {
        const ProfileCapabilities capabilities = provider->capabilities();
        if (!capabilities.canWrite(ProfileFeature::timeEntries))
            return Outcome::refused(textKey("entry.refusal.time_entries_read_only"));
        // Asked even when the preference would only open a draft: both write rights are needed on
        // either path.
        if (!capabilities.canWrite(ProfileFeature::runningTimers))
            return Outcome::refused(textKey("entry.refusal.running_timers_read_only"));
    }
    if (const auto reason = assignmentRefusal(*project, entry->task().get(), nullptr))
        return Outcome::refused(*reason);

    // This path starts no timer. It hands back the IDs, and the notes if the preference says so,
    // for the caller to open.
    if (m_prefs.taskRestartBehavior() == TaskRestartBehavior::entryPanel) {
        TaskRestartDraft draft;
        draft.projectID = project->id();
        if (const auto task = entry->task())
            draft.taskID = task->id();
        if (m_prefs.copyNoteOnTaskRestart())
            draft.notes = entry->notes();
        selectToday();
        return m_prefs.alwaysPreferQuickEntry() ? TaskRestartResult::quickEntry(draft)
                                                : TaskRestartResult::timerPanel(draft);
    }
    const auto started = startTimerFromEntry(entry);
    // The value may be read only after this check; a failed start passes its own outcome on.
    if (!started)
        return started.outcome();
    return TaskRestartResult::started(started.value()->id());
}
