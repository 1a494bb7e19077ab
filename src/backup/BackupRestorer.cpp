/*
 * Turns a decoded backup document into store records, resolving the links between them on the way.
 * The order in restore() matters: projects look up clients, and entries and favourites look up
 * projects and tasks, so each id map must be filled before a later step reads it. Links to
 * projects and tasks are tried by id first, then by name through the EntityResolver. Ids are
 * claimed per kind before a record is built, which keeps repeats out of both the store and the
 * maps.
 */
#include "BackupRestorer.h"

#include "EntityResolver.h"
#include "model/BreakKind.h"
#include "model/DayOffMigration.h"
#include "model/HasTimestamps.h"
#include "model/StoredBreak.h"
#include "model/StoredClient.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "model/StoredFavorite.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/StoreWideOperations.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"
#include "text/NameBasedUUID.h"
#include "text/UuidText.h"
#include "time/AppClock.h"
#include "time/DayKey.h"

namespace {

// For log lines: it shows the id the document gave, not one made up during the restore.
QString idText(const std::optional<QUuid> &id)
{
    return id ? uuidUpper(*id) : QStringLiteral("with no id");
}

bool isDayKey(const QString &text)
{
    return localDateFromDayKey(text).has_value();
}

// The document's dates, each when it has one; a record keeps its creation time for a missing one.
void takeDates(HasTimestamps &record, const std::optional<QDateTime> &createdAt,
               const std::optional<QDateTime> &updatedAt)
{
    if (createdAt)
        record.setCreatedAt(*createdAt);
    if (updatedAt)
        record.setUpdatedAt(*updatedAt);
}

} // namespace

BackupRestorer::BackupRestorer(StoreContext &context, EntityResolver &resolver)
    : m_context(context), m_resolver(resolver)
{
}

void BackupRestorer::replaceStoreData(StoreContext &context, const BackupIO::Backup &backup, double fullDaySeconds)
{
    // The clear comes before the resolver is made, so the resolver cannot pick up a record that is
    // about to go. Filling missing amounts comes last, when the backup's days off are in the
    // store.
    clearStoreData(context, KeptArchives::replacedEdits);
    EntityResolver resolver(context);
    BackupRestorer(context, resolver).restore(backup);
    DayOffMigration::fillMissingSecondsOff(context, fullDaySeconds);
}

void BackupRestorer::restore(const BackupIO::Backup &backup)
{
    // A list the document lacks is restored as an empty one.
    restoreClients(backup.clients.value_or(QList<BackupIO::Client>{}));
    restoreProjects(backup.projects.value_or(QList<BackupIO::Project>{}));
    restoreEntries(backup.entries);
    restoreBreaks(backup.breaks.value_or(QList<BackupIO::Break>{}));
    restoreDaysOff(backup.daysOff.value_or(QList<BackupIO::DayOff>{}));
    restoreFavorites(backup.favorites.value_or(QList<BackupIO::Favorite>{}));
}

// Tests and marks in one step, so call it once per record: a second call for the same record would
// report it as a repeat.
bool BackupRestorer::claim(QSet<QUuid> &taken, const QUuid &id, const char *kind)
{
    if (taken.contains(id)) {
        qCWarning(Log::io).noquote()
            << QStringLiteral("Restore: skipped a second %1 with id %2").arg(QLatin1String(kind), uuidUpper(id));
        return false;
    }
    taken.insert(id);
    return true;
}

void BackupRestorer::restoreClients(const QList<BackupIO::Client> &clients)
{
    for (const BackupIO::Client &item : clients) {
        // Clients without an id get the same id from every restore of the same document.
        const QUuid id =
            item.id.value_or(makeNameBasedUUID(nameBasedUUIDNamespace(), EntityResolver::clientNameKey(item.name)));
        // Clients without ids whose names give the same key also get the same derived id, so the
        // second of them is skipped here.
        if (!claim(m_clientIDs, id, "client"))
            continue;
        auto client = StoredClient::init(item.name, item.code, id);
        // Without an update time the creation time stands in, so takeDates sets both dates.
        takeDates(*client, item.createdAt, item.updatedAt.value_or(item.createdAt));
        m_context.insert(client);
        // Kept in two places: the map serves projects that give a client id, the resolver serves
        // lookups by name.
        m_clientByID.insert(id, client);
        m_resolver.rememberClient(client);
    }
}

