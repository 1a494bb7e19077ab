/*
 * Keeps the pending work of a store context in memory: which records were inserted, changed or
 * deleted since they were last settled, and what the stored ones looked like before. A record sits
 * in at most one of the three lists, and its m_state, the lists and the per-type counters in
 * m_types have to move together. The first change or delete of a stored record takes a snapshot,
 * from which rollback restores it. Inserts and deletes spread along relationships by recursion,
 * and the resulting notifications are merged into one queued signal.
 */
#include "StoreContext.h"

#include "RecordDescriptor.h"
#include "StoreContainer.h"
#include "StoreError.h"

void StoreContext::RecordList::add(const std::shared_ptr<Record> &record)
{
    if (m_positions.contains(record.get()))
        return;
    m_positions.insert(record.get(), m_items.size());
    m_items.push_back(record);
}

// Empties the slot instead of erasing it, so the positions held for the other records stay right.
// Compacting replaces m_items, so a forEach visitor must not remove from the list it walks.
bool StoreContext::RecordList::remove(Record *record)
{
    auto found = m_positions.find(record);
    if (found == m_positions.end())
        return false;
    m_items[*found].reset();
    m_positions.erase(found);
    // Compact once most slots are empty, keeping the order.
    if (m_items.size() > 64 && size_t(m_positions.size()) * 2 < m_items.size()) {
        std::vector<std::shared_ptr<Record>> kept;
        kept.reserve(size_t(m_positions.size()));
        for (auto &item : m_items) {
            if (item) {
                m_positions[item.get()] = kept.size();
                kept.push_back(std::move(item));
            }
        }
        m_items = std::move(kept);
    }
    return true;
}

// Returns a copy without the empty slots, so callers may change the context while walking it.
std::vector<std::shared_ptr<Record>> StoreContext::RecordList::items() const
{
    std::vector<std::shared_ptr<Record>> list;
    list.reserve(size_t(m_positions.size()));
    forEach([&](const std::shared_ptr<Record> &record) { list.push_back(record); });
    return list;
}

void StoreContext::RecordList::clear()
{
    m_items.clear();
    m_positions.clear();
}

StoreContext::StoreContext(StoreContainer &container, bool readOnly) : m_container(container), m_readOnly(readOnly) {}

StoreContext::~StoreContext() = default;

void StoreContext::noteIfDamage(const StoreError &error)
{
    if (error.isDamage()) {
        m_container.noteDamage(error.logDescription());
    } else {
        // A page the engine can no longer read from a log cut under the store fails as a disk error.
        m_container.noteIfLogWasCut();
    }
}

// Called before any state is touched, so a refused operation leaves the context as it was. The
// word passed in ends the sentence, as in "A read-only context cannot insert".
void StoreContext::requireWritable(const char *operation) const
{
    if (m_readOnly)
        throw StoreError(QStringLiteral("A read-only context cannot %1").arg(QLatin1String(operation)));
}

void StoreContext::scheduleChangeSignal()
{
    if (m_signalPending)
        return;
    m_signalPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before emitting, so a change made by a slot queues a signal of its own
            // instead of being swallowed.
            m_signalPending = false;
            emit recordsChanged();
        },
        Qt::QueuedConnection);
}

void StoreContext::insert(const std::shared_ptr<Record> &record)
{
    if (!record)
        return;
    StoreContext *owner = record->m_context.data();
    // Detached and removed records may join any context, even if m_context still names one.
    const bool free = record->m_state == Record::State::detached || record->m_state == Record::State::removed;
    if (owner == this && !free) {
        if (record->m_state == Record::State::deleted)
            throw StoreError(
                QStringLiteral("A deleted %1 cannot be inserted again before saving").arg(record->descriptor().name));
        return;
    }
    if (owner && owner != this && !free)
        throw StoreError(QStringLiteral("The %1 belongs to another context").arg(record->descriptor().name));
    requireWritable("insert");

    // State and context are set before the targets are followed. With A and B pointing at each
    // other, inserting A inserts B, which then finds A already in the context and stops.
    record->m_context = this;
    record->m_state = Record::State::inserted;
    record->m_rowId = 0;
    record->m_hasSnapshot = false;
    record->m_sequence = ++m_sequence;
    m_inserted.add(record);
    ++typeState(record->descriptor()).inserted;
    scheduleChangeSignal();

    // Records this one points to travel with it.
    for (const auto &column : record->descriptor().columns) {
        if (!column.isRelationship())
            continue;
        if (auto target = column.readTarget(*record)) {
            if (target->m_state == Record::State::detached || target->m_state == Record::State::removed
                || !target->m_context)
                insert(target);
        }
    }
}

