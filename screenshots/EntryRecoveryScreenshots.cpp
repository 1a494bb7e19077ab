// The entry-recovery window over archives of the demo profile: none, a handful of every reason,
// a full first page with "Show More", the error footer, a timer archived while running, and several
// kept edits of one entry that Harvest locked.

#include "ScreenshotRegistry.h"
#include "ScreenshotSceneChanges.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredProject.h"
#include "model/StoredRecoverableEntry.h"
#include "model/StoredTask.h"
#include "platform/store/StoreContext.h"
#include "time/AppClock.h"
#include "time/DayKey.h"
#include "ui/settings/EntryRecoveryView.h"

namespace {

// Puts archived entries into the scene model's store and shows the recovery list over them, one
// scene per state of that list. An item here describes one record: how long ago it was archived,
// why, how long the entry ran (unset means the timer was still running) and its notes. Records
// have to be saved before the list is reloaded, or the picture would miss them. Later scenes see
// the same store, so whatever a scene leaves in it is paired with a teardown that takes it out
// again.
struct Archive {
    int hoursAgo;
    EntryRecoveryReason reason;
    std::optional<qint64> seconds;
    QString notes;
};

// Archives entries of the demo projects, removed again afterwards.
void archive(ScreenshotScene &scene, ScreenshotSceneChanges &changes, const QList<Archive> &archives)
{
    AppModel &model = scene.model;
    StoreContext &context = model.store().context();
    const auto projects = context.fetch<StoredProject>(FetchDescriptor());
    const auto tasks = context.fetch<StoredTask>(FetchDescriptor());
    std::vector<std::shared_ptr<StoredRecoverableEntry>> records;
    const QDateTime now = AppClock::now();
    for (qsizetype i = 0; i < archives.size(); ++i) {
        const Archive &item = archives.at(i);
        // Every entry starts three hours before it was archived, so a length under 10800 seconds
        // ends before the archiving. With hoursAgo 2 and 5400 seconds, the entry started 5 hours
        // ago, ended 3.5 hours ago and was archived 2 hours ago.
        const QDateTime archivedAt = now.addSecs(-qint64(item.hoursAgo) * 3600);
        const QDateTime start = archivedAt.addSecs(-3 * 3600);
        auto entry = item.seconds
                         ? StoredEntry::init(QUuid::createUuid(), dayKey(start), start, start.addSecs(*item.seconds),
                                             item.notes.isEmpty() ? std::nullopt : std::optional(item.notes))
                         : StoredEntry::initRunning(QUuid::createUuid(), dayKey(start), start);
        // Projects are dealt out in turn, and the entry gets the first task found for its project.
        // With three projects, item 4 takes the one at index 1. A store without projects leaves
        // the entry with neither, and the modulo is never reached.
        if (!projects.empty()) {
            const auto &project = projects.at(size_t(i) % projects.size());
            entry->setProject(project);
            for (const auto &task : tasks) {
                if (task->project() == project) {
                    entry->setTask(task);
                    break;
                }
            }
        }
        // The record is built only after project and task are set, since it takes its contents
        // from the entry as it stands. The index makes the number passed here differ per record:
        // "1000", "1001" and so on.
        auto record = StoredRecoverableEntry::init(*entry, model.activeProfileID(), SyncProviderKind::harvest,
                                                   QString::number(1000 + i), item.reason, archivedAt);
        context.insert(record);
        records.push_back(record);
        // The entry only lends its contents; taking a project put it in the context, and saved it
        // would stay in every later state's days.
        context.deleteRecord(entry);
    }
    context.save();
    // The records are captured by copy because the local vector is gone by the time the teardown
    // runs.
    changes.onTeardown([&context, records] {
        for (const auto &record : records)
            context.deleteRecord(record);
        context.save();
    });
}

std::unique_ptr<EntryRecoveryView> window(ScreenshotScene &scene, const QList<Archive> &archives)
{
    auto view = std::make_unique<EntryRecoveryView>(scene.model);
    // The view has to exist first, as the changes are tied to it.
    auto *changes = new ScreenshotSceneChanges(*view);
    archive(scene, *changes, archives);
    view->resize(800, 620);
    view->list().reload();
    return view;
}

// error_footer takes the second row of this list and dereferences its start and duration, so keep
// a length on every item.
const QList<Archive> mixed{
    {2, EntryRecoveryReason::remoteDeletion, 5400, QStringLiteral("Sprint review with the design team")},
    {5, EntryRecoveryReason::remoteDeletionWithLocalChanges, 2700, QString()},
    {26, EntryRecoveryReason::duplicateRepair, 3600, QStringLiteral("Copy of the morning's support shift")},
    {50, EntryRecoveryReason::remoteDeletion, 900, QString()},
};

} // namespace

TICKWELL_SCREENSHOT(entry_recovery, empty)
{
    return window(scene, {});
}

TICKWELL_SCREENSHOT(entry_recovery, list)
{
    return window(scene, mixed);
}

