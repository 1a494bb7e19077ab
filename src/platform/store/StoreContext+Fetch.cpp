/*
 * Turns a fetch into SQL, builds records from the rows and lays the context's unsaved changes over
 * the result. Each row goes through the identity map, so a stored id has one live object.
 * Relationships whose target is not loaded yet are gathered while rows are read and connected
 * afterwards in batches, which may load further targets in turn. Without pending changes of the
 * type, SQLite filters, sorts and cuts the result; with them, touched rows are left out and the
 * merged list is sorted and cut in memory. Counts follow the same rule by arithmetic, without
 * building records.
 */
#include "StoreContext.h"

#include "RecordDescriptor.h"
#include "RowReader.h"
#include "SqlText.h"
#include "StoreContainer.h"
#include "StoreError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

using SqlText::quoted;

namespace {

// Placeholders are bound by position from 0, so the values must stand in the order in which the
// predicate's SQL names them.
void bindAll(QSqlQuery &query, const std::vector<QVariant> &bindings)
{
    for (size_t i = 0; i < bindings.size(); ++i)
        query.bindValue(int(i), bindings[i]);
}

void execOrThrow(const StoreContainer &container, QSqlQuery &query, const char *operation, const QString &type)
{
    if (!query.exec()) {
        // Copied before finish(), which resets the query the error is read from.
        const QSqlError error = query.lastError();
        query.finish();
        throw container.engineError(
            QStringLiteral("%1 of %2 failed: %3").arg(QLatin1String(operation), type, error.text()), error);
    }
}

} // namespace

QString StoreContext::selectSql(const RecordDescriptor &type)
{
    // Built on first use and kept in the type's state. The column order is a contract with
    // materialize: rowid at position 0, then the schema's columns from 1, the id first among them.
    QString &sql = typeState(type).selectSql;
    if (sql.isEmpty()) {
        QStringList columns{QStringLiteral("rowid")};
        for (const auto &column : type.columns)
            columns.append(quoted(column.name));
        sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), quoted(type.name));
    }
    return sql;
}

// Gives the record for the reader's current row. One that is loaded already is returned untouched,
// its columns not read again, so unsaved edits survive a fetch. Relationships that cannot be
// connected yet are added to `targets`, and the caller must pass these to resolveTargets.
std::shared_ptr<Record> StoreContext::materialize(const RecordDescriptor &type, const RowReader &row,
                                                  std::vector<PendingTarget> &targets)
{
    TypeState &state = typeState(type);
    // One probe of the identity map finds the loaded record or the slot for the new one.
    std::weak_ptr<Record> &slot = state.live[row.key(1)];
    if (auto existing = slot.lock())
        return existing;

    std::shared_ptr<Record> record = type.makeBlank();
    for (size_t i = 0; i < type.columns.size(); ++i) {
        const auto &column = type.columns[i];
        // Position 0 holds the rowid, so the third column (i = 2) is read at position 3.
        const int position = int(i) + 1;
        if (column.isRelationship()) {
            if (row.isNull(position))
                continue;
            // Most targets are loaded already (a fetch's rows share a few projects and tasks).
            // Looked up without adding a type, which would move the states `state` and `slot` live in.
            IdentityKey key = row.key(position);
            const auto targetState = m_types.constFind(&column.target());
            if (auto target = targetState != m_types.cend() ? targetState->live.value(key).lock() : nullptr)
                column.writeTarget(*record, target);
            else
                targets.push_back({record, int(i), std::move(key), row.kind(position) != RowReader::Kind::blob});
        } else {
            column.load(*record, row, position);
        }
    }
    record->m_context = this;
    record->m_state = Record::State::persisted;
    record->m_rowId = row.integer(0);

    // Filled before the purge below: an empty weak pointer counts as expired, so the purge would
    // drop the new record's entry.
    slot = record;
    if (state.live.size() > state.purgeAt) {
        // Entries of released records stay behind until this purge. The next threshold is twice
        // what survives, at least 1024: 5000 live entries give 10000, 300 give 1024. The cost of a
        // purge is thus spread over many loads.
        state.live.removeIf([](const auto &entry) { return entry.value().expired(); });
        state.purgeAt = std::max<qsizetype>(1024, state.live.size() * 2);
    }
    return record;
}

