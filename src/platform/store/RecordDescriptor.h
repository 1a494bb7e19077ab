#pragma once

#include "RowReader.h"
#include "SqlValue.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class Record;
class RecordDescriptor;

// What happens to the records on the to-many side when the record that owns them is deleted.
enum class DeleteRule { nullify, cascade };

// One column: an attribute bound to a member, or a to-one relationship kept as the related
// record's `id`.
struct ColumnDescriptor {
    QString name;
    QString sqlType;
    bool nullable = false;
    QVariant schemaDefault;
    std::function<QVariant(const Record &)> read;
    // Attributes: writes the column value into the member without change tracking (loading, rollback).
    std::function<void(Record &, const QVariant &)> write;
    // Attributes: writes a loaded row's value into the member, as `write` with the row's value would.
    std::function<void(Record &, const RowReader &, int)> load;
    // Relationships: the related type and raw access to the related record.
    const RecordDescriptor &(*target)() = nullptr;
    std::function<std::shared_ptr<Record>(const Record &)> readTarget;
    std::function<void(Record &, const std::shared_ptr<Record> &)> writeTarget;

    bool isRelationship() const { return target != nullptr; }
};

// The owning side of a relationship: the related type, its to-one field pointing back, the rule.
struct ToManyDescriptor {
    QString name;
    const RecordDescriptor &(*target)() = nullptr;
    QString inverse;
    DeleteRule rule = DeleteRule::nullify;
};

struct IndexDescriptor {
    QStringList columns;
    // Optional condition of a partial index (an SQL expression over the table's own columns).
    QString where;
};

// Everything the engine knows about one record type. The DDL, loading, saving and the in-memory
// evaluation of predicates all derive from it. Column 0 is the unique `id`.
class RecordDescriptor
{
public:
    QString name;
    std::vector<ColumnDescriptor> columns;
    std::vector<ToManyDescriptor> toMany;
    std::vector<IndexDescriptor> indexes;
    std::function<std::shared_ptr<Record>()> makeBlank;

    // -1 for an unknown name.
    int columnIndex(const QString &columnName) const { return m_columnIndex.value(columnName, -1); }
    const ToManyDescriptor *toManyNamed(const QString &relationship) const;
    void finish();

private:
    QHash<QString, int> m_columnIndex;
};

template <typename T>
struct IsOptional : std::false_type {
};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {
};

// A member's value read straight from a row: ColumnTraits<V>::fromSql(row.value(column)) without the
// QVariant for the kinds loading meets all the time, and through it for everything else.
template <typename V>
V columnFromRow(const RowReader &row, int column)
{
    using Kind = RowReader::Kind;
    const Kind kind = row.kind(column);
    if constexpr (IsOptional<V>::value) {
        if (kind == Kind::null)
            return std::nullopt;
        // An empty blob reads as a null QByteArray, which counts as null.
        if (kind != Kind::blob || !row.blob(column).isEmpty())
            return columnFromRow<typename V::value_type>(row, column);
    } else if constexpr (std::is_same_v<V, QUuid>) {
        if (kind == Kind::blob)
            return QUuid::fromRfc4122(row.blob(column));
    } else if constexpr (std::is_same_v<V, QString>) {
        if (kind == Kind::text)
            return row.text(column);
    } else if constexpr (std::is_same_v<V, QDateTime>) {
        if (kind == Kind::integer)
            return QDateTime::fromMSecsSinceEpoch(row.integer(column), Qt::UTC);
    } else if constexpr (std::is_same_v<V, bool>) {
        if (kind == Kind::integer)
            return row.integer(column) != 0;
    } else if constexpr (std::is_same_v<V, qint64> || std::is_same_v<V, int>) {
        if (kind == Kind::integer)
            return V(row.integer(column));
    } else if constexpr (std::is_same_v<V, double>) {
        if (kind == Kind::real)
            return row.real(column);
    }
    return ColumnTraits<V>::fromSql(row.value(column));
}

// Passed only by the engine to the constructor that makes a blank record for loading.
class RecordLoad
{
private:
    RecordLoad() = default;
    template <typename T>
    friend class RecordType;
};

// Declares a record type: `RecordType<StoredTask>("StoredTask").id(&StoredTask::m_id)
// .attribute("name", &StoredTask::m_name).toOne("project", &StoredTask::m_project)
// .toMany<StoredEntry>("entries", "task", DeleteRule::nullify).build()`.
// The record class needs a constructor taking RecordLoad and a static `recordDescriptor()`.
template <typename T>
class RecordType
{
public:
    explicit RecordType(const char *name)
    {
        m_descriptor.name = QString::fromLatin1(name);
        m_descriptor.makeBlank = [] { return std::shared_ptr<Record>(std::make_shared<T>(RecordLoad())); };
    }

    template <typename V>
    RecordType &id(V T::*member)
    {
        return attribute("id", member);
    }

    template <typename V>
    RecordType &attribute(const char *name, V T::*member, QVariant schemaDefault = {})
    {
        ColumnDescriptor column;
        column.name = QString::fromLatin1(name);
        column.sqlType = QString::fromLatin1(ColumnTraits<V>::sqlType);
        column.nullable = ColumnTraits<V>::nullable;
        column.schemaDefault = std::move(schemaDefault);
        column.read = [member](const Record &record) {
            return ColumnTraits<V>::toSql(static_cast<const T &>(record).*member);
        };
        column.write = [member](Record &record, const QVariant &value) {
            static_cast<T &>(record).*member = ColumnTraits<V>::fromSql(value);
        };
        column.load = [member](Record &record, const RowReader &row, int position) {
            static_cast<T &>(record).*member = columnFromRow<V>(row, position);
        };
        m_descriptor.columns.push_back(std::move(column));
        return *this;
    }

    template <typename R>
    RecordType &toOne(const char *name, std::shared_ptr<R> T::*member)
    {
        ColumnDescriptor column;
        column.name = QString::fromLatin1(name);
        column.sqlType = QStringLiteral("BLOB");
        column.nullable = true;
        column.target = &R::recordDescriptor;
        column.readTarget = [member](const Record &record) {
            return std::static_pointer_cast<Record>(static_cast<const T &>(record).*member);
        };
        column.writeTarget = [member](Record &record, const std::shared_ptr<Record> &target) {
            static_cast<T &>(record).*member = std::static_pointer_cast<R>(target);
        };
        column.read = [member](const Record &record) -> QVariant {
            const auto &target = static_cast<const T &>(record).*member;
            return target ? R::recordDescriptor().columns.front().read(*target) : QVariant();
        };
        m_descriptor.columns.push_back(std::move(column));
        return *this;
    }

    template <typename R>
    RecordType &toMany(const char *name, const char *inverse, DeleteRule rule)
    {
        m_descriptor.toMany.push_back(
            {QString::fromLatin1(name), &R::recordDescriptor, QString::fromLatin1(inverse), rule});
        return *this;
    }

    RecordType &index(std::initializer_list<const char *> columns, const char *where = nullptr)
    {
        IndexDescriptor index;
        for (const char *column : columns)
            index.columns.append(QString::fromLatin1(column));
        if (where)
            index.where = QString::fromLatin1(where);
        m_descriptor.indexes.push_back(std::move(index));
        return *this;
    }

    RecordDescriptor build()
    {
        m_descriptor.finish();
        return std::move(m_descriptor);
    }

private:
    RecordDescriptor m_descriptor;
};
