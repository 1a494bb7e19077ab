#pragma once

#include "FetchDescriptor.h"
#include "IdentityKey.h"
#include "Record.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <memory>
#include <optional>
#include <vector>

class RowReader;
class StoreContainer;
class StoreError;

// The unit of work over one store. It keeps one object per stored record (identity map), tracks
// inserted, changed and deleted records, applies delete rules at once, answers fetches from the
// saved rows and the pending changes together, saves everything in one transaction and rolls back
// to the last save. Main-thread only.
class StoreContext : public QObject
{
    Q_OBJECT

public:
    ~StoreContext() override;

    StoreContainer &container() const { return m_container; }
    bool isReadOnly() const { return m_readOnly; }

    // Adds a new record; it is written at the next save. Records it points to that are in no
    // context yet join too. Inserting a record twice changes nothing.
    void insert(const std::shared_ptr<Record> &record);
    // Deletes a record and applies the delete rules of its relationships now, in memory. A record
    // that is deleted already or was never inserted is left alone; one of another context throws.
    void deleteRecord(const std::shared_ptr<Record> &record);

    template <typename T>
    std::vector<std::shared_ptr<T>> fetch(const FetchDescriptor &descriptor = {})
    {
        std::vector<std::shared_ptr<T>> list;
        for (auto &record : fetchRecords(T::recordDescriptor(), descriptor))
            list.push_back(std::static_pointer_cast<T>(record));
        return list;
    }
    template <typename T>
    qint64 fetchCount(const FetchDescriptor &descriptor = {})
    {
        return fetchCount(T::recordDescriptor(), descriptor);
    }

    // Throw StoreError on failure.
    std::vector<std::shared_ptr<Record>> fetchRecords(const RecordDescriptor &type, const FetchDescriptor &descriptor);
    qint64 fetchCount(const RecordDescriptor &type, const FetchDescriptor &descriptor);

    // Writes every pending change in one transaction. On failure it throws StoreError and the
    // changes stay pending. Inserts whose id is already stored are taken out of the context and
    // reported with DuplicateRecordIdError before anything is written. An insert with the id of a
    // record deleted in the same save takes over that record's row, and so its place in row order.
    void save();
    // Discards every pending change: inserted records leave the context, changed and deleted ones
    // get their saved fields and relationships back.
    void rollback();

    bool hasChanges() const;
    std::vector<std::shared_ptr<Record>> insertedRecords() const;
    std::vector<std::shared_ptr<Record>> changedRecords() const;
    std::vector<std::shared_ptr<Record>> deletedRecords() const;

    // How many fetches and counts this context has run (diagnostics and tests).
    quint64 fetchesMade() const { return m_fetchesMade; }

signals:
    // Records were inserted, changed, deleted, saved or rolled back. Emitted once per event-loop
    // turn however many changes there were.
    void recordsChanged();
    // A save has been committed.
    void didSave();

private:
    friend class StoreContainer;
    friend class Record;

    // Ordered list of records with fast removal.
    class RecordList
    {
    public:
        void add(const std::shared_ptr<Record> &record);
        bool remove(Record *record);
        bool contains(Record *record) const { return m_positions.contains(record); }
        qsizetype size() const { return m_positions.size(); }
        std::vector<std::shared_ptr<Record>> items() const;
        template <typename F>
        void forEach(F &&visit) const
        {
            for (const auto &record : m_items) {
                if (record)
                    visit(record);
            }
        }
        void clear();

    private:
        std::vector<std::shared_ptr<Record>> m_items;
        QHash<Record *, size_t> m_positions;
    };

    struct Snapshot {
        std::vector<QVariant> values;
        std::vector<std::shared_ptr<Record>> targets;
    };

    struct TypeState {
        QHash<IdentityKey, std::weak_ptr<Record>> live;
        qsizetype purgeAt = 1024;
        // Keys of stored records with pending changes or deletes.
        QSet<IdentityKey> touched;
        qsizetype inserted = 0;
        // Stored records with pending deletes, and the table's row count while there are any.
        qsizetype deletedStored = 0;
        std::optional<qint64> storedRows;
        // "SELECT rowid, <columns> FROM <table>", built on the first fetch.
        QString selectSql;
        bool hasPending() const { return inserted > 0 || !touched.isEmpty(); }
    };

    struct PendingTarget {
        std::shared_ptr<Record> record;
        int column;
        IdentityKey id;
        bool textId; // else a blob
    };

    StoreContext(StoreContainer &container, bool readOnly);

    void recordWillChange(Record *record);
    void recordDidChange();
    void scheduleChangeSignal();
    void requireWritable(const char *operation) const;
    std::vector<std::shared_ptr<Record>> fetchRecordsUnguarded(const RecordDescriptor &type,
                                                               const FetchDescriptor &descriptor);
    qint64 fetchCountUnguarded(const RecordDescriptor &type, const FetchDescriptor &descriptor);
    void saveUnguarded();
    // A failure in which the engine found the file damaged is noted on the container before it is
    // thrown on.
    void noteIfDamage(const StoreError &error);
    TypeState &typeState(const RecordDescriptor &type) { return m_types[&type]; }
    void takeSnapshot(Record *record);
    // Forgets every pending insert, change and delete (after a save or a rollback settled them).
    void clearPendingChanges();
    void restoreSnapshot(Record *record, const Snapshot &snapshot);

    std::shared_ptr<Record> materialize(const RecordDescriptor &type, const RowReader &row,
                                        std::vector<PendingTarget> &targets);
    void resolveTargets(std::vector<PendingTarget> &targets);
    std::vector<std::shared_ptr<Record>> loadByIds(const RecordDescriptor &type, const std::vector<QVariant> &ids);
    QString selectSql(const RecordDescriptor &type);
    bool allStoredRowsDeleted(const RecordDescriptor &type);
    void sortRecords(const RecordDescriptor &type, const std::vector<SortDescriptor> &sortBy,
                     std::vector<std::shared_ptr<Record>> &records) const;

    // The pending inserts and deletes of a save with their identity keys, worked out once per save.
    struct SavePlan;
    void rejectDuplicateInserts(const SavePlan &plan);
    // Fills `newRowIds` with (index into the plan's inserts, row id).
    void writeChanges(const SavePlan &plan, std::vector<std::pair<size_t, qint64>> &newRowIds);

    StoreContainer &m_container;
    bool m_readOnly;
    QHash<const RecordDescriptor *, TypeState> m_types;
    RecordList m_inserted;
    RecordList m_changed;
    RecordList m_deleted;
    QHash<Record *, Snapshot> m_snapshots;
    quint64 m_sequence = 0;
    quint64 m_fetchesMade = 0;
    bool m_signalPending = false;
};
