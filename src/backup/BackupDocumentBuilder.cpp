/*
 * Turns the records of a store context into the plain values of a backup document. Small functions
 * each convert one record, and documentsOf applies them to a fetched list without changing its
 * order. The public functions that read first call refuseStandIn and then share the readers of the
 * unnamed namespace; makeStandInCopy alone goes to them directly. Entries are read apart from the
 * rest, so a caller can take them in slices and get the remainder from makeBackupWithoutEntries.
 */
#include "BackupDocumentBuilder.h"

#include "model/BreakKind.h"
#include "model/StoredBreak.h"
#include "model/StoredClient.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "model/StoredFavorite.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "prefs/BundleInfo.h"
#include "text/LocalizedStandardCompare.h"
#include "time/AppClock.h"

#include <algorithm>
#include <type_traits>

namespace {

// A missing record gives no value, not an empty name, so the document can tell "no project" from a
// project whose name is empty.
template <typename T>
std::optional<QString> nameOf(const std::shared_ptr<T> &record)
{
    return record ? std::optional(record->name()) : std::nullopt;
}

template <typename T>
std::optional<QUuid> idOf(const std::shared_ptr<T> &record)
{
    return record ? std::optional(record->id()) : std::nullopt;
}

// Either link may be missing: an entry without a project and a project without a client both end
// as no name.
std::optional<QString> clientNameOf(const std::shared_ptr<StoredProject> &project)
{
    return project ? nameOf(project->client()) : std::nullopt;
}

BackupIO::Entry entryDocument(const StoredEntry &entry)
{
    const auto project = entry.project();
    const auto task = entry.task();
    // An entry without a duration is written as 0 seconds. Names go beside the ids because a
    // backup made without projects and clients has no other place that holds them.
    return {.id = entry.id(),
            .spentDate = entry.spentDate(),
            .seconds = entry.durationSeconds().value_or(0),
            .notes = entry.notes(),
            .isRunning = entry.isRunning(),
            .startedAt = entry.startedAt(),
            .endedAt = entry.endedAt(),
            .fromHome = entry.fromHome(),
            .projectId = idOf(project),
            .taskId = idOf(task),
            .projectName = nameOf(project),
            .clientName = clientNameOf(project),
            .taskName = nameOf(task),
            .createdAt = entry.createdAt(),
            .updatedAt = entry.updatedAt()};
}

BackupIO::Client clientDocument(const StoredClient &client)
{
    return {.id = client.id(),
            .name = client.name(),
            .code = client.code(),
            .createdAt = client.createdAt(),
            .updatedAt = client.updatedAt()};
}

// A stable sort: names that compare equal keep the relationship's order.
QList<BackupIO::Task> taskDocuments(std::vector<std::shared_ptr<StoredTask>> tasks)
{
    // Case is folded before comparing, so "Design" and "design" count as equal. The vector is this
    // function's own copy, so sorting it leaves the caller's order alone.
    std::stable_sort(tasks.begin(), tasks.end(), [](const auto &a, const auto &b) {
        return QString::localeAwareCompare(a->name().toCaseFolded(), b->name().toCaseFolded()) < 0;
    });
    QList<BackupIO::Task> documents;
    documents.reserve(qsizetype(tasks.size()));
    for (const auto &task : tasks)
        documents.append(
            {.id = task->id(), .name = task->name(), .createdAt = task->createdAt(), .updatedAt = task->updatedAt()});
    return documents;
}

// Tasks are written only inside their project; no reader here fetches them by themselves.
BackupIO::Project projectDocument(const StoredProject &project)
{
    const auto client = project.client();
    return {.id = project.id(),
            .name = project.name(),
            .code = project.code(),
            .clientId = idOf(client),
            .clientName = nameOf(client),
            .isActive = project.isActive(),
            .colorHex = project.colorHex(),
            .tasks = taskDocuments(project.tasks()),
            .createdAt = project.createdAt(),
            .updatedAt = project.updatedAt()};
}

BackupIO::Break breakDocument(const StoredBreak &item)
{
    return {.id = item.id(),
            .spentDate = item.spentDate(),
            .startedAt = item.startedAt(),
            .endedAt = item.endedAt(),
            .notes = item.notes(),
            .createdAt = item.createdAt(),
            .updatedAt = item.updatedAt(),
            .kind = rawValue(item.kind())};
}

BackupIO::DayOff dayOffDocument(const StoredDayOff &dayOff)
{
    // secondsOff stands first because designated initializers must follow the order in which the
    // struct declares its fields.
    return {.secondsOff = dayOff.secondsOff(),
            .id = dayOff.id(),
            .date = dayOff.date(),
            .createdAt = dayOff.createdAt(),
            .updatedAt = dayOff.updatedAt()};
}

std::optional<BackupIO::Favorite> favoriteDocument(const StoredFavorite &favorite)
{
    const auto task = favorite.task();
    // A missing task also ends as a null project, so the one test below covers both cases, and
    // `task` can be used after it without another.
    const auto project = task ? task->project() : nullptr;
    // A task whose project a damaged store lost has nothing to restore the favourite to.
    if (!project)
        return std::nullopt;
    return BackupIO::Favorite{.projectId = project->id(),
                              .taskId = task->id(),
                              .projectName = project->name(),
                              .clientName = nameOf(project->client()),
                              .taskName = task->name(),
                              .createdAt = favorite.createdAt()};
}

// The list's element type is whatever `map` returns. With favoriteDocument that would be a list of
// optionals, which is why the favourites have a loop of their own.
template <typename T, typename Map>
auto documentsOf(const std::vector<std::shared_ptr<T>> &records, Map map)
{
    QList<std::invoke_result_t<Map, const T &>> documents;
    documents.reserve(qsizetype(records.size()));
    for (const auto &record : records)
        documents.append(map(*record));
    return documents;
}

// Appends to `loaded` without clearing it, then returns the very reference it was given. When
// `records` is a temporary, the result must be used within the same expression, as the callers do;
// kept under a name it would dangle.
template <typename T>
const std::vector<std::shared_ptr<T>> &kept(const std::vector<std::shared_ptr<T>> &records,
                                            std::vector<std::shared_ptr<Record>> *loaded)
{
    if (loaded)
        loaded->insert(loaded->end(), records.begin(), records.end());
    return records;
}

// Sorted in memory, since the order comes from localizedStandardCompare and not from the store.
// Names that compare equal stay as the fetch returned them.
template <typename T>
std::vector<std::shared_ptr<T>> fetchByName(StoreContext &context)
{
    auto records = context.fetch<T>();
    std::stable_sort(records.begin(), records.end(),
                     [](const auto &a, const auto &b) { return localizedStandardCompare(a->name(), b->name()) < 0; });
    return records;
}

// The defaults read everything. Offset 200 with limit 100 takes the 201st to the 300th record in
// this order.
FetchDescriptor byDayAndStart(int offset = 0, std::optional<int> limit = std::nullopt)
{
    // Day keys sort in SQL on their index: for "yyyy-MM-dd" plain order is the chronological one.
    FetchDescriptor descriptor(Predicate(), {ascending("spentDate"), ascending("startedAt")}, limit);
    descriptor.offset = offset;
    return descriptor;
}

QList<BackupIO::Entry> readEntryDocuments(StoreContext &context, int offset, std::optional<int> limit,
                                          std::vector<std::shared_ptr<Record>> *loaded)
{
    return documentsOf(kept(context.fetch<StoredEntry>(byDayAndStart(offset, limit)), loaded), entryDocument);
}

BackupIO::Backup readBackupWithoutEntries(StoreContext &context, bool includesProjectsAndClients,
                                          std::vector<std::shared_ptr<Record>> *loaded)
{
    BackupIO::Backup backup;
    backup.exportedAt = AppClock::now();
    backup.appVersion = appVersionDescription();
    // Written into the document so that lists left out on request can be told from a store that
    // has no clients or projects.
    backup.includesProjectsAndClients = includesProjectsAndClients;
    if (includesProjectsAndClients) {
        backup.clients = documentsOf(fetchByName<StoredClient>(context), clientDocument);
        backup.projects = documentsOf(fetchByName<StoredProject>(context), projectDocument);
    }
    // Of the records read here only the breaks are handed to `loaded`; clients, projects, days off
    // and favourites are not.
    backup.breaks = documentsOf(kept(context.fetch<StoredBreak>(byDayAndStart()), loaded), breakDocument);
    backup.daysOff =
        documentsOf(context.fetch<StoredDayOff>(FetchDescriptor(Predicate(), {ascending("date")})), dayOffDocument);
    QList<BackupIO::Favorite> favorites;
    for (const auto &favorite : context.fetch<StoredFavorite>(FetchDescriptor(Predicate(), {ascending("createdAt")}))) {
        if (auto document = favoriteDocument(*favorite))
            favorites.append(std::move(*document));
    }
    backup.favorites = std::move(favorites);
    return backup;
}

BackupIO::Backup readBackup(StoreContext &context, bool includesProjectsAndClients,
                            std::vector<std::shared_ptr<Record>> *loaded)
{
    // Entries come first, so `loaded` holds them ahead of the breaks, and exportedAt is stamped
    // only after they have been read.
    QList<BackupIO::Entry> entries = readEntryDocuments(context, 0, std::nullopt, loaded);
    BackupIO::Backup backup = readBackupWithoutEntries(context, includesProjectsAndClients, loaded);
    backup.entries = std::move(entries);
    return backup;
}

} // namespace