// Connects loaded records to the records their relationship columns name: from the identity map
// when they are loaded, else loaded in slices.
void StoreContext::resolveTargets(std::vector<PendingTarget> &targets)
{
    // Also ends the recursion through loadByIds. Records that refer to each other in a circle end
    // it too, as the first is already in the identity map when the second is read.
    if (targets.empty())
        return;
    auto targetType = [](const PendingTarget &pending) -> const RecordDescriptor & {
        return pending.record->descriptor().columns[size_t(pending.column)].target();
    };
    auto liveTarget = [&](const PendingTarget &pending) {
        return typeState(targetType(pending)).live.value(pending.id).lock();
    };
    // Strong references, because the identity map holds weak ones and a target found now could
    // otherwise be gone by the second pass.
    std::vector<std::shared_ptr<Record>> resolved(targets.size());
    QHash<const RecordDescriptor *, std::vector<QVariant>> missing;
    QHash<const RecordDescriptor *, QSet<IdentityKey>> missingKeys;
    for (size_t i = 0; i < targets.size(); ++i) {
        const PendingTarget &pending = targets[i];
        resolved[i] = liveTarget(pending);
        if (resolved[i])
            continue;
        const RecordDescriptor &target = targetType(pending);
        // Each missing id is asked for once per type: 200 records that share 3 unloaded targets
        // load 3 rows.
        if (!missingKeys[&target].contains(pending.id)) {
            missingKeys[&target].insert(pending.id);
            const QByteArray bytes(pending.id.data(), pending.id.size());
            // The id is bound in the kind it was read in, since SQLite never finds a text equal to
            // a blob.
            missing[&target].push_back(pending.textId ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes));
        }
    }
    // Keep what gets loaded alive until every pointer is set.
    std::vector<std::shared_ptr<Record>> loaded;
    for (auto it = missing.cbegin(); it != missing.cend(); ++it) {
        auto records = loadByIds(*it.key(), it.value());
        loaded.insert(loaded.end(), records.begin(), records.end());
    }
    for (size_t i = 0; i < targets.size(); ++i) {
        const PendingTarget &pending = targets[i];
        // What loadByIds read is now in the identity map, so a second lookup finds it. An id
        // without a row stays null.
        if (!resolved[i] && !missing.isEmpty())
            resolved[i] = liveTarget(pending);
        pending.record->descriptor().columns[size_t(pending.column)].writeTarget(*pending.record, resolved[i]);
    }
}

// The records come in no promised order, and ids without a row are left out, so callers match them
// by id and not by position.
std::vector<std::shared_ptr<Record>> StoreContext::loadByIds(const RecordDescriptor &type,
                                                             const std::vector<QVariant> &ids)
{
    std::vector<std::shared_ptr<Record>> records;
    std::vector<PendingTarget> targets;
    const auto sliceSize = size_t(SqlText::idSliceSize);
    for (size_t start = 0; start < ids.size(); start += sliceSize) {
        const size_t end = std::min(ids.size(), start + sliceSize);
        const std::vector<QVariant> slice(ids.begin() + qsizetype(start), ids.begin() + qsizetype(end));
        RowReader rows = m_container.readRows(selectSql(type) + QStringLiteral(" WHERE \"id\" IN (")
                                                  + SqlText::placeholders(qsizetype(slice.size())) + QLatin1Char(')'),
                                              QStringLiteral("Loading of ") + type.name);
        rows.bind(slice);
        while (rows.next())
            records.push_back(materialize(type, rows, targets));
    }
    // Run once all slices are read, so a target they share is loaded once, and with no reader
    // open: a nested load of the same type and slice length uses the same SQL text, hence the same
    // cached statement.
    resolveTargets(targets);
    return records;
}

