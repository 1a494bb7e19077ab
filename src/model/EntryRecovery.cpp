#include "EntryRecovery.h"

#include "StoredEntry.h"
#include "StoredHarvestRecordLink.h"
#include "StoredProject.h"
#include "StoredRecoverableEntry.h"
#include "StoredTask.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "time/AppClock.h"
#include "time/DayKey.h"
#include "time/LocalCalendar.h"

#include <algorithm>

namespace EntryRecovery {

namespace {

QString descriptionKey(RestoreError::Kind kind)
{
    switch (kind) {
    case RestoreError::Kind::expired:
        return textKey("recovery.error.expired");
    case RestoreError::Kind::duplicate:
        return textKey("recovery.error.duplicate");
    }
    Q_UNREACHABLE();
}

std::optional<QUuid> idOf(const std::shared_ptr<StoredProject> &project)
{
    return project ? std::optional(project->id()) : std::nullopt;
}

std::optional<QUuid> idOf(const std::shared_ptr<StoredTask> &task)
{
    return task ? std::optional(task->id()) : std::nullopt;
}

// A locked entry's edit, or a change the server replaced, is kept beside an entry of the same work
// that may differ from it in nothing but its notes or home flag: those count, or that edit could
// never come back.
bool comparesDetails(const StoredRecoverableEntry &record)
{
    return record.reason() == EntryRecoveryReason::remoteLockWithLocalChanges
           || record.reason() == EntryRecoveryReason::unconfirmedChangeReplaced;
}

template <typename T>
std::shared_ptr<T> fetchByID(StoreContext &context, const std::optional<QUuid> &id)
{
    if (!id)
        return nullptr;
    const auto found = context.fetch<T>(FetchDescriptor(field("id") == *id, {}, 1));
    return found.empty() ? nullptr : found.front();
}

// The one record of the name that `accepts`; none when no record or several have it.
template <typename T, typename Accepts>
std::shared_ptr<T> fetchOnlyNamed(StoreContext &context, const std::optional<QString> &name, Accepts accepts)
{
    if (!name)
        return nullptr;
    std::shared_ptr<T> only;
    for (const auto &record : context.fetch<T>(FetchDescriptor(field("name") == *name))) {
        if (!accepts(*record))
            continue;
        if (only)
            return nullptr;
        only = record;
    }
    return only;
}

// Where the snapshot's entry belongs now. A reset of the profile's data brings the catalogue back
// from the server under new ids: a project gone by its id is the only one of its name, and a task
// the only one of its name within that project.
struct Place {
    std::shared_ptr<StoredProject> project;
    std::shared_ptr<StoredTask> task;
};
Place placeOf(const RecoverableEntryContents &contents, StoreContext &context)
{
    auto project = fetchByID<StoredProject>(context, contents.projectID);
    if (!project && contents.projectID)
        project =
            fetchOnlyNamed<StoredProject>(context, contents.projectName, [](const StoredProject &) { return true; });
    auto task = fetchByID<StoredTask>(context, contents.taskID);
    if (!task && contents.taskID && project)
        task = fetchOnlyNamed<StoredTask>(context, contents.taskName, [&project](const StoredTask &candidate) {
            return candidate.project() && candidate.project()->id() == project->id();
        });
    if (task && (!project || !task->project() || task->project()->id() != project->id()))
        task = nullptr;
    return {project, task};
}

bool holdsPlace(const StoredEntry &entry, const Place &place)
{
    return idOf(entry.project()) == idOf(place.project) && idOf(entry.task()) == idOf(place.task);
}

bool holdsTimes(const StoredEntry &entry, const RecoverableEntryContents &contents)
{
    return entry.spentDate() == contents.spentDate && entry.startedAt() == contents.startedAt
           && entry.durationSeconds() == contents.durationSeconds;
}

bool holdsDetails(const StoredEntry &entry, const RecoverableEntryContents &contents)
{
    return entry.notes().value_or(QString()) == contents.notes.value_or(QString())
           && entry.fromHome() == contents.fromHome;
}

// Same start, same recorded length (a running entry never matches), same project and task as the
// entry restored would have. Notes and the home flag count only when `withDetails`.
bool isDuplicate(const StoredEntry &entry, const RecoverableEntryContents &contents, qint64 duration,
                 const Place &place, bool withDetails)
{
    if (!(entry.startedAt() == contents.startedAt && entry.durationSeconds() == std::optional(duration)
          && holdsPlace(entry, place)))
        return false;
    return !withDetails || holdsDetails(entry, contents);
}

// Harvest makes the local id of every entry it brings: one it brought after a wipe may be an entry
// the wipe took, back under a new id. The own server and a backup bring entries under their ids.
bool madeByHarvest(const StoredEntry &entry, const QUuid &connectionID, StoreContext &context)
{
    const auto links = context.fetch<StoredHarvestRecordLink>(
        FetchDescriptor(StoredHarvestRecordLink::kindPredicate(connectionID, HarvestRecordKind::entry)
                        && field("localID") == entry.id()));
    return std::any_of(links.begin(), links.end(), [](const auto &link) { return link->remoteID().has_value(); });
}

// The entry whose change the server replaced: the one still under the change's id, whatever its
// times or project now (the change can only go back onto it in its notes and home flag). Where a
// wipe took the entry and Harvest brought it back under a new id, it is the only entry from Harvest
// holding the change's day, times, project and task. None for any other archive, or once the entry
// is gone: another entry of the same hours is not that one.
struct DetailsTarget {
    std::shared_ptr<StoredEntry> entry;
    // Re-made under a new id beside others holding the same work: which one it is cannot be told.
    bool ambiguous = false;
};
DetailsTarget entryTakingDetails(const StoredRecoverableEntry &record, const RecoverableEntryContents &contents,
                                 const Place &place, StoreContext &context)
{
    if (record.reason() != EntryRecoveryReason::unconfirmedChangeReplaced)
        return {};
    const auto found = context.fetch<StoredEntry>(FetchDescriptor(field("id") == record.entryID(), {}, 1));
    if (!found.empty())
        return {found.front()};
    if (!record.outlivedItsEntry())
        return {};
    DetailsTarget only;
    for (const auto &entry : context.fetch<StoredEntry>(FetchDescriptor(field("spentDate") == contents.spentDate))) {
        if (!holdsTimes(*entry, contents) || !holdsPlace(*entry, place)
            || !madeByHarvest(*entry, record.connectionID(), context))
            continue;
        if (only.entry)
            return {nullptr, true};
        only.entry = entry;
    }
    return only;
}

QStringList fieldsPutBack(const RecoverableEntryContents &contents)
{
    return contents.changed.value_or(QStringList{QStringLiteral("notes"), QStringLiteral("fromHome")});
}

// Whole seconds on the wire: a part's end and the next start may differ in a fraction of one.
bool meets(const std::optional<QDateTime> &end, const std::optional<QDateTime> &start)
{
    return end && start && qAbs(end->msecsTo(*start)) < 1000;
}

// The midnight that ends the day `day` names here.
std::optional<QDateTime> midnightAfter(const QString &day)
{
    const auto date = localDateFromDayKey(day);
    return date ? std::optional(LocalCalendar::startOfDay(date->addDays(1))) : std::nullopt;
}

// The day after the one `day` names, where the clock files the part it carries a run on with.
QString dayAfter(const QString &day)
{
    const auto date = localDateFromDayKey(day);
    return date ? dayKey(date->addDays(1)) : QString();
}

// The run from the entry a change was made on: that entry, then each part the clock carried it on
// with past a midnight, named after the part before it. Past a part deleted since, the parts after
// it are named all the same: they follow, from `unbroken` on, a day's name for each day up to today.
struct Run {
    std::vector<std::shared_ptr<StoredEntry>> parts;
    std::size_t unbroken = 0;
};
Run runFrom(const std::shared_ptr<StoredEntry> &entry, StoreContext &context)
{
    Run run{{entry}, 0};
    const auto firstDay = localDateFromDayKey(entry->spentDate());
    const qint64 daysToToday = firstDay ? firstDay->daysTo(AppClock::now().toLocalTime().date()) : 0;
    QUuid id = entry->id();
    for (qint64 day = 1; day <= 366; ++day) {
        id = StoredEntry::carriedOnID(id);
        if (const auto next = fetchByID<StoredEntry>(context, id)) {
            run.parts.push_back(next);
            continue;
        }
        const bool pastAGap = run.unbroken != 0;
        if (!pastAGap) {
            // Only a part the clock ended at a midnight was carried on: past any other, no part follows.
            const auto end = run.parts.back()->endedAt();
            if (!end || !startsDayInSomeZone(*end, dayAfter(run.parts.back()->spentDate())))
                break;
            run.unbroken = run.parts.size();
        }
        if (run.parts.size() > run.unbroken || (pastAGap && day > daysToToday))
            break;
    }
    if (run.unbroken == 0)
        run.unbroken = run.parts.size();
    return run;
}

// Whether `end`, of a part filed under `day`, is the midnight the clock carried the run on at to
// `next`: where `next` starts; where the user has moved that start since, a midnight after the day in
// some zone that `next` was made at, or the one here. The user may have moved to another zone since
// the carry-over, so the midnight here is not the only one.
bool endsAtCarryOver(const QDateTime &end, const QString &day, const StoredEntry &next)
{
    return meets(end, next.startedAt())
           || (startsDayInSomeZone(end, dayAfter(day))
               && qAbs(end.secsTo(next.createdAt())) <= carriedOverWithinSeconds)
           || meets(end, midnightAfter(day));
}

// Whether the clock ended `part`, carried on from a midnight, at the next: the part it carried the
// run on with starts there, or, where that part is moved or gone, `part` holds the whole day from
// its midnight (23 to 25 hours, as clocks change), written when the clock ended it or made it
// already ended, and not since. That day ends at a midnight of some zone only while the part the
// clock carried on from there is still kept: without it, a stop the user made at a quarter hour
// late in the day has the same shape, and only this device's own midnight reads as the clock's.
bool endedByTheClock(const StoredEntry &part, const StoredEntry *next)
{
    const auto start = part.startedAt();
    const auto end = part.endedAt();
    if (!start || !end)
        return false;
    if (next && meets(*end, next->startedAt()))
        return true;
    const qint64 length = start->secsTo(*end);
    const bool atMidnight =
        next ? startsDayInSomeZone(*end, dayAfter(part.spentDate())) : meets(*end, midnightAfter(part.spentDate()));
    const bool wholeDay = length >= 23 * 3600 && length <= 25 * 3600 && atMidnight;
    const QDateTime written = part.updatedAt();
    return wholeDay && (written <= part.createdAt().addSecs(1) || qAbs(written.msecsTo(*end)) <= 1000);
}

// Whether anyone wrote `part` after the clock made it, or ended it when it made `next` (the end is
// written then, at that midnight or on waking past it). A stamp the server's answer put on it, on
// a clock ahead of this one or behind it, reads as written too.
bool writtenSinceTheClock(const StoredEntry &part, const StoredEntry *next)
{
    const QDateTime written = part.updatedAt();
    if (qAbs(written.msecsTo(part.createdAt())) <= 1000)
        return false;
    const auto end = part.endedAt();
    return !end || (qAbs(written.msecsTo(*end)) > 1000 && !(next && qAbs(written.msecsTo(next->createdAt())) <= 1000));
}

// Whether `part` is still as the clock carried it on from `before`: starting where `before` ends,
// still going or ended by the clock at its midnight (`next` being the part after it, if any: what
// became of the parts after it is theirs), and holding the work, notes and home flag of the run.
// Those are `before`'s, unless `before` was written after the clock made `part` and `part` not
// since: then they may be `before`'s new ones. Details of its own are someone's whatever its
// stamps say, as the clock's end write restamps a part the user wrote on while it ran.
bool asCarriedOn(const StoredEntry &part, const StoredEntry &before, const StoredEntry *next)
{
    const bool goesOn = part.isRunning() || endedByTheClock(part, next);
    if (!goesOn || !meets(before.endedAt(), part.startedAt()))
        return false;
    const bool sameDetails = part.project() == before.project() && part.task() == before.task()
                             && part.notes().value_or(QString()) == before.notes().value_or(QString())
                             && part.fromHome() == before.fromHome();
    const bool beforeEditedSince = before.updatedAt().msecsTo(part.createdAt()) < -1000;
    return sameDetails || (beforeEditedSince && !writtenSinceTheClock(part, next));
}

// Whether the clock carried the run on to `part` after the change was made: it was made since, or
// it starts after the change was made. The start is this device's own midnight, on the clock that
// stamped the change; the part's stamp may be the server's, minutes behind.
bool carriedOnAfter(const StoredEntry &part, const RecoverableEntryContents &contents)
{
    const auto start = part.startedAt();
    return part.createdAt() >= contents.updatedAt || (start && *start > contents.updatedAt);
}

// Whether the change stopped the timer, as its record says. One kept by an earlier version says so
// only when it did: there, a change that gave the part an end stopped the timer when the clock has
// carried that part on since (it carries on only a timer still going), unless that end is a
// midnight the clock carried the run on at, where its own carry-over ends it.
bool isStop(const std::vector<std::shared_ptr<StoredEntry>> &run, const RecoverableEntryContents &contents,
            const QStringList &fields)
{
    if (!(fields.contains(QStringLiteral("times")) && contents.startedAt && contents.durationSeconds))
        return false;
    if (contents.stoppedTimer)
        return *contents.stoppedTimer;
    return run.size() > 1 && carriedOnAfter(*run[1], contents)
           && !endsAtCarryOver(contents.startedAt->addSecs(*contents.durationSeconds), contents.spentDate, *run[1]);
}

// The run as it is after the change comes back. The change holds on the part it was made on and on
// each part the clock carried on from it since, as long as no one changed that part: a part there
// before the change, or changed since, and all after it, are left as they are. A stop of the timer
// ends the run where it said, or where such a part begins: the parts the clock carried on after
// that go, since it carries on only a timer still going. A change of a part already finished, or
// of a timer left going, keeps every part.
struct Restoring {
    std::vector<std::shared_ptr<StoredEntry>> kept;
    std::vector<std::shared_ptr<StoredEntry>> removed;
    std::vector<std::shared_ptr<StoredEntry>> left;
    // Of a stop: where the run now ends, on the last part kept.
    std::optional<QDateTime> end;
};
Restoring restoringOnto(const Run &whole, const RecoverableEntryContents &contents, const QStringList &fields)
{
    const auto &run = whole.parts;
    // A part deleted since is changed since: the parts after it are left.
    const auto unbroken = run.begin() + static_cast<std::ptrdiff_t>(whole.unbroken);
    auto taking = run.begin() + 1;
    while (taking != unbroken && carriedOnAfter(**taking, contents)
           && asCarriedOn(**taking, **(taking - 1), taking + 1 != unbroken ? (taking + 1)->get() : nullptr))
        ++taking;
    Restoring restoring{{run.begin(), taking}, {}, {taking, run.end()}, std::nullopt};
    if (!isStop(run, contents, fields))
        return restoring;
    QDateTime end = contents.startedAt->addSecs(*contents.durationSeconds);
    if (const auto next = restoring.left.empty() ? std::nullopt : restoring.left.front()->startedAt();
        next && *next < end)
        end = *next;
    auto last = run.begin() + 1;
    while (last != taking && (*last)->startedAt() && *(*last)->startedAt() < end)
        ++last;
    restoring.kept = {run.begin(), last};
    restoring.removed = {last, taking};
    restoring.end = end;
    return restoring;
}

// The change's times go onto the part it was made on, the end of a stop onto the last part kept;
// its work, notes and home flag, which the clock carries on past midnight, onto every part kept.
void putBack(const Restoring &restoring, const RecoverableEntryContents &contents, const Place &place,
             const QStringList &fields)
{
    StoredEntry &madeOn = *restoring.kept.front();
    if (fields.contains(QStringLiteral("times"))) {
        if (contents.startedAt && restoring.end) {
            StoredEntry &last = *restoring.kept.back();
            if (&last != &madeOn)
                last.setInterval(*last.startedAt(), restoring.end);
            madeOn.setInterval(*contents.startedAt, &last == &madeOn ? restoring.end : madeOn.endedAt());
        } else if (contents.startedAt) {
            std::optional<QDateTime> end = contents.durationSeconds
                                               ? std::optional(contents.startedAt->addSecs(*contents.durationSeconds))
                                               : madeOn.endedAt();
            // The part the run goes on with holds the hours from its start: none is counted twice.
            const auto next = restoring.kept.size() > 1 ? restoring.kept[1]
                                                        : (restoring.left.empty() ? nullptr : restoring.left.front());
            if (next && next->startedAt() && end && *next->startedAt() < *end)
                end = std::max(*next->startedAt(), *contents.startedAt);
            madeOn.setInterval(*contents.startedAt, end);
        } else {
            madeOn.setDurationOnly(contents.durationSeconds.value_or(0));
        }
        madeOn.setSpentDate(contents.spentDate);
    }
    for (const auto &part : restoring.kept) {
        if (fields.contains(QStringLiteral("project")) || fields.contains(QStringLiteral("task"))) {
            part->setProject(place.project);
            part->setTask(place.task);
        }
        if (fields.contains(QStringLiteral("notes")))
            part->setNotes(contents.notes);
        if (fields.contains(QStringLiteral("fromHome")))
            part->setFromHome(contents.fromHome);
    }
}

// `fields`, with the project or task the restore sets beside the other: a task goes back with the
// project it belongs to, a project with its task (or none), and either may differ on a part now.
QStringList placeFieldsChanged(const Restoring &restoring, const Place &place, const QStringList &fields)
{
    const QString project = QStringLiteral("project");
    const QString task = QStringLiteral("task");
    if (!fields.contains(project) && !fields.contains(task))
        return fields;
    const auto moves = [&](auto differs) { return std::any_of(restoring.kept.begin(), restoring.kept.end(), differs); };
    QStringList changed = fields;
    if (!changed.contains(project)
        && moves([&](const auto &part) { return idOf(part->project()) != idOf(place.project); }))
        changed.insert(changed.indexOf(task), project);
    if (!changed.contains(task) && moves([&](const auto &part) { return idOf(part->task()) != idOf(place.task); }))
        changed.insert(changed.indexOf(project) + 1, task);
    return changed;
}

} // namespace

RestoreError::RestoreError(Kind kind) : AppError(descriptionKey(kind), {}), m_kind(kind) {}

qint64 archivedDuration(const RecoverableEntryContents &contents, const QDateTime &archivedAt)
{
    if (contents.durationSeconds)
        return *contents.durationSeconds;
    if (contents.startedAt)
        return std::max<qint64>(0, contents.startedAt->secsTo(archivedAt));
    return 0;
}

std::optional<OntoEntry> ontoEntry(const StoredRecoverableEntry &record, StoreContext &context)
{
    if (record.reason() != EntryRecoveryReason::unconfirmedChangeReplaced)
        return std::nullopt;
    const RecoverableEntryContents contents = record.contents();
    const auto entry = entryTakingDetails(record, contents, placeOf(contents, context), context).entry;
    if (!entry)
        return std::nullopt;
    const QStringList fields = fieldsPutBack(contents);
    const Place place = placeOf(contents, context);
    const Restoring restoring = restoringOnto(runFrom(entry, context), contents, fields);
    const bool endsRun = restoring.end && (!restoring.removed.empty() || !restoring.left.empty());
    return OntoEntry{placeFieldsChanged(restoring, place, fields), endsRun, endsRun && !restoring.left.empty()};
}

std::shared_ptr<StoredEntry> restore(const std::shared_ptr<StoredRecoverableEntry> &record, StoreContext &context,
                                     const QDateTime &now, const std::function<void(const StoredEntry &)> &removing)
{
    if (!(record->expiresAt() > now))
        throw RestoreError(RestoreError::Kind::expired);
    const RecoverableEntryContents contents = record->contents();
    // Every read happens before anything changes, so an error leaves nothing behind.
    const Place place = placeOf(contents, context);
    const DetailsTarget target = entryTakingDetails(*record, contents, place, context);
    // Added beside them, the change would log the same work a second time.
    if (target.ambiguous)
        throw RestoreError(RestoreError::Kind::duplicate);
    if (target.entry) {
        const QStringList fields = fieldsPutBack(contents);
        const Restoring restoring = restoringOnto(runFrom(target.entry, context), contents, fields);
        // Only a run still equal to the change in everything is that change already. One changed
        // since that holds all the change altered comes back as it is, the record done with.
        const bool there = restoring.removed.empty() && holdsTimes(*restoring.kept.front(), contents)
                           && std::all_of(restoring.kept.begin(), restoring.kept.end(), [&](const auto &part) {
                                  return holdsPlace(*part, place) && holdsDetails(*part, contents);
                              });
        if (there)
            throw RestoreError(RestoreError::Kind::duplicate);
        for (const auto &part : restoring.removed) {
            if (removing)
                removing(*part);
        }
        for (const auto &part : restoring.removed)
            context.deleteRecord(part);
        putBack(restoring, contents, place, fields);
        context.deleteRecord(record);
        return restoring.kept.back();
    }
    const qint64 duration = archivedDuration(contents, record->archivedAt());

    const bool withDetails = comparesDetails(*record);
    for (const auto &entry : context.fetch<StoredEntry>(FetchDescriptor(field("spentDate") == contents.spentDate))) {
        if (isDuplicate(*entry, contents, duration, place, withDetails))
            throw RestoreError(RestoreError::Kind::duplicate);
    }

    auto entry = contents.startedAt
                     ? StoredEntry::init(QUuid::createUuid(), contents.spentDate, *contents.startedAt,
                                         contents.startedAt->addSecs(duration), contents.notes, contents.fromHome)
                     : StoredEntry::initDuration(QUuid::createUuid(), contents.spentDate, duration, contents.notes,
                                                 contents.fromHome);
    entry->setProject(place.project);
    entry->setTask(place.task);
    context.insert(entry);
    context.deleteRecord(record);
    return entry;
}

} // namespace EntryRecovery