void refuseStandIn(const StoreContext &context)
{
    const StoreContainer &store = context.container();
    if (store.isStandIn() || store.damage())
        throw AppError(textKey("backup.error.stand_in"), {appDisplayName()},
                       QStringLiteral("No copy is made of a store that stands in for a file that could not be read"));
}

QList<BackupIO::Entry> entryDocuments(StoreContext &context, int offset, std::optional<int> limit,
                                      std::vector<std::shared_ptr<Record>> *loaded)
{
    // Asked again for every slice, so a store whose damage becomes known between two slices is
    // refused at the next one.
    refuseStandIn(context);
    return readEntryDocuments(context, offset, limit, loaded);
}

// For a caller reading in slices, exportedAt is the moment of this call, whenever the slices were
// read.
BackupIO::Backup makeBackupWithoutEntries(StoreContext &context, bool includesProjectsAndClients,
                                          std::vector<std::shared_ptr<Record>> *loaded)
{
    refuseStandIn(context);
    return readBackupWithoutEntries(context, includesProjectsAndClients, loaded);
}

BackupIO::Backup makeBackup(StoreContext &context, bool includesProjectsAndClients,
                            std::vector<std::shared_ptr<Record>> *loaded)
{
    refuseStandIn(context);
    return readBackup(context, includesProjectsAndClients, loaded);
}

BackupIO::Backup makeStandInCopy(StoreContext &context, bool includesProjectsAndClients)
{
    return readBackup(context, includesProjectsAndClients, nullptr);
}
