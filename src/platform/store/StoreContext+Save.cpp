#include "StoreContext.h"

#include "RecordDescriptor.h"
#include "SqlText.h"
#include "StoreContainer.h"
#include "StoreError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

using SqlText::quoted;

namespace {

QString insertSql(const RecordDescriptor &type)
{
    QStringList columns;
    for (const auto &column : type.columns)
        columns.append(quoted(column.name));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoted(type.name), columns.join(u','), SqlText::placeholders(qsizetype(type.columns.size())));
}

void run(const StoreContainer &container, QSqlQuery &query, const char *operation, const QString &type)
{
    if (!query.exec()) {
        const QSqlError error = query.lastError();
        query.finish();
        throw container.writeError(
            QStringLiteral("Saving (%1 %2) failed: %3").arg(QLatin1String(operation), type, error.text()), error);
    }
}

// Whether a column keeps its stored value. Every value of a column has one kind (its ColumnTraits).
bool keepsStoredValue(const QVariant &value, const QVariant &stored)
{
    if (SqlValue::isNull(value) || SqlValue::isNull(stored))
        return SqlValue::isNull(value) && SqlValue::isNull(stored);
    return value.typeId() == stored.typeId() && value == stored;
}

// Writes records into their rows, or into rows of records they replace, setting only the columns whose
// values differ from the stored ones (an unchanged column leaves its indexes alone) and skipping rows
// that keep them all.
class RowRewriter
{
public:
    explicit RowRewriter(StoreContainer &container) : m_container(container) {}

    // Columns before `firstColumn` are left as stored.
    void rewrite(const Record &record, qint64 rowId, const std::vector<QVariant> &stored, size_t firstColumn = 0)
    {
        const RecordDescriptor &type = record.descriptor();
        std::vector<QVariant> values;
        QByteArray columnsSet(qsizetype(type.columns.size()), '0');
        for (size_t i = firstColumn; i < type.columns.size(); ++i) {
            QVariant value = type.columns[i].read(record);
            if (keepsStoredValue(value, stored[i]))
                continue;
            columnsSet[qsizetype(i)] = '1';
            values.push_back(std::move(value));
        }
        if (values.empty())
            return;
        StatementUse query = m_container.preparedForSave(sql(type, columnsSet));
        for (size_t i = 0; i < values.size(); ++i)
            query->bindValue(int(i), values[i]);
        query->bindValue(int(values.size()), rowId);
        run(m_container, *query, "updating", type.name);
    }

private:
    const QString &sql(const RecordDescriptor &type, const QByteArray &columnsSet)
    {
        QString &sql = m_sql[{&type, columnsSet}];
        if (sql.isEmpty()) {
            QStringList assignments;
            for (size_t i = 0; i < type.columns.size(); ++i) {
                if (columnsSet[qsizetype(i)] == '1')
                    assignments.append(quoted(type.columns[i].name) + QStringLiteral("=?"));
            }
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(quoted(type.name), assignments.join(u','));
        }
        return sql;
    }

    StoreContainer &m_container;
    QHash<std::pair<const RecordDescriptor *, QByteArray>, QString> m_sql;
};

} // namespace

struct StoreContext::SavePlan {
    struct Keyed {
        std::shared_ptr<Record> record;
        IdentityKey key;
    };
    std::vector<Keyed> inserted;
    std::vector<Keyed> deleted;
    // Per type: identity key → index in `deleted`.
    QHash<const RecordDescriptor *, QHash<IdentityKey, size_t>> deletedById;

    explicit SavePlan(const RecordList &insertedList, const RecordList &deletedList)
    {
        // Working an id out of a record converts its value; a wipe and rebuild would do so several times
        // per record without this.
        auto keyed = [](const RecordList &list) {
            std::vector<Keyed> records;
            records.reserve(size_t(list.size()));
            list.forEach([&](const std::shared_ptr<Record> &record) {
                records.push_back({record, IdentityKey::of(record->idValue())});
            });
            return records;
        };
        inserted = keyed(insertedList);
        deleted = keyed(deletedList);
        for (size_t i = 0; i < deleted.size(); ++i)
            deletedById[&deleted[i].record->descriptor()].insert(deleted[i].key, i);
    }
};