void BackupRestorer::restoreProjects(const QList<BackupIO::Project> &projects)
{
    for (const BackupIO::Project &item : projects) {
        // Unlike a client's, this made-up id is random and differs between restores. Nothing in
        // the document can refer to it, so entries reach such a project by name.
        const QUuid id = item.id.value_or(QUuid::createUuid());
        if (!claim(m_projectIDs, id, "project")) {
            // The tasks still belong to the project of that id: the one restored first.
            restoreTasks(item.tasks, m_projectByID.value(id));
            continue;
        }
        // An id missing from the hash yields a null pointer, just as no id does, and the client
        // name is tried next.
        std::shared_ptr<StoredClient> client =
            item.clientId ? m_clientByID.value(*item.clientId) : std::shared_ptr<StoredClient>();
        if (!client)
            client = m_resolver.client(item.clientName);
        auto project = StoredProject::init(id, item.name, item.code, client, item.isActive,
                                           item.colorHex.value_or(StoredProject::defaultColorHex(item.name)));
        takeDates(*project, item.createdAt, item.updatedAt);
        m_context.insert(project);
        m_projectByID.insert(id, project);
        m_resolver.rememberProject(project);
        restoreTasks(item.tasks, project);
    }
}

void BackupRestorer::restoreTasks(const QList<BackupIO::Task> &tasks, const std::shared_ptr<StoredProject> &project)
{
    for (const BackupIO::Task &item : tasks) {
        const QUuid id = item.id.value_or(QUuid::createUuid());
        // Task ids are claimed across all projects. If task A is listed under project P and again
        // under Q, P keeps it and Q's copy is skipped.
        if (!claim(m_taskIDs, id, "task"))
            continue;
        auto task = StoredTask::init(id, item.name, project);
        takeDates(*task, item.createdAt, item.updatedAt);
        m_context.insert(task);
        m_taskByID.insert(id, task);
    }
}

// Keeps a record from being linked to a task of another project. If task A was restored under P,
// asking for A in Q gives null, and the callers then look for the task by name within Q.
std::shared_ptr<StoredTask> BackupRestorer::taskInProject(const std::optional<QUuid> &taskId,
                                                          const std::shared_ptr<StoredProject> &project) const
{
    if (!taskId || !project)
        return nullptr;
    auto task = m_taskByID.value(*taskId);
    return task && task->project() && task->project()->id() == project->id() ? task : nullptr;
}

void BackupRestorer::restoreEntries(const QList<BackupIO::Entry> &entries)
{
    for (const BackupIO::Entry &item : entries) {
        const QUuid id = item.id.value_or(QUuid::createUuid());
        if (!claim(m_entryIDs, id, "entry"))
            continue;
        // Asked for every entry, so a client name no client carries is created even when the
        // project then resolves by id.
        const auto client = m_resolver.client(item.clientName);
        std::shared_ptr<StoredProject> project =
            item.projectId ? m_projectByID.value(*item.projectId) : std::shared_ptr<StoredProject>();
        // Reached when the id is absent or unknown. With no usable name either, the entry stays
        // without a project.
        if (!project && item.projectName && !item.projectName->isEmpty())
            project = m_resolver.project(*item.projectName, client);
        // Without a project both task lookups are passed over, so the entry has no task even if
        // the document names one.
        std::shared_ptr<StoredTask> task = taskInProject(item.taskId, project);
        if (!task && item.taskName && project)
            task = m_resolver.task(*item.taskName, project);

        QString day = item.spentDate;
        // A bad day does not cost the entry: it is dated from its start, or from the present
        // moment when it has none.
        if (!isDayKey(day)) {
            const QDateTime reference = item.startedAt.value_or(AppClock::now());
            qCCritical(Log::io).noquote()
                << QStringLiteral("Restore: unparseable spentDate \"%1\" for entry %2; dating from %3")
                       .arg(item.spentDate, idText(item.id), reference.toString(Qt::ISODate));
            day = dayKey(reference);
        }

        // The start decides the form. A running entry needs one; marked as running without it, the
        // entry is stored as a plain duration. A finished entry takes its end from endedAt, else
        // from the length: a start at 09:00 with 5400 seconds ends at 10:30. Negative lengths
        // count as 0, so a computed end never precedes its start.
        std::shared_ptr<StoredEntry> entry;
        if (item.isRunning && item.startedAt)
            entry = StoredEntry::initRunning(id, day, *item.startedAt, item.notes, item.fromHome);
        else if (item.startedAt)
            entry = StoredEntry::init(id, day, *item.startedAt,
                                      item.endedAt.value_or(item.startedAt->addSecs(std::max<qint64>(item.seconds, 0))),
                                      item.notes, item.fromHome);
        else
            entry = StoredEntry::initDuration(id, day, std::max<qint64>(item.seconds, 0), item.notes, item.fromHome);
        entry->setProject(project);
        entry->setTask(task);
        takeDates(*entry, item.createdAt, item.updatedAt);
        m_context.insert(entry);
    }
}

