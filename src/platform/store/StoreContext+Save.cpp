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
        std::vector<std::shared_ptr<Record>> candidates;
        for (const auto &record : it.value()) {
            const QByteArray key = SqlValue::identityKey(record->idValue());
            if (seen.contains(key)) {
                rejected.push_back(record);
                firstType = firstType ? firstType : &type;
            } else {
                seen.insert(key);
                candidates.push_back(record);
            }
        }

        QSet<QByteArray> stored;
        for (qsizetype start = 0; start < qsizetype(candidates.size()); start += SqlText::idSliceSize) {
            const qsizetype end = std::min<qsizetype>(qsizetype(candidates.size()), start + SqlText::idSliceSize);
            StatementUse query = m_container.prepared(QStringLiteral("SELECT \"id\" FROM %1 WHERE \"id\" IN (%2)")
                                                          .arg(quoted(type.name), SqlText::placeholders(end - start)));
            for (qsizetype i = start; i < end; ++i)
                query->bindValue(int(i - start), candidates[size_t(i)]->idValue());
            run(*query, "checking ids of", type.name);
            while (query->next())
                stored.insert(SqlValue::identityKey(query->value(0)));
            query->finish();
        }
        for (const auto &record : candidates) {
            const QByteArray key = SqlValue::identityKey(record->idValue());
            if (stored.contains(key) && !deletedKeys.contains(key)) {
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
    // Deletes go out in slices of rows per type: a wipe deletes every record of a store.
    QHash<const RecordDescriptor *, std::vector<qint64>> deletedRows;
    m_deleted.forEach(
        [&](const std::shared_ptr<Record> &record) { deletedRows[&record->descriptor()].push_back(record->m_rowId); });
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
    m_inserted.forEach([&](const std::shared_ptr<Record> &record) {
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