void StoreContext::deleteRecord(const std::shared_ptr<Record> &record)
{
    if (!record || record->m_state == Record::State::detached || record->isDeleted())
        return;
    if (record->m_context.data() != this)
        throw StoreError(QStringLiteral("The %1 belongs to another context").arg(record->descriptor().name));
    requireWritable("delete");
    const RecordDescriptor &type = record->descriptor();

    // An insert that was never saved has no row to delete, so it just leaves the list and needs no
    // snapshot.
    if (record->m_state == Record::State::inserted) {
        m_inserted.remove(record.get());
        --typeState(type).inserted;
        record->m_state = Record::State::removed;
    } else {
        // If the record was changed earlier, the first snapshot stays: a field saved as 1, set to
        // 2 and then deleted rolls back to 1.
        takeSnapshot(record.get());
        m_changed.remove(record.get());
        m_deleted.add(record);
        TypeState &state = typeState(type);
        state.touched.insert(IdentityKey::of(record->idValue()));
        ++state.deletedStored;
        record->m_state = Record::State::deleted;
    }
    scheduleChangeSignal();

    // The record is already marked and listed as deleted here, so the fetches and nested deletes
    // below see it that way. relation.inverse must name a column of the target type, as its index
    // picks the column set to null.
    for (const auto &relation : type.toMany) {
        const RecordDescriptor &target = relation.target();
        const int inverse = target.columnIndex(relation.inverse);
        const auto related = fetchRecords(
            target, FetchDescriptor(Predicate::compare(relation.inverse, Predicate::Op::equal, record->idValue())));
        for (const auto &child : related) {
            if (relation.rule == DeleteRule::cascade) {
                deleteRecord(child);
            } else {
                // Has to precede the write, so that the snapshot still holds the old target.
                child->willChange();
                target.columns[size_t(inverse)].writeTarget(*child, nullptr);
                child->didChange();
            }
        }
    }
    // An inserted record that was deleted again leaves no trace in the context.
    if (record->m_state == Record::State::removed)
        record->m_context = nullptr;
}

// Leaves the records' own m_state and m_hasSnapshot alone, so the caller must settle those. A flag
// left set would make recordWillChange skip the record's next change. The live map and the built
// SQL are kept.
void StoreContext::clearPendingChanges()
{
    m_inserted.clear();
    m_changed.clear();
    m_deleted.clear();
    m_snapshots.clear();
    for (auto &state : m_types) {
        state.touched.clear();
        state.inserted = 0;
        state.deletedStored = 0;
        state.storedRows.reset();
    }
}

void StoreContext::takeSnapshot(Record *record)
{
    if (record->m_hasSnapshot)
        return;
    const RecordDescriptor &type = record->descriptor();
    Snapshot snapshot;
    snapshot.values.reserve(type.columns.size());
    // Sized to all columns so that both vectors share the column index; slots of plain columns
    // stay null.
    snapshot.targets.resize(type.columns.size());
    for (size_t i = 0; i < type.columns.size(); ++i) {
        const auto &column = type.columns[i];
        snapshot.values.push_back(column.read(*record));
        if (column.isRelationship())
            snapshot.targets[i] = column.readTarget(*record);
    }
    m_snapshots.emplace(record, std::move(snapshot));
    record->m_hasSnapshot = true;
}

void StoreContext::restoreSnapshot(Record *record, const Snapshot &snapshot)
{
    const RecordDescriptor &type = record->descriptor();
    for (size_t i = 0; i < type.columns.size(); ++i) {
        const auto &column = type.columns[i];
        if (column.isRelationship())
            column.writeTarget(*record, snapshot.targets[i]);
        else
            column.write(*record, snapshot.values[i]);
    }
}

// Must run before the field is written. Only the first change of a persisted record does anything;
// an inserted one needs no snapshot, since rollback drops it whole.
void StoreContext::recordWillChange(Record *record)
{
    if (record->m_state != Record::State::persisted || record->m_hasSnapshot)
        return;
    takeSnapshot(record);
    m_changed.add(record->shared_from_this());
    typeState(record->descriptor()).touched.insert(IdentityKey::of(record->idValue()));
}

void StoreContext::recordDidChange()
{
    scheduleChangeSignal();
}

void StoreContext::rollback()
{
    if (!hasChanges())
        return;
    // Dropped inserts keep their field values, and as removed records they can be inserted again.
    m_inserted.forEach([](const std::shared_ptr<Record> &record) {
        record->m_state = Record::State::removed;
        record->m_context = nullptr;
    });
    auto restore = [this](const std::shared_ptr<Record> &record) {
        auto found = m_snapshots.find(record.get());
        if (found != m_snapshots.end())
            restoreSnapshot(record.get(), *found);
        record->m_hasSnapshot = false;
        record->m_state = Record::State::persisted;
    };
    m_changed.forEach(restore);
    m_deleted.forEach(restore);
    // Comes last because the restore above reads m_snapshots and walks the lists.
    clearPendingChanges();
    scheduleChangeSignal();
}

bool StoreContext::hasChanges() const
{
    return m_inserted.size() > 0 || m_changed.size() > 0 || m_deleted.size() > 0;
}

std::vector<std::shared_ptr<Record>> StoreContext::insertedRecords() const
{
    return m_inserted.items();
}

std::vector<std::shared_ptr<Record>> StoreContext::changedRecords() const
{
    return m_changed.items();
}

std::vector<std::shared_ptr<Record>> StoreContext::deletedRecords() const
{
    return m_deleted.items();
}