void BackupRestorer::restoreBreaks(const QList<BackupIO::Break> &breaks)
{
    for (const BackupIO::Break &item : breaks) {
        const QUuid id = item.id.value_or(QUuid::createUuid());
        if (!claim(m_breakIDs, id, "break"))
            continue;
        // A break always has a start in the document, so that can stand in for an unreadable day.
        const QString day = isDayKey(item.spentDate) ? item.spentDate : dayKey(item.startedAt);
        // A kind that is absent or not known to BreakKind is restored as regular.
        const BreakKind kind =
            item.kind ? enumFromRaw<BreakKind>(*item.kind).value_or(BreakKind::regular) : BreakKind::regular;
        auto record = StoredBreak::init(id, day, item.startedAt, item.endedAt, item.notes, kind);
        takeDates(*record, item.createdAt, item.updatedAt.value_or(item.createdAt));
        m_context.insert(record);
    }
}

void BackupRestorer::restoreDaysOff(const QList<BackupIO::DayOff> &daysOff)
{
    for (const BackupIO::DayOff &item : daysOff) {
        // A day off has no other field to take its day from, so it is skipped. This comes before
        // the claim, so a bad record does not use up an id that a later good one carries.
        if (!isDayKey(item.date)) {
            qCCritical(Log::io).noquote() << QStringLiteral("Restore: unparseable date \"%1\" for day off %2; skipped")
                                                 .arg(item.date, idText(item.id));
            continue;
        }
        const QUuid id = item.id.value_or(QUuid::createUuid());
        if (!claim(m_dayOffIDs, id, "day off"))
            continue;
        // A negative amount becomes 0, while a missing one stays missing: replaceStoreData has it
        // filled in afterwards, and a 0 here would hide that it was absent.
        const std::optional<qint64> secondsOff =
            item.secondsOff ? std::optional(std::max<qint64>(*item.secondsOff, 0)) : std::nullopt;
        auto record = StoredDayOff::init(id, item.date, secondsOff);
        takeDates(*record, item.createdAt, item.updatedAt.value_or(item.createdAt));
        m_context.insert(record);
    }
}

void BackupRestorer::restoreFavorites(const QList<BackupIO::Favorite> &favorites)
{
    // Favourites carry no id of their own in the document, so repeats are recognised by the task
    // they resolve to, even when one got there by id and another by name.
    QSet<QUuid> favoriteTasks;
    for (const BackupIO::Favorite &item : favorites) {
        auto project = m_projectByID.value(item.projectId);
        if (!project)
            project = m_resolver.projectNamed(item.projectName);
        // A favourite is nothing without its task, so one whose project or task cannot be found is
        // dropped without a log line. The client name plays no part in the search.
        if (!project)
            continue;
        auto task = taskInProject(item.taskId, project);
        if (!task)
            task = m_resolver.existingTask(item.taskName, project);
        if (!task || favoriteTasks.contains(task->id()))
            continue;
        favoriteTasks.insert(task->id());
        auto favorite = StoredFavorite::init(QUuid::createUuid(), task);
        favorite->setCreatedAt(item.createdAt);
        m_context.insert(favorite);
    }
}
