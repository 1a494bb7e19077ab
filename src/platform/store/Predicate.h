#pragma once

#include "SqlValue.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Record;
class RecordDescriptor;

// A condition on the fields of one record type. It compiles to an SQL WHERE clause with bound
// parameters and evaluates in memory with the same meaning (SQL's three-valued logic), so pending
// changes are filtered exactly like saved rows.
//
// Equality is null-safe: `field == nullopt` holds for an absent value and `field != 5` holds for an
// absent one. Ordering comparisons and membership involving an absent value are unknown (false).
// A relationship field compares with the related record's `id`.
class Predicate
{
public:
    enum class Op { equal, notEqual, less, lessOrEqual, greater, greaterOrEqual };

    // Matches every record.
    Predicate();
    static Predicate always();
    static Predicate never();

    static Predicate compare(QString field, Op op, QVariant value);
    static Predicate in(QString field, std::vector<QVariant> values);
    static Predicate isNull(QString field);
    static Predicate isNotNull(QString field);

    friend Predicate operator&&(const Predicate &a, const Predicate &b);
    friend Predicate operator||(const Predicate &a, const Predicate &b);
    friend Predicate operator!(const Predicate &a);

    // SQL text for a WHERE clause; the values go to `bindings` in placeholder order.
    // Throws StoreError for a field the record type does not have.
    QString sql(const RecordDescriptor &type, std::vector<QVariant> &bindings) const;

    // Whether the record matches; the column values come from `valueOf(columnIndex)`.
    bool matches(const RecordDescriptor &type, const std::function<QVariant(int)> &valueOf) const;

    bool isAlways() const;

    struct Node;

private:
    explicit Predicate(std::shared_ptr<const Node> node);
    std::shared_ptr<const Node> m_node;
};

// A field named in a predicate or a sort: `field("spentDate") >= day && field("project") == project`.
class Field
{
public:
    explicit Field(QString name) : m_name(std::move(name)) {}
    const QString &name() const { return m_name; }

    template <typename T>
    Predicate operator==(const T &value) const
    {
        return Predicate::compare(m_name, Predicate::Op::equal, operand(value));
    }
    template <typename T>
    Predicate operator!=(const T &value) const
    {
        return Predicate::compare(m_name, Predicate::Op::notEqual, operand(value));
    }
    template <typename T>
    Predicate operator<(const T &value) const
    {
        return Predicate::compare(m_name, Predicate::Op::less, operand(value));
    }
    template <typename T>
    Predicate operator<=(const T &value) const
    {
        return Predicate::compare(m_name, Predicate::Op::lessOrEqual, operand(value));
    }
    template <typename T>
    Predicate operator>(const T &value) const
    {
        return Predicate::compare(m_name, Predicate::Op::greater, operand(value));
    }
    template <typename T>
    Predicate operator>=(const T &value) const
    {
        return Predicate::compare(m_name, Predicate::Op::greaterOrEqual, operand(value));
    }

    template <typename Container>
    Predicate in(const Container &values) const
    {
        std::vector<QVariant> list;
        list.reserve(size_t(std::size(values)));
        for (const auto &value : values)
            list.push_back(operand(value));
        return Predicate::in(m_name, std::move(list));
    }
    Predicate isNull() const { return Predicate::isNull(m_name); }
    Predicate isNotNull() const { return Predicate::isNotNull(m_name); }
    Predicate isTrue() const { return *this == true; }
    Predicate isFalse() const { return *this == false; }

private:
    template <typename T>
    static QVariant operand(const T &value)
    {
        if constexpr (std::is_base_of_v<Record, std::remove_cvref_t<T>>)
            return recordOperand(&value);
        else
            return sqlValueOf(value);
    }
    template <typename T>
    static QVariant operand(const std::shared_ptr<T> &record)
    {
        return recordOperand(record.get());
    }
    static QVariant recordOperand(const Record *record);

    QString m_name;
};

inline Field field(const char *name)
{
    return Field(QString::fromLatin1(name));
}