// Inserts whose id is stored already (and is not being deleted in this save), or that repeat the
// id of an earlier insert, are taken out of the context before anything is written.
void StoreContext::rejectDuplicateInserts(const SavePlan &plan)
{
    QHash<const RecordDescriptor *, std::vector<const SavePlan::Keyed *>> byType;
    for (const auto &keyed : plan.inserted)
        byType[&keyed.record->descriptor()].push_back(&keyed);

    std::vector<std::shared_ptr<Record>> rejected;
    const RecordDescriptor *firstType = nullptr;
    for (auto it = byType.cbegin(); it != byType.cend(); ++it) {
        const RecordDescriptor &type = *it.key();
        const QHash<IdentityKey, size_t> deletedKeys = plan.deletedById.value(&type);

        QSet<IdentityKey> seen;
        seen.reserve(qsizetype(it.value().size()));
        // An id deleted in this save is free whether or not it is stored, so only the others are looked up.
        std::vector<const SavePlan::Keyed *> unchecked;
        for (const SavePlan::Keyed *keyed : it.value()) {
            if (seen.contains(keyed->key)) {
                rejected.push_back(keyed->record);
                firstType = firstType ? firstType : &type;
            } else {
                seen.insert(keyed->key);
                if (!deletedKeys.contains(keyed->key))
                    unchecked.push_back(keyed);
            }
        }

        QSet<IdentityKey> stored;
        for (qsizetype start = 0; start < qsizetype(unchecked.size()); start += SqlText::idSliceSize) {
            const qsizetype end = std::min<qsizetype>(qsizetype(unchecked.size()), start + SqlText::idSliceSize);
            StatementUse query =
                m_container.preparedForSave(QStringLiteral("SELECT \"id\" FROM %1 WHERE \"id\" IN (%2)")
                                                .arg(quoted(type.name), SqlText::placeholders(end - start)));
            for (qsizetype i = start; i < end; ++i)
                query->bindValue(int(i - start), unchecked[size_t(i)]->record->idValue());
            run(m_container, *query, "checking ids of", type.name);
            while (query->next())
                stored.insert(IdentityKey::of(query->value(0)));
            query->finish();
        }
        for (const SavePlan::Keyed *keyed : unchecked) {
            if (stored.contains(keyed->key)) {
                rejected.push_back(keyed->record);
                firstType = firstType ? firstType : &type;
            }
        }
    }
    if (rejected.empty())
        return;

    int firstTypeCount = 0;
    for (const auto &record : rejected) {
        if (&record->descriptor() == firstType)
            ++firstTypeCount;
        m_inserted.remove(record.get());
        --typeState(record->descriptor()).inserted;
        record->m_state = Record::State::removed;
        record->m_context = nullptr;
    }
    scheduleChangeSignal();
    throw DuplicateRecordIdError(firstType->name, firstTypeCount);
}

