#include "StoreContext.h"

#include "RecordDescriptor.h"
#include "SqlText.h"
#include "StoreContainer.h"
#include "StoreError.h"

#include <QSqlError>
#include <QSqlQuery>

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

QString updateSql(const RecordDescriptor &type)
{
    QStringList assignments;
    for (size_t i = 1; i < type.columns.size(); ++i)
        assignments.append(quoted(type.columns[i].name) + QStringLiteral("=?"));
    return QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(quoted(type.name), assignments.join(u','));
}

void run(QSqlQuery &query, const char *operation, const QString &type)
{
    if (!query.exec()) {
        const QString message = query.lastError().text();
        query.finish();
        throw StoreError(QStringLiteral("Saving (%1 %2) failed: %3").arg(QLatin1String(operation), type, message));
    }
}

// Whether a column keeps its stored value. Every value of a column has one kind (its ColumnTraits).
bool keepsStoredValue(const QVariant &value, const QVariant &stored)
{
    if (SqlValue::isNull(value) || SqlValue::isNull(stored))
        return SqlValue::isNull(value) && SqlValue::isNull(stored);
    return value.typeId() == stored.typeId() && value == stored;
}

// Writes records into rows of records they replace, setting only the columns whose values differ from
// the stored ones (an unchanged column leaves its indexes alone) and skipping rows that keep them all.
class RowRewriter
{
public:
    explicit RowRewriter(StoreContainer &container) : m_container(container) {}