TICKWELL_SCREENSHOT(entry_recovery, more)
{
    QList<Archive> many;
    // Item i = 4 is archived 5 hours ago with reason value 1 and lasts 840 seconds. The longest,
    // at i = 99, lasts 6540 seconds, still inside the three hours archive() allows.
    for (int i = 0; i < 100; ++i)
        many.append({i + 1, EntryRecoveryReason(i % 3), 600 + 60 * i, QString()});
    return window(scene, many);
}

TICKWELL_SCREENSHOT(entry_recovery, error_footer)
{
    auto view = window(scene, mixed);
    // The second row was re-created by hand meanwhile: restoring it fails with the duplicate message.
    view->list().select(view->list().rows().at(1).id());
    // A copy of the row, not a reference: the interaction below uses it after this function has
    // returned.
    const RecoveryRow row = view->list().rows().at(1);
    AppModel &model = scene.model;
    StoreContext &context = model.store().context();
    const auto contents = row.contents;
    // The copy has an id of its own but the day, start, length, project and task of the archived
    // entry, so it can only be recognised as a duplicate by its contents.
    auto copy = StoredEntry::init(QUuid::createUuid(), contents.spentDate, *contents.startedAt,
                                  contents.startedAt->addSecs(*contents.durationSeconds));
    copy->setProject(model.projectByID(contents.projectID));
    for (const auto &task : context.fetch<StoredTask>(FetchDescriptor())) {
        if (contents.taskID && task->id() == *contents.taskID)
            copy->setTask(task);
    }
    context.insert(copy);
    context.save();
    auto *changes = new ScreenshotSceneChanges(*view);
    changes->onTeardown([&model, copy] {
        (void)model.deleteEntry(copy);
        // Only the error message is cleared; the rest of the pending state is written back as it
        // was read. Left in place, the message would outlive this scene in the shared model.
        AppModel::PendingState pending = model.pending();
        pending.errorMessage.reset();
        model.setPending(pending);
    });
    // Showing the window reloads it, which clears the footer: the restore runs once it is up.
    scene.interact = [list = &view->list(), row] { list->restore(row); };
    return view;
}

TICKWELL_SCREENSHOT(entry_recovery, running_timer)
{
    // No length, so archive() builds a running entry, started four hours ago and archived one hour
    // ago.
    return window(scene, {{1, EntryRecoveryReason::remoteDeletionWithLocalChanges, std::nullopt, QString()}});
}

TICKWELL_SCREENSHOT(entry_recovery, kept_edits)
{
    // Built by hand rather than through window(), because the locked edits must also be in the
    // store before the single reload at the end.
    auto view = std::make_unique<EntryRecoveryView>(scene.model);
    auto *changes = new ScreenshotSceneChanges(*view);
    archive(scene, *changes, {{30, EntryRecoveryReason::remoteDeletion, 2700, QString()}});
    // Harvest locked one entry before three edits of it reached it: two changed the notes, one the times.
    AppModel &model = scene.model;
    StoreContext &context = model.store().context();
    const QDateTime now = AppClock::now();
    const QDateTime start = now.addDays(-1).addSecs(-4 * 3600);
    // Needs at least one project in the store; front() has no fallback for an empty list.
    const auto project = context.fetch<StoredProject>(FetchDescriptor()).front();
    const auto link = StoredHarvestRecordLink::init(model.activeProfileID(), HarvestRecordKind::entry,
                                                    QUuid::createUuid(), 4242, std::nullopt, false, true);
    // Each pair is a shift of the start in seconds and the notes. The third repeats the notes of
    // the second and moves the start by half an hour, so those two differ in their times alone.
    const QList<std::pair<qint64, QString>> edits{{0, QStringLiteral("Sprint planning\nWith the design team")},
                                                  {0, QStringLiteral("Sprint planning and estimates")},
                                                  {1800, QStringLiteral("Sprint planning and estimates")}};
    // The entry takes the link's local id, so that both speak of the same entry.
    auto entry = StoredEntry::init(link->localID(), dayKey(start), start, std::nullopt);
    entry->setProject(project);
    // One entry is changed and archived three times, so the setters must come before each
    // archiving call. The last pass covers 30 to 120 minutes after the start and is stamped three
    // hours ago; the first is stamped one hour ago.
    for (qsizetype i = 0; i < edits.size(); ++i) {
        const QDateTime from = start.addSecs(edits.at(i).first);
        entry->setInterval(from, from.addSecs(5400));
        entry->setNotes(edits.at(i).second);
        StoredRecoverableEntry::archiveLockedEdit(*entry, *link, context, now.addSecs(-3600 * (i + 1)));
    }
    // The entry only lends its contents, as above.
    context.deleteRecord(entry);
    context.save();
    changes->onTeardown([&context] {
        // No handles to the locked edits are kept above, so they are found again by their reason.
        // This removes every record with that reason; the ordinary one is removed by the teardown
        // from archive().
        for (const auto &record : context.fetch<StoredRecoverableEntry>(
                 FetchDescriptor(field("reasonRaw") == rawValue(EntryRecoveryReason::remoteLockWithLocalChanges))))
            context.deleteRecord(record);
        context.save();
    });
    view->resize(800, 620);
    view->list().reload();
    return view;
}