void StoreContext::writeChanges(const SavePlan &plan, std::vector<std::pair<size_t, qint64>> &newRowIds)
{
    // An insert that takes the id of a record deleted in this save (a restore replaces every record
    // with one of the same id) rewrites that record's row instead: deleting it and adding another
    // would update every index twice for what is mostly the same values.
    std::vector<Record *> replaced(plan.inserted.size()); // the deleted record whose row an insert takes
    std::vector<bool> rowKept(plan.deleted.size());
    if (!plan.deletedById.isEmpty()) {
        for (size_t i = 0; i < plan.inserted.size(); ++i) {
            const auto sameType = plan.deletedById.constFind(&plan.inserted[i].record->descriptor());
            if (sameType == plan.deletedById.cend())
                continue;
            const auto deleted = sameType->constFind(plan.inserted[i].key);
            if (deleted != sameType->cend()) {
                replaced[i] = plan.deleted[*deleted].record.get();
                rowKept[*deleted] = true;
            }
        }
    }

    // Deletes go out in slices of rows per type: a wipe deletes every record of a store.
    QHash<const RecordDescriptor *, std::vector<qint64>> deletedRows;
    for (size_t i = 0; i < plan.deleted.size(); ++i) {
        if (!rowKept[i])
            deletedRows[&plan.deleted[i].record->descriptor()].push_back(plan.deleted[i].record->m_rowId);
    }
    for (auto it = deletedRows.cbegin(); it != deletedRows.cend(); ++it) {
        const std::vector<qint64> &rows = it.value();
        for (qsizetype start = 0; start < qsizetype(rows.size()); start += SqlText::idSliceSize) {
            const qsizetype end = std::min<qsizetype>(qsizetype(rows.size()), start + SqlText::idSliceSize);
            StatementUse query =
                m_container.preparedForSave(QStringLiteral("DELETE FROM %1 WHERE rowid IN (%2)")
                                                .arg(quoted(it.key()->name), SqlText::placeholders(end - start)));
            for (qsizetype i = start; i < end; ++i)
                query->bindValue(int(i - start), rows[size_t(i)]);
            run(m_container, *query, "deleting", it.key()->name);
        }
    }
    // Statement texts are built once per type and save, not once per record.
    using SqlByType = QHash<const RecordDescriptor *, QString>;
    auto sqlFor = [](SqlByType &built, const RecordDescriptor &type, QString (*build)(const RecordDescriptor &)) {
        auto sql = built.find(&type);
        if (sql == built.end())
            sql = built.insert(&type, build(type));
        return *sql;
    };
    // A changed record writes only the columns that differ from its saved values (its id never changes),
    // so a pull that changes notes leaves the table's indexes alone.
    RowRewriter rewriter(m_container);
    m_changed.forEach([&](const std::shared_ptr<Record> &record) {
        rewriter.rewrite(*record, record->m_rowId, m_snapshots.constFind(record.get())->values, 1);
    });
    SqlByType inserts;
    for (size_t index = 0; index < plan.inserted.size(); ++index) {
        const Record &record = *plan.inserted[index].record;
        if (Record *deleted = replaced[index]) {
            rewriter.rewrite(record, deleted->m_rowId, m_snapshots.constFind(deleted)->values);
            newRowIds.emplace_back(index, deleted->m_rowId);
            continue;
        }
        const RecordDescriptor &type = record.descriptor();
        StatementUse query = m_container.preparedForSave(sqlFor(inserts, type, insertSql));
        for (size_t i = 0; i < type.columns.size(); ++i)
            query->bindValue(int(i), type.columns[i].read(record));
        run(m_container, *query, "inserting", type.name);
        newRowIds.emplace_back(index, query->lastInsertId().toLongLong());
    }
}

void StoreContext::save()
{
    try {
        saveUnguarded();
    } catch (const StoreError &error) {
        noteIfDamage(error);
        throw;
    }
}

void StoreContext::saveUnguarded()
{
    requireWritable("save");
    if (!hasChanges())
        return;
    // Found damaged, the file takes no more writes: what was read of it may not be all it held.
    if (const auto &damage = m_container.damage())
        throw StoreError(QStringLiteral("Saving refused: the store file is damaged (%1)").arg(*damage), SQLITE_CORRUPT);
    const SavePlan plan(m_inserted, m_deleted);
    rejectDuplicateInserts(plan);

    // A file the user made writable after a refusal takes this save.
    m_container.reopenIfWritableAgain();
    QSqlDatabase database = m_container.database();
    if (!database.transaction())
        throw m_container.writeError(QStringLiteral("Saving failed: %1").arg(database.lastError().text()),
                                     database.lastError());
    std::vector<std::pair<size_t, qint64>> newRowIds;
    newRowIds.reserve(plan.inserted.size());
    try {
        writeChanges(plan, newRowIds);
        if (!database.commit())
            throw m_container.writeError(QStringLiteral("Saving failed: %1").arg(database.lastError().text()),
                                         database.lastError());
    } catch (...) {
        database.rollback();
        throw;
    }

    for (const auto &[record, key] : plan.deleted) {
        record->m_state = Record::State::removed;
        record->m_hasSnapshot = false;
        record->m_context = nullptr;
        typeState(record->descriptor()).live.remove(key);
    }
    for (const auto &[index, rowId] : newRowIds) {
        const auto &[record, key] = plan.inserted[index];
        record->m_rowId = rowId;
        record->m_state = Record::State::persisted;
        typeState(record->descriptor()).live.insert(key, record);
    }
    m_changed.forEach([](const std::shared_ptr<Record> &record) { record->m_hasSnapshot = false; });
    clearPendingChanges();
    // Saved into a log cut under the store: what it held since the file last took it in is gone,
    // and the store is told damaged, so the user hears of it and can restore.
    m_container.noteIfLogWasCut();
    m_container.finishOwedStandAlone();
    emit didSave();
    scheduleChangeSignal();
}