    void rewrite(const Record &record, qint64 rowId, const std::vector<QVariant> &stored)
    {
        const RecordDescriptor &type = record.descriptor();
        std::vector<QVariant> values;
        QByteArray columnsSet(qsizetype(type.columns.size()), '0');
        for (size_t i = 0; i < type.columns.size(); ++i) {
            QVariant value = type.columns[i].read(record);
            if (keepsStoredValue(value, stored[i]))
                continue;
            columnsSet[qsizetype(i)] = '1';
            values.push_back(std::move(value));
        }
        if (values.empty())
            return;
        StatementUse query = m_container.prepared(sql(type, columnsSet));
        for (size_t i = 0; i < values.size(); ++i)
            query->bindValue(int(i), values[i]);
        query->bindValue(int(values.size()), rowId);
        run(*query, "updating", type.name);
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

// Inserts whose id is stored already (and is not being deleted in this save), or that repeat the
// id of an earlier insert, are taken out of the context before anything is written.
void StoreContext::rejectDuplicateInserts()
{
    QHash<const RecordDescriptor *, std::vector<std::shared_ptr<Record>>> byType;
    m_inserted.forEach([&](const std::shared_ptr<Record> &record) { byType[&record->descriptor()].push_back(record); });

    std::vector<std::shared_ptr<Record>> rejected;
    const RecordDescriptor *firstType = nullptr;
    for (auto it = byType.cbegin(); it != byType.cend(); ++it) {
        const RecordDescriptor &type = *it.key();
        QSet<QByteArray> deletedKeys;
        m_deleted.forEach([&](const std::shared_ptr<Record> &record) {
            if (&record->descriptor() == &type)
                deletedKeys.insert(SqlValue::identityKey(record->idValue()));
        });

        QSet<QByteArray> seen;
        // An id deleted in this save is free whether or not it is stored, so only the others are looked up.
        std::vector<std::shared_ptr<Record>> unchecked;
        for (const auto &record : it.value()) {
            const QByteArray key = SqlValue::identityKey(record->idValue());
            if (seen.contains(key)) {
                rejected.push_back(record);
                firstType = firstType ? firstType : &type;
            } else {
                seen.insert(key);
                if (!deletedKeys.contains(key))
                    unchecked.push_back(record);
            }
        }

        QSet<QByteArray> stored;
        for (qsizetype start = 0; start < qsizetype(unchecked.size()); start += SqlText::idSliceSize) {
            const qsizetype end = std::min<qsizetype>(qsizetype(unchecked.size()), start + SqlText::idSliceSize);
            StatementUse query = m_container.prepared(QStringLiteral("SELECT \"id\" FROM %1 WHERE \"id\" IN (%2)")
                                                          .arg(quoted(type.name), SqlText::placeholders(end - start)));
            for (qsizetype i = start; i < end; ++i)
                query->bindValue(int(i - start), unchecked[size_t(i)]->idValue());
            run(*query, "checking ids of", type.name);
            while (query->next())
                stored.insert(SqlValue::identityKey(query->value(0)));
            query->finish();
        }
        for (const auto &record : unchecked) {
            if (stored.contains(SqlValue::identityKey(record->idValue()))) {
                rejected.push_back(record);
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

void StoreContext::writeChanges(std::vector<std::pair<Record *, qint64>> &newRowIds)
{
    // An insert that takes the id of a record deleted in this save (a restore replaces every record
    // with one of the same id) rewrites that record's row instead: deleting it and adding another
    // would update every index twice for what is mostly the same values.
    QHash<const RecordDescriptor *, QHash<QByteArray, Record *>> deletedById;
    m_deleted.forEach([&](const std::shared_ptr<Record> &record) {
        deletedById[&record->descriptor()].insert(SqlValue::identityKey(record->idValue()), record.get());
    });
    QHash<Record *, Record *> replacements; // inserted → the deleted record whose row it takes
    QSet<Record *> rowsKept;
    if (!deletedById.isEmpty()) {
        m_inserted.forEach([&](const std::shared_ptr<Record> &record) {
            const auto sameType = deletedById.constFind(&record->descriptor());
            if (sameType == deletedById.cend())
                return;
            if (Record *deleted = sameType->value(SqlValue::identityKey(record->idValue()))) {
                replacements.insert(record.get(), deleted);
                rowsKept.insert(deleted);
            }
        });
    }

    // Deletes go out in slices of rows per type: a wipe deletes every record of a store.
    QHash<const RecordDescriptor *, std::vector<qint64>> deletedRows;
    m_deleted.forEach([&](const std::shared_ptr<Record> &record) {
        if (!rowsKept.contains(record.get()))
            deletedRows[&record->descriptor()].push_back(record->m_rowId);
    });
    for (auto it = deletedRows.cbegin(); it != deletedRows.cend(); ++it) {
        const std::vector<qint64> &rows = it.value();
        for (qsizetype start = 0; start < qsizetype(rows.size()); start += SqlText::idSliceSize) {
            const qsizetype end = std::min<qsizetype>(qsizetype(rows.size()), start + SqlText::idSliceSize);
            StatementUse query =
                m_container.prepared(QStringLiteral("DELETE FROM %1 WHERE rowid IN (%2)")
                                         .arg(quoted(it.key()->name), SqlText::placeholders(end - start)));
            for (qsizetype i = start; i < end; ++i)
                query->bindValue(int(i - start), rows[size_t(i)]);
            run(*query, "deleting", it.key()->name);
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
    SqlByType updates;
    m_changed.forEach([&](const std::shared_ptr<Record> &record) {
        const RecordDescriptor &type = record->descriptor();
        StatementUse query = m_container.prepared(sqlFor(updates, type, updateSql));
        for (size_t i = 1; i < type.columns.size(); ++i)
            query->bindValue(int(i - 1), type.columns[i].read(*record));
        query->bindValue(int(type.columns.size() - 1), record->m_rowId);
        run(*query, "updating", type.name);
    });
    SqlByType inserts;
    RowRewriter rewriter(m_container);
    m_inserted.forEach([&](const std::shared_ptr<Record> &record) {
        if (Record *deleted = replacements.value(record.get())) {
            rewriter.rewrite(*record, deleted->m_rowId, m_snapshots.constFind(deleted)->values);
            newRowIds.emplace_back(record.get(), deleted->m_rowId);
            return;
        }
        const RecordDescriptor &type = record->descriptor();
        StatementUse query = m_container.prepared(sqlFor(inserts, type, insertSql));
        for (size_t i = 0; i < type.columns.size(); ++i)
            query->bindValue(int(i), type.columns[i].read(*record));
        run(*query, "inserting", type.name);
        newRowIds.emplace_back(record.get(), query->lastInsertId().toLongLong());
    });
}

void StoreContext::save()
{
    requireWritable("save");
    if (!hasChanges())
        return;
    rejectDuplicateInserts();

    QSqlDatabase database = m_container.database();
    if (!database.transaction())
        throw StoreError(QStringLiteral("Saving failed: %1").arg(database.lastError().text()));
    std::vector<std::pair<Record *, qint64>> newRowIds;
    newRowIds.reserve(size_t(m_inserted.size()));
    try {
        writeChanges(newRowIds);
        if (!database.commit())
            throw StoreError(QStringLiteral("Saving failed: %1").arg(database.lastError().text()));
    } catch (...) {
        database.rollback();
        throw;
    }

    m_deleted.forEach([this](const std::shared_ptr<Record> &record) {
        record->m_state = Record::State::removed;
        record->m_hasSnapshot = false;
        record->m_context = nullptr;
        typeState(record->descriptor()).live.remove(SqlValue::identityKey(record->idValue()));
    });
    for (const auto &[record, rowId] : newRowIds) {
        record->m_rowId = rowId;
        record->m_state = Record::State::persisted;
        typeState(record->descriptor())
            .live.insert(SqlValue::identityKey(record->idValue()), record->shared_from_this());
    }
    m_changed.forEach([](const std::shared_ptr<Record> &record) { record->m_hasSnapshot = false; });
    clearPendingChanges();
    emit didSave();
    scheduleChangeSignal();
}
