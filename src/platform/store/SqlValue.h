#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <optional>
#include <type_traits>

// A value as the store keeps it in a column: null (an invalid QVariant), qlonglong, double, QString
// or QByteArray. Predicates compare these values in memory exactly as SQLite compares the columns,
// so a fetch gives the same answer for saved rows and for pending changes.
namespace SqlValue {

// SQLite's ordering: null < numbers < text < blob; numbers numerically, text and blobs bytewise.
int compare(const QVariant &a, const QVariant &b);
inline bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// Text that binds as text even when empty (a null QString would bind as SQL NULL).
QVariant text(const QString &value);
QVariant blob(const QByteArray &value);

// The key of a record's `id` value in identity maps.
QByteArray identityKey(const QVariant &value);

} // namespace SqlValue

// How one member type is kept in a column. Every record field uses one of these.
template <typename T>
struct ColumnTraits;

template <typename T>
struct ColumnTraits<std::optional<T>> {
    static constexpr const char *sqlType = ColumnTraits<T>::sqlType;
    static constexpr bool nullable = true;
    static QVariant toSql(const std::optional<T> &value) { return value ? ColumnTraits<T>::toSql(*value) : QVariant(); }
    static std::optional<T> fromSql(const QVariant &value)
    {
        if (SqlValue::isNull(value))
            return std::nullopt;
        return ColumnTraits<T>::fromSql(value);
    }
};

template <>
struct ColumnTraits<QUuid> {
    static constexpr const char *sqlType = "BLOB";
    static constexpr bool nullable = false;
    static QVariant toSql(const QUuid &value) { return SqlValue::blob(value.toRfc4122()); }
    static QUuid fromSql(const QVariant &value) { return QUuid::fromRfc4122(value.toByteArray()); }
};

template <>
struct ColumnTraits<QString> {
    static constexpr const char *sqlType = "TEXT";
    static constexpr bool nullable = false;
    static QVariant toSql(const QString &value) { return SqlValue::text(value); }
    static QString fromSql(const QVariant &value) { return value.toString(); }
};

template <>
struct ColumnTraits<bool> {
    static constexpr const char *sqlType = "INTEGER";
    static constexpr bool nullable = false;
    static QVariant toSql(bool value) { return QVariant(qlonglong(value ? 1 : 0)); }
    static bool fromSql(const QVariant &value) { return value.toLongLong() != 0; }
};

template <>
struct ColumnTraits<qint64> {
    static constexpr const char *sqlType = "INTEGER";
    static constexpr bool nullable = false;
    static QVariant toSql(qint64 value) { return QVariant(qlonglong(value)); }
    static qint64 fromSql(const QVariant &value) { return value.toLongLong(); }
};

template <>
struct ColumnTraits<int> {
    static constexpr const char *sqlType = "INTEGER";
    static constexpr bool nullable = false;
    static QVariant toSql(int value) { return QVariant(qlonglong(value)); }
    static int fromSql(const QVariant &value) { return int(value.toLongLong()); }
};

template <>
struct ColumnTraits<double> {
    static constexpr const char *sqlType = "REAL";
    static constexpr bool nullable = false;
    static QVariant toSql(double value) { return QVariant(value); }
    static double fromSql(const QVariant &value) { return value.toDouble(); }
};

// Instants as milliseconds since 1970 UTC: ordered, indexable and exact to the millisecond.
template <>
struct ColumnTraits<QDateTime> {
    static constexpr const char *sqlType = "INTEGER";
    static constexpr bool nullable = false;
    static QVariant toSql(const QDateTime &value)
    {
        return value.isValid() ? QVariant(qlonglong(value.toMSecsSinceEpoch())) : QVariant();
    }
    static QDateTime fromSql(const QVariant &value)
    {
        return QDateTime::fromMSecsSinceEpoch(value.toLongLong(), Qt::UTC);
    }
};

template <>
struct ColumnTraits<QByteArray> {
    static constexpr const char *sqlType = "BLOB";
    static constexpr bool nullable = false;
    static QVariant toSql(const QByteArray &value) { return SqlValue::blob(value); }
    static QByteArray fromSql(const QVariant &value) { return value.toByteArray(); }
};

// Lists are kept as compact JSON arrays.
template <>
struct ColumnTraits<QList<int>> {
    static constexpr const char *sqlType = "TEXT";
    static constexpr bool nullable = false;
    static QVariant toSql(const QList<int> &value)
    {
        QJsonArray array;
        for (int item : value)
            array.append(item);
        return SqlValue::text(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
    }
    static QList<int> fromSql(const QVariant &value)
    {
        QList<int> list;
        const QJsonArray array = QJsonDocument::fromJson(value.toString().toUtf8()).array();
        for (const auto &item : array) {
            if (item.isDouble())
                list.append(item.toInt());
        }
        return list;
    }
};

template <>
struct ColumnTraits<QStringList> {
    static constexpr const char *sqlType = "TEXT";
    static constexpr bool nullable = false;
    static QVariant toSql(const QStringList &value)
    {
        return SqlValue::text(
            QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(value)).toJson(QJsonDocument::Compact)));
    }
    static QStringList fromSql(const QVariant &value)
    {
        QStringList list;
        const QJsonArray array = QJsonDocument::fromJson(value.toString().toUtf8()).array();
        for (const auto &item : array) {
            if (item.isString())
                list.append(item.toString());
        }
        return list;
    }
};

// The column value of a predicate operand: the same conversion its field uses.
template <typename T>
QVariant sqlValueOf(const T &value)
{
    using Plain = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<Plain, std::nullopt_t>)
        return QVariant();
    else if constexpr (std::is_convertible_v<Plain, const char *>)
        return SqlValue::text(QString::fromUtf8(value));
    else if constexpr (std::is_same_v<Plain, QLatin1String>)
        return SqlValue::text(QString(value));
    else if constexpr (std::is_integral_v<Plain> && !std::is_same_v<Plain, bool>)
        return QVariant(qlonglong(value));
    else
        return ColumnTraits<Plain>::toSql(value);
}
