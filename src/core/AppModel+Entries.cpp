// Entries and timers: starting, stopping, adding, changing and deleting entries under what the
// sync provider permits, keeping at most one entry running.
#include "AppModel.h"

#include "DayFiling.h"
#include "StoreCaches.h"
#include "WorkFromHomeReading.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/SyncRecordReference.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"
#include "prefs/Preferences.h"
#include "sync/SyncProvider.h"
#include "time/AppClock.h"
#include "time/DayKey.h"
#include "time/EntryTimeRange.h"
#include "time/LocalCalendar.h"

namespace {

// An absent task becomes nullopt, so two tasks can be compared with one ==: two absent tasks are
// equal, and an absent one differs from every real id.
std::optional<QUuid> idOf(const StoredTask *task)
{
    return task ? std::optional(task->id()) : std::nullopt;
}

// An entry a sync pass deleted while a view still held it is never written again.
bool isMissing(const std::shared_ptr<StoredEntry> &entry)
{
    // The null test comes first, so isDeleted is not called through an empty pointer.
    return !entry || entry->isDeleted();
}

// What an entry is about and where it was worked.
void assignDetails(StoredEntry &entry, const std::shared_ptr<StoredProject> &project,
                   const std::shared_ptr<StoredTask> &task, const std::optional<QString> &notes, bool fromHome)
{
    // Day and interval are left alone: updateEntry sets them for the edited entry afterwards, and
    // updateEntryDetails keeps them as they are. Saving is up to the caller.
    entry.setProject(project);
    entry.setTask(task);
    entry.setNotes(notes);
    entry.setFromHome(fromHome);
}

// The first of the provider's feature checks that refuses the change, as its reason.
std::optional<QString> capabilityRefusal(const SyncProvider *provider, bool leavesRunning, bool hasTask)
{
    // With no provider, nothing restricts the change.
    if (!provider)
        return std::nullopt;
    const ProfileCapabilities capabilities = provider->capabilities();
    if (!capabilities.canWrite(ProfileFeature::timeEntries))
        return textKey("entry.refusal.time_entries_read_only");
    // A provider may accept finished entries but not running ones, so this counts only when the
    // change leaves the entry without an end.
    if (leavesRunning && !capabilities.canWrite(ProfileFeature::runningTimers))
        return textKey("entry.refusal.running_timers_read_only");
    if (!hasTask && capabilities.requiresTaskForTimeEntries)
        return textKey("entry.refusal.task_required");
    return std::nullopt;
}

} // namespace

// The result is the text key of the first objection, or nullopt when the project and task may be
// used. A null entry stands for one not yet made, which has no earlier assignment to fall back on.
std::optional<QString> AppModel::assignmentRefusal(const StoredProject &project, const StoredTask *task,
                                                   const StoredEntry *entry) const
{
    // Tested before the allowance for an unchanged assignment, so a task that has since moved to
    // another project is refused even on an entry that already holds it.
    if (task && (!task->project() || task->project()->id() != project.id()))
        return textKey("entry.refusal.task_not_in_project");
    // What an entry already has stays allowed, even when the provider would no longer offer it.
    if (entry && entry->project() && entry->project()->id() == project.id() && idOf(entry->task().get()) == idOf(task))
        return std::nullopt;
    // From here on the assignment is new to the entry, so the provider decides whether its project
    // and task may be used.
    const SyncProvider *provider = syncProvider();
    if (!provider)
        return std::nullopt;
    if (!provider->canUse(SyncRecordReference{SyncRecordKind::project, project.id()}))
        return textKey("entry.refusal.project_not_usable");
    if (!task) {
        // changeRefusal has asked this already through capabilityRefusal, but canAssign comes here
        // directly and needs the same answer.
        if (provider->capabilities().requiresTaskForTimeEntries)
            return textKey("entry.refusal.task_required");
        return std::nullopt;
    }
    if (!provider->canUse(SyncRecordReference{SyncRecordKind::task, task->id()}))
        return textKey("entry.refusal.task_not_usable");
    return std::nullopt;
}

bool AppModel::isEntryEditable(const StoredEntry &entry) const
{
    const SyncProvider *provider = syncProvider();
    return !provider || provider->canEdit(SyncRecordReference{SyncRecordKind::entry, entry.id()});
}