// Repeats in memory the order the fetch's SQL asks for. All records must be of `type`, as its
// columns read them.
void StoreContext::sortRecords(const RecordDescriptor &type, const std::vector<SortDescriptor> &sortBy,
                               std::vector<std::shared_ptr<Record>> &records) const
{
    std::vector<std::pair<const ColumnDescriptor *, bool>> keys;
    for (const auto &sort : sortBy) {
        const int column = type.columnIndex(sort.field);
        if (column < 0)
            throw StoreError(QStringLiteral("%1 has no field %2").arg(type.name, sort.field));
        keys.emplace_back(&type.columns[size_t(column)], sort.ascending);
    }
    std::stable_sort(records.begin(), records.end(), [&](const auto &a, const auto &b) {
        for (const auto &[column, up] : keys) {
            const int order = SqlValue::compare(column->read(*a), column->read(*b));
            if (order != 0)
                return up ? order < 0 : order > 0;
        }
        // Stored records in row order, then unsaved inserts in insertion order.
        const bool aStored = a->m_rowId > 0;
        const bool bStored = b->m_rowId > 0;
        if (aStored != bStored)
            return aStored;
        // The rowid decides ties upwards even under a descending key, like the "rowid ASC" that
        // closes the query's order.
        return aStored ? a->m_rowId < b->m_rowId : a->m_sequence < b->m_sequence;
    });
}

// True when the pending deletions cover the whole table: 40 rows stored and 40 deleted, but not
// 39. With nothing deleted the answer is false without a query, even for an empty table.
bool StoreContext::allStoredRowsDeleted(const RecordDescriptor &type)
{
    TypeState &state = typeState(type);
    if (state.deletedStored == 0)
        return false;
    if (!state.storedRows) {
        StatementUse query = m_container.prepared(QStringLiteral("SELECT COUNT(*) FROM ") + quoted(type.name));
        execOrThrow(m_container, *query, "Count", type.name);
        // The count is kept for later calls. The fallback of -1 equals no number of deletions, so
        // the caller then runs its query.
        state.storedRows = query->next() ? query->value(0).toLongLong() : -1;
    }
    return *state.storedRows == state.deletedStored;
}

std::vector<std::shared_ptr<Record>> StoreContext::fetchRecords(const RecordDescriptor &type,
                                                                const FetchDescriptor &descriptor)
{
    try {
        return fetchRecordsUnguarded(type, descriptor);
    } catch (const StoreError &error) {
        // Failures while loading relationship targets pass through here as well, so damage met
        // there is noted too.
        noteIfDamage(error);
        throw;
    }
}

