#include "KeptEditsSalvage.h"

#include "DamagedStoreRead.h"
#include "EntryRecoveryReason.h"
#include "StoredEntry.h"
#include "StoredRecoverableEntry.h"
#include "StoredTevraReplacedChange.h"
#include "platform/AppError.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"

#include <QFileInfo>
#include <QSet>
#include <optional>

namespace {

std::shared_ptr<Record> copyOf(const Record &record)
{
    const RecordDescriptor &type = record.descriptor();
    auto copy = type.makeBlank();
    for (const ColumnDescriptor &column : type.columns) {
        if (!column.isRelationship())
            column.write(*copy, column.read(record));
    }
    return copy;
}

// Whether the entry was in the damaged store; one that cannot be read counts as there.
bool holdsEntry(StoreContext &context, const QUuid &id)
{
    try {
        return context.fetchCount<StoredEntry>(FetchDescriptor(field("id") == id)) > 0;
    } catch (const AppError &) {
        return true;
    }
}

// Why Recover Entries could not list or restore the kept edit, or nothing when it is whole.
std::optional<QString> whatIsLost(const StoredRecoverableEntry &archive)
{
    if (archive.connectionID().isNull())
        return QStringLiteral("its profile");
    if (!archive.archivedAt().isValid() || !archive.expiresAt().isValid())
        return QStringLiteral("its dates");
    try {
        archive.contents();
    } catch (const AppError &error) {
        return QStringLiteral("its snapshot (%1)").arg(error.logDescription());
    }
    return std::nullopt;
}

// Copies of the damaged store's whole kept edits and their notices, read from `context`. Throws the
// error of reading the edits; notices that cannot be read, and edits the damage left incomplete
// with their notices, are left behind.
std::vector<std::shared_ptr<Record>> keptEditsIn(StoreContext &context, const QString &source)
{
    std::vector<std::shared_ptr<Record>> copies;
    const QString lockedEdit = rawValue(EntryRecoveryReason::remoteLockWithLocalChanges);
    const QString replacedChange = rawValue(EntryRecoveryReason::unconfirmedChangeReplaced);
    QSet<QString> kept;
    for (const auto &archive : context.fetch<StoredRecoverableEntry>(
             FetchDescriptor(field("reasonRaw") == lockedEdit || field("reasonRaw") == replacedChange))) {
        if (const auto lost = whatIsLost(*archive)) {
            qCWarning(Log::store).noquote()
                << QStringLiteral("A kept edit in %1 lost %2 and is left behind: %3").arg(source, *lost, archive->id());
            continue;
        }
        auto copy = std::static_pointer_cast<StoredRecoverableEntry>(copyOf(*archive));
        // As a wipe of a sound store leaves it: the entry it was made from goes with the damaged file.
        if (archive->reasonRaw() == replacedChange && holdsEntry(context, archive->originalLocalID()))
            copy->forgetOriginalEntry();
        kept.insert(archive->id());
        copies.push_back(copy);
    }
    try {
        for (const auto &notice : context.fetch<StoredTevraReplacedChange>()) {
            if (kept.contains(notice->id()))
                copies.push_back(copyOf(*notice));
        }
    } catch (const AppError &error) {
        qCWarning(Log::store).noquote() << QStringLiteral(
                                               "The notices of replaced changes could not be read from %1: %2")
                                               .arg(source, error.logDescription());
    }
    return copies;
}

} // namespace

void carryKeptEditsFromDamagedFile(const StoreSchema &schema, const QString &damagedPath, StoreContext &into)
{
    if (!QFileInfo::exists(damagedPath) && QFileInfo(damagedPath + QStringLiteral("-wal")).size() == 0)
        return;
    const auto copies = readDamagedStoreFile(
        schema, damagedPath, QStringLiteral("The edits kept for Recover Entries"),
        [&](StoreContainer &container) { return keptEditsIn(container.mainContext(), damagedPath); },
        std::vector<std::shared_ptr<Record>>{});
    if (copies.empty())
        return;
    for (const auto &copy : copies)
        into.insert(copy);
    into.save();
    qCInfo(Log::store).noquote()
        << QStringLiteral("Carried %1 kept edits and notices from the damaged store").arg(copies.size());
}