// Decides whether an entry without an end may be filed under this day. With an entry still running
// under 3 May and the clock at 00:10 on 4 May, an edit that keeps 3 May passes through the second
// test, while moving it to 2 May is refused.
bool AppModel::isRunningStartAllowed(const QDateTime &day, const StoredEntry *entry) const
{
    if (LocalCalendar::localDate(day) == LocalCalendar::localDate(AppClock::now()))
        return true;
    // A timer left running past midnight may keep running on the day it is stored under.
    return entry && entry->isRunning() && entry->spentDate() == dayKey(day);
}

bool AppModel::canAssign(const StoredProject &project, const StoredTask *task, const StoredEntry *entry) const
{
    return !assignmentRefusal(project, task, entry);
}

// Gives a failed read of the running entry a second chance before a timer is started or stopped.
// If the read now works but turns up a timer other than `kept`, the request is still refused once,
// since it was made while that timer could not be seen. A repeated request finds no read error and
// passes at the first test.
Outcome AppModel::readRunningAgain(const char *unreadableKey, const StoredEntry *kept)
{
    if (!caches().runningReadError())
        return Outcome::done();
    // Called to have the cache read again: the error asked for next must be that of the new
    // attempt.
    runningEntryDidChange();
    if (caches().runningReadError())
        return Outcome::refused(textKey(unreadableKey));
    const auto &found = caches().runningEntry();
    // Compared by address, not by id, so `kept` has to be the very object the cache holds. With a
    // null `kept`, as in stopEntry, any running entry found here refuses.
    if (found && found.get() != kept)
        return Outcome::refused(textKey("entry.refusal.running_read_late"));
    return Outcome::done();
}

// Ends every running entry except `edited` in two passes: the first only checks, the second ends.
// One locked entry therefore refuses the whole request before any timer has been touched. The
// callers save afterwards, together with their own change.
Outcome AppModel::stopRunningEntries(const StoredEntry *edited)
{
    if (const Outcome read = readRunningAgain("entry.refusal.running_unreadable", edited); !read)
        return read;
    std::vector<std::shared_ptr<StoredEntry>> running;
    try {
        // The store is asked for all running entries, as caches().runningEntry() gives only one
        // and a sync pull can leave several running.
        running = context().fetch<StoredEntry>(FetchDescriptor(StoredEntry::runningPredicate()));
    } catch (const AppError &error) {
        // Starting anyway could leave a second entry running.
        qCCritical(Log::store).noquote()
            << QStringLiteral("Reading the running entries failed: %1").arg(error.logDescription());
        return Outcome::refused(textKey("entry.refusal.running_unreadable"));
    }
    for (const auto &entry : running) {
        if (!isEntryEditable(*entry))
            return Outcome::refused(textKey("entry.refusal.running_locked"));
    }
    for (const auto &entry : running) {
        if (entry.get() == edited)
            continue;
        if (const Outcome ended = endTimerNow(entry); !ended)
            return ended;
    }
    return Outcome::done();
}

// A timer normally ends now. With a time away left unanswered, the run is cut back to where that
// began: started at 09:00, away since 11:00 and stopped at 12:00, it ends at 11:00. Parts holding
// less than 30 seconds of work before the time away come back in `cut.inside` and are deleted
// here, so a timer started 10 seconds before it leaves no row. The caller saves.
Outcome AppModel::endTimerNow(const std::shared_ptr<StoredEntry> &timer)
{
    // A timer whose question waits unanswered behind another's ends where its time away began:
    // stopped now, it would keep that time as work, which the user never said it was.
    const auto kept = spellsToAskOnceStopped(timer);
    const auto awayFrom = awayLeftUnanswered(timer);
    if (!awayFrom) {
        // The id returned is that of the run's last part, which is not the timer's own when the
        // run crosses midnight. The kept spells are noted with that part, because
        // askSpellOfStoppedRun looks up the stopped run by it.
        const QUuid last = endOnEachDay(context(), *timer, AppClock::now());
        keepSpellsOfStoppedRun(kept, last, AppClock::now());
        return Outcome::done();
    }
    try {
        const auto cut = endRunWhereAwayBegan(timer, *awayFrom, AppClock::now());
        for (const auto &part : cut.inside) {
            // The provider gets only the kind and id, taken while the part is still there to read.
            if (SyncProvider *provider = syncProvider())
                provider->recordDeletion({SyncRecordKind::entry, part->id()});
            context().deleteRecord(part);
        }
        // A null id says that no part of the run is left, and the spells are then forgotten
        // instead of moved. Spells that begin at or after `awayFrom` are forgotten too, as the run
        // no longer reaches them.
        keepSpellsOfStoppedRun(kept, cut.endsIn ? cut.endsIn->id() : QUuid(), *awayFrom);
    } catch (const AppError &error) {
        qCCritical(Log::store).noquote() << QStringLiteral("Stopping a timer failed: %1").arg(error.logDescription());
        // Reported here because the callers return on this failure and never get to their own
        // save().
        reportSaveFailure({}, error.localizedDescription());
        return Outcome::ofSave(false);
    }
    return Outcome::done();
}