std::vector<std::shared_ptr<Record>> StoreContext::fetchRecordsUnguarded(const RecordDescriptor &type,
                                                                         const FetchDescriptor &descriptor)
{
    ++m_fetchesMade;
    TypeState &state = typeState(type);
    // Decides both how the SQL is cut and whether changes are merged, so it is read once for the
    // whole fetch.
    const bool pending = state.hasPending();

    std::vector<QVariant> bindings;
    QString sql = selectSql(type);
    if (!descriptor.predicate.isAlways())
        sql += QStringLiteral(" WHERE ") + descriptor.predicate.sql(type, bindings);
    QStringList order;
    for (const auto &sort : descriptor.sortBy) {
        // Without this check an unknown name in double quotes could reach SQLite, which can take
        // it for a string and sort by a constant instead of failing.
        if (type.columnIndex(sort.field) < 0)
            throw StoreError(QStringLiteral("%1 has no field %2").arg(type.name, sort.field));
        order.append(quoted(sort.field) + (sort.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    }
    // Makes the order total, so windows cut by limit and offset neither overlap nor skip rows that
    // tie.
    order.append(QStringLiteral("rowid ASC"));
    sql += QStringLiteral(" ORDER BY ") + order.join(u',');
    if (descriptor.limit) {
        // With pending changes the stored rows of touched records are skipped here and their
        // current state is merged in below, so ask for enough rows to cover what is skipped.
        const qint64 wanted =
            pending ? qint64(*descriptor.limit) + descriptor.offset + state.touched.size() : qint64(*descriptor.limit);
        // Limit 10, offset 5 and 3 touched records ask for 18 rows; at least 15 remain after
        // skipping, if the table has them. The clamp matters because SQLite reads a negative LIMIT
        // as no limit.
        sql += QStringLiteral(" LIMIT %1").arg(std::max<qint64>(0, wanted));
        // With pending changes the offset must wait for the merge, since a changed or inserted
        // record may sort before the window.
        if (!pending && descriptor.offset > 0)
            sql += QStringLiteral(" OFFSET %1").arg(descriptor.offset);
    } else if (!pending && descriptor.offset > 0) {
        // SQLite accepts OFFSET only after a LIMIT, and -1 means unbounded.
        sql += QStringLiteral(" LIMIT -1 OFFSET %1").arg(descriptor.offset);
    }

    std::vector<std::shared_ptr<Record>> records;
    std::vector<PendingTarget> targets;
    // With every stored row deleted, each one the query found would be skipped: a wipe's delete rules
    // ask after records deleted before, tasks for the entries of a task.
    if (!pending || !allStoredRowsDeleted(type)) {
        RowReader rows = m_container.readRows(sql, QStringLiteral("Fetch of ") + type.name);
        rows.bind(bindings);
        while (rows.next()) {
            // The row still holds the saved values. A changed record comes back through m_changed
            // below; a deleted one does not.
            if (pending && state.touched.contains(rows.key(1)))
                continue;
            records.push_back(materialize(type, rows, targets));
        }
    }
    // May add types and so move the states: `state` must not be used from here on.
    resolveTargets(targets);
    if (!pending)
        return records;

    auto consider = [&](const std::shared_ptr<Record> &record) {
        if (&record->descriptor() != &type)
            return;
        const bool matches =
            descriptor.predicate.matches(type, [&](int column) { return type.columns[size_t(column)].read(*record); });
        if (matches)
            records.push_back(record);
    };
    m_changed.forEach(consider);
    m_inserted.forEach(consider);
    sortRecords(type, descriptor.sortBy, records);

    // Clamped to the size, so an offset past the end gives an empty result.
    const size_t skip = std::min(records.size(), size_t(std::max(0, descriptor.offset)));
    records.erase(records.begin(), records.begin() + qsizetype(skip));
    if (descriptor.limit && records.size() > size_t(std::max(0, *descriptor.limit)))
        records.resize(size_t(std::max(0, *descriptor.limit)));
    return records;
}

qint64 StoreContext::fetchCount(const RecordDescriptor &type, const FetchDescriptor &descriptor)
{
    try {
        return fetchCountUnguarded(type, descriptor);
    } catch (const StoreError &error) {
        noteIfDamage(error);
        throw;
    }
}

// Corrects the stored count by the pending changes. Say 20 rows match, among them 2 changed
// records and 1 deleted: 17 are left. If 1 changed record still matches and 3 inserts do, the
// count is 21.
qint64 StoreContext::fetchCountUnguarded(const RecordDescriptor &type, const FetchDescriptor &descriptor)
{
    ++m_fetchesMade;
    std::vector<QVariant> bindings;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + quoted(type.name);
    if (!descriptor.predicate.isAlways())
        sql += QStringLiteral(" WHERE ") + descriptor.predicate.sql(type, bindings);
    StatementUse query = m_container.prepared(sql);
    bindAll(*query, bindings);
    execOrThrow(m_container, *query, "Count", type.name);
    qint64 count = query->next() ? query->value(0).toLongLong() : 0;
    query->finish();

    // Applied to the total, as a LIMIT in the SQL would cut the single row COUNT returns. With
    // offset 5 and limit 10, 21 gives 10, 12 gives 7 and 3 gives 0.
    auto window = [&](qint64 total) {
        const qint64 afterOffset = std::max<qint64>(0, total - descriptor.offset);
        return descriptor.limit ? std::min<qint64>(afterOffset, std::max(0, *descriptor.limit)) : afterOffset;
    };
    if (!typeState(type).hasPending())
        return window(count);
    // Stored rows of touched records counted above are replaced by their current state.
    auto storedMatch = [&](const std::shared_ptr<Record> &record) {
        if (&record->descriptor() != &type)
            return;
        // Relies on each changed or deleted record having a snapshot with a value for every
        // column, since the row counted above was matched on those saved values.
        const Snapshot &snapshot = m_snapshots[record.get()];
        if (descriptor.predicate.matches(type, [&](int column) { return snapshot.values[size_t(column)]; }))
            --count;
    };
    auto currentMatch = [&](const std::shared_ptr<Record> &record) {
        if (&record->descriptor() != &type)
            return;
        if (descriptor.predicate.matches(type, [&](int column) { return type.columns[size_t(column)].read(*record); }))
            ++count;
    };
    // Changed records are taken out by their saved values and put back by their current ones;
    // deleted ones are only taken out, inserted ones only added.
    m_changed.forEach(storedMatch);
    m_deleted.forEach(storedMatch);
    m_changed.forEach(currentMatch);
    m_inserted.forEach(currentMatch);
    return window(count);
}