// The common gate for starting, adding and updating. It changes nothing, so callers ask it before
// they stop timers or write details. The first reason found wins, and the project must be tested
// first because it is dereferenced at the end.
std::optional<QString> AppModel::changeRefusal(const std::shared_ptr<StoredProject> &project, const StoredTask *task,
                                               bool leavesRunning, const StoredEntry *entry) const
{
    if (!project)
        return textKey("entry.refusal.no_project");
    if (auto reason = capabilityRefusal(syncProvider(), leavesRunning, task != nullptr))
        return reason;
    if (entry && !isEntryEditable(*entry))
        return textKey("entry.refusal.locked");
    return assignmentRefusal(*project, task, entry);
}

// Checks the times and, for an entry without an end, also stops the other timers. Because of that
// effect it has to come after every check that can still refuse. Its own refusals go through
// reportRefusal and so set the error message as well.
Outcome AppModel::prepareEntryTimes(const QDateTime &day, const EntryTimeRange &times, const StoredEntry *entry)
{
    if (!times.endedAt && !isRunningStartAllowed(day, entry))
        return reportRefusal(textKey("entry.error.running_requires_today"));
    // The end must lie strictly after the start: 09:00 to 09:00 is refused, and so is 09:00 to
    // 08:30.
    if (times.endedAt && *times.endedAt <= times.startedAt)
        return reportRefusal(textKey("entry.error.same_start_and_end"));
    // The edited entry keeps running on its new interval; any other running entry ends.
    if (!times.endedAt)
        return stopRunningEntries(entry);
    return Outcome::done();
}

Outcome AppModel::startTimer(const std::shared_ptr<StoredProject> &project, const std::shared_ptr<StoredTask> &task,
                             const std::optional<QString> &notes)
{
    if (const auto reason = changeRefusal(project, task.get(), true, nullptr))
        return Outcome::refused(*reason);
    // The stopped timers are not saved on their own: the save() at the end stores them together
    // with the new entry.
    if (const Outcome stopped = stopRunningEntries(); !stopped)
        return stopped;

    // One reading of the clock serves both day and start. Two readings could fall on either side
    // of midnight and file the entry under a day it did not start on.
    const QDateTime now = AppClock::now();
    const bool fromHome = m_services.workFromHome && m_services.workFromHome->isWorkingFromHome();
    auto entry = StoredEntry::initRunning(QUuid::createUuid(), dayKey(now), now, notes, fromHome);
    entry->setProject(project);
    entry->setTask(task);
    context().insert(entry);
    return Outcome::ofSave(save());
}

OutcomeWith<std::shared_ptr<StoredEntry>> AppModel::startTimerFromEntry(const std::shared_ptr<StoredEntry> &entry)
{
    if (!entry || !entry->project())
        return Outcome::refused(textKey("entry.refusal.no_project"));
    const auto &before = caches().runningEntry();
    // The id is copied out before startTimer changes which entry runs, so that the new timer can
    // be told from the old one below.
    const std::optional<QUuid> previousID = before ? std::optional(before->id()) : std::nullopt;
    const auto notes = m_prefs.copyNoteOnTaskRestart() ? entry->notes() : std::nullopt;

    if (const Outcome started = startTimer(entry->project(), entry->task(), notes); !started)
        return started;
    auto running = caches().runningEntry();
    // A successful save is not taken as proof: the cache must show a running entry, and one other
    // than before, for the caller to receive it.
    if (!running || running->id() == previousID)
        return Outcome::refused(textKey("entry.refusal.not_started"));
    selectToday();
    return running;
}

Outcome AppModel::stopEntry(const std::shared_ptr<StoredEntry> &entry)
{
    if (isMissing(entry))
        return Outcome::refused(textKey("store.refusal.record_missing"));
    if (const Outcome read = readRunningAgain("entry.refusal.stop_unreadable"); !read)
        return read;
    // A part the clock ended at a midnight since the Stop was offered keeps its end: the run's running
    // part is the one to stop.
    std::shared_ptr<StoredEntry> timer = entry;
    try {
        // Views may still hold an earlier part of a run that has gone on past midnight, so the
        // part to stop is looked up.
        if (!entry->isRunning())
            timer = runningPartOfRun(*entry);
    } catch (const AppError &) {
        return Outcome::refused(textKey("entry.refusal.stop_unreadable"));
    }
    // No part of the run is running any more, so no end is changed and the result is that of a
    // plain save.
    if (!timer)
        return Outcome::ofSave(save());
    // Asked of the part about to be ended, which may not be the entry passed in.
    if (!isEntryEditable(*timer))
        return Outcome::refused(textKey("entry.refusal.locked"));
    if (const Outcome ended = endTimerNow(timer); !ended)
        return ended;
    return Outcome::ofSave(save());
}

// Walks back from each running timer through the parts it continues until it meets the given
// entry. If Monday's part A went on as Tuesday's running part B, asking for A starts at B, steps
// back to A and returns B. Null means the run has ended. The fetch may throw AppError, which
// callers have to catch.
std::shared_ptr<StoredEntry> AppModel::runningPartOfRun(const StoredEntry &entry)
{
    for (const auto &timer : context().fetch<StoredEntry>(FetchDescriptor(StoredEntry::runningPredicate()))) {
        for (auto part = timer; part; part = partContinued(context(), *part, partsNamedSince())) {
            if (part->id() == entry.id())
                return timer;
        }
    }
    return nullptr;
}

Outcome AppModel::addEntry(const std::shared_ptr<StoredProject> &project, const std::shared_ptr<StoredTask> &task,
                           const std::optional<QString> &notes, const QDateTime &day, const QDateTime &start,
                           const std::optional<QDateTime> &end, bool fromHome)
{
    return addEntry(project, task, notes, day, EntryTimeRange(day, start, end), fromHome);
}

Outcome AppModel::addEntry(const std::shared_ptr<StoredProject> &project, const std::shared_ptr<StoredTask> &task,
                           const std::optional<QString> &notes, const QDateTime &day, const EntryTimeRange &times,
                           bool fromHome)
{
    // Times without an end mean that the entry will be left running.
    if (const auto reason = changeRefusal(project, task.get(), !times.endedAt, nullptr))
        return Outcome::refused(*reason);
    if (const Outcome prepared = prepareEntryTimes(day, times, nullptr); !prepared)
        return prepared;

    auto entry = StoredEntry::init(QUuid::createUuid(), dayKey(day), times.startedAt, times.endedAt, notes, fromHome);
    entry->setProject(project);
    entry->setTask(task);
    context().insert(entry);
    return Outcome::ofSave(save());
}

Outcome AppModel::updateEntry(const std::shared_ptr<StoredEntry> &entry, const std::shared_ptr<StoredProject> &project,
                              const std::shared_ptr<StoredTask> &task, const std::optional<QString> &notes,
                              const QDateTime &day, const QDateTime &start, const std::optional<QDateTime> &end,
                              bool fromHome)
{
    return updateEntry(entry, project, task, notes, day, EntryTimeRange(day, start, end), fromHome);
}

Outcome AppModel::updateEntry(const std::shared_ptr<StoredEntry> &entry, const std::shared_ptr<StoredProject> &project,
                              const std::shared_ptr<StoredTask> &task, const std::optional<QString> &notes,
                              const QDateTime &day, const EntryTimeRange &times, bool fromHome,
                              const std::vector<OtherPartDetails> &otherParts)
{
    if (isMissing(entry))
        return Outcome::refused(textKey("store.refusal.record_missing"));
    if (const auto reason = changeRefusal(project, task.get(), !times.endedAt, entry.get()))
        return Outcome::refused(*reason);
    // Every part is checked before the first assignment below, so a refusal leaves all of them
    // unchanged.
    if (const auto reason = otherPartsRefusal(otherParts))
        return Outcome::refused(*reason);
    // The entry is passed along so that it is not stopped as one of the other running timers.
    if (const Outcome prepared = prepareEntryTimes(day, times, entry.get()); !prepared)
        return prepared;

    assignDetails(*entry, project, task, notes, fromHome);
    // The other parts take over only their details; the new day and interval belong to the edited
    // entry alone.
    for (const auto &other : otherParts)
        assignDetails(*other.part, other.project, other.task, other.notes, other.fromHome);
    entry->setSpentDate(dayKey(day));
    entry->setInterval(times.startedAt, times.endedAt);
    return Outcome::ofSave(save());
}

Outcome AppModel::updateEntryDetails(const std::shared_ptr<StoredEntry> &entry,
                                     const std::shared_ptr<StoredProject> &project,
                                     const std::shared_ptr<StoredTask> &task, const std::optional<QString> &notes,
                                     bool fromHome, const std::vector<OtherPartDetails> &otherParts)
{
    if (isMissing(entry))
        return Outcome::refused(textKey("store.refusal.record_missing"));
    // The interval does not change here, so the entry's present state tells whether it stays
    // running, and no other timer has to be stopped.
    if (const auto reason = changeRefusal(project, task.get(), entry->isRunning(), entry.get()))
        return Outcome::refused(*reason);
    if (const auto reason = otherPartsRefusal(otherParts))
        return Outcome::refused(*reason);
    assignDetails(*entry, project, task, notes, fromHome);
    for (const auto &other : otherParts)
        assignDetails(*other.part, other.project, other.task, other.notes, other.fromHome);
    return Outcome::ofSave(save());
}

// Each part is judged with its own project, task and running state, and the first refusal counts
// for the whole list. An empty list passes.
std::optional<QString> AppModel::otherPartsRefusal(const std::vector<OtherPartDetails> &parts) const
{
    for (const auto &other : parts) {
        if (isMissing(other.part))
            return textKey("store.refusal.record_missing");
        if (auto reason = changeRefusal(other.project, other.task.get(), other.part->isRunning(), other.part.get()))
            return reason;
    }
    return std::nullopt;
}

Outcome AppModel::deleteEntry(const std::shared_ptr<StoredEntry> &entry,
                              const std::vector<std::shared_ptr<StoredEntry>> &otherParts)
{
    if (isMissing(entry))
        return Outcome::refused(textKey("store.refusal.record_missing"));
    // Only the time-entries access counts: a deletion leaves nothing running and needs no task.
    if (const auto reason = capabilityRefusal(syncProvider(), false, true))
        return Outcome::refused(*reason);
    // All parts are checked before deleteAndSave starts, so one locked part keeps the whole run in
    // place.
    for (const auto &part : otherParts) {
        if (isMissing(part))
            return Outcome::refused(textKey("store.refusal.record_missing"));
        if (!isEntryEditable(*part))
            return Outcome::refused(textKey("entry.refusal.locked"));
    }
    if (!isEntryEditable(*entry))
        return Outcome::refused(textKey("entry.refusal.locked"));
    return deleteAndSave(
        entry,
        [&] {
            // The references name everything that goes, the entry first. Only the other parts are
            // deleted in this function; the entry itself is handed to deleteAndSave as its first
            // argument.
            std::vector<SyncRecordReference> references{{SyncRecordKind::entry, entry->id()}};
            for (const auto &part : otherParts) {
                references.push_back({SyncRecordKind::entry, part->id()});
                context().deleteRecord(part);
            }
            return references;
        },
        &AppModel::save);
}

// Returns the untranslated key as reported rather than refused, as the message has already been
// set here.
Outcome AppModel::reportRefusal(const QString &reasonKey)
{
    setErrorMessage(localizedText(reasonKey));
    return Outcome::reported(reasonKey);
}
