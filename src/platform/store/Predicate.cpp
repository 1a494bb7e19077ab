/*
 * Builds conditions on records as trees of immutable nodes, and gives each tree two readings: SQL
 * text with bound values for the database, and a direct evaluation for values held in memory. Both
 * must agree on every record, nulls included, or a fetch would treat the two kinds of record
 * differently. Field names are looked up only when a tree is read against a record type, so a
 * wrong name throws then and not when the condition is built.
 */
#include "Predicate.h"

#include "Record.h"
#include "RecordDescriptor.h"
#include "SqlText.h"
#include "StoreError.h"

using SqlText::quoted;

// One node of a condition. `kind` decides which other members count: `value` serves a comparison,
// `values` a list, `children` the logical kinds. Predicates share nodes through pointers to const,
// so a node must not change once it is in a tree.
struct Predicate::Node {
    enum class Kind { constant, compare, in, isNull, isNotNull, conjunction, disjunction, negation };
    Kind kind = Kind::constant;
    bool constant = true;
    QString field;
    Op op = Op::equal;
    QVariant value;
    std::vector<QVariant> values;
    std::vector<std::shared_ptr<const Node>> children;
};

namespace {

using Node = Predicate::Node;
using Kind = Node::Kind;

std::shared_ptr<const Node> constantNode(bool value)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::constant;
    node->constant = value;
    return node;
}

// Throws StoreError for an unknown name, so only names of real columns get into the SQL. `index`
// is for evaluation, which asks for values by column number.
const ColumnDescriptor &columnOf(const RecordDescriptor &type, const QString &name, int *index = nullptr)
{
    const int column = type.columnIndex(name);
    if (column < 0)
        throw StoreError(QStringLiteral("%1 has no field %2").arg(type.name, name));
    if (index)
        *index = column;
    return type.columns[size_t(column)];
}

// Appends to `bindings` in the order the question marks appear in the text; the two must stay in
// step, as the marks are matched by position.
QString compileNode(const Node &node, const RecordDescriptor &type, std::vector<QVariant> &bindings)
{
    switch (node.kind) {
    case Kind::constant:
        return node.constant ? QStringLiteral("1") : QStringLiteral("0");
    case Kind::isNull:
        return quoted(columnOf(type, node.field).name) + QStringLiteral(" IS NULL");
    case Kind::isNotNull:
        return quoted(columnOf(type, node.field).name) + QStringLiteral(" IS NOT NULL");
    case Kind::compare: {
        const ColumnDescriptor &column = columnOf(type, node.field);
        const QString name = quoted(column.name);
        const bool nullValue = SqlValue::isNull(node.value);
        QString op;
        switch (node.op) {
        case Predicate::Op::equal:
            // A null is written into the text and binds nothing, since "= NULL" is unknown for
            // every row.
            if (nullValue)
                return name + QStringLiteral(" IS NULL");
            // On a nullable column IS and IS NOT give true or false even for a null row: "not
            // equal to 5" matches a null, as evaluate() has it. The plain operators would make it
            // unknown.
            op = column.nullable ? QStringLiteral(" IS ") : QStringLiteral(" = ");
            break;
        case Predicate::Op::notEqual:
            if (nullValue)
                return name + QStringLiteral(" IS NOT NULL");
            op = column.nullable ? QStringLiteral(" IS NOT ") : QStringLiteral(" <> ");
            break;
        case Predicate::Op::less:
            // The ordered operators leave nulls to SQL, where the result is unknown.
            op = QStringLiteral(" < ");
            break;
        case Predicate::Op::lessOrEqual:
            op = QStringLiteral(" <= ");
            break;
        case Predicate::Op::greater:
            op = QStringLiteral(" > ");
            break;
        case Predicate::Op::greaterOrEqual:
            op = QStringLiteral(" >= ");
            break;
        }
        bindings.push_back(node.value);
        return name + op + QLatin1Char('?');
    }
    case Kind::in: {
        const QString name = quoted(columnOf(type, node.field).name);
        // Nothing is in an empty list, so this is plain false, even for a null field.
        if (node.values.empty())
            return QStringLiteral("0");
        bindings.insert(bindings.end(), node.values.begin(), node.values.end());
        return name + QStringLiteral(" IN (") + SqlText::placeholders(qsizetype(node.values.size())) + QLatin1Char(')');
    }
    case Kind::conjunction:
    case Kind::disjunction: {
        const QString joiner = node.kind == Kind::conjunction ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        QString text;
        for (const auto &child : node.children) {
            if (!text.isEmpty())
                text += joiner;
            // Parentheses keep the tree's grouping: an OR inside an AND would otherwise be split
            // by precedence.
            text += QLatin1Char('(') + compileNode(*child, type, bindings) + QLatin1Char(')');
        }
        return text;
    }
    case Kind::negation:
        return QStringLiteral("NOT (") + compileNode(*node.children.front(), type, bindings) + QLatin1Char(')');
    }
    Q_UNREACHABLE();
}

// SQL's three-valued logic: none is "unknown".
std::optional<bool> evaluate(const Node &node, const RecordDescriptor &type,
                             const std::function<QVariant(int)> &valueOf)
{
    switch (node.kind) {
    case Kind::constant:
        return node.constant;
    case Kind::isNull:
    case Kind::isNotNull: {
        int column = 0;
        columnOf(type, node.field, &column);
        const bool null = SqlValue::isNull(valueOf(column));
        return node.kind == Kind::isNull ? null : !null;
    }
    case Kind::compare: {
        int column = 0;
        columnOf(type, node.field, &column);
        const QVariant value = valueOf(column);
        const bool leftNull = SqlValue::isNull(value);
        const bool rightNull = SqlValue::isNull(node.value);
        // Equality is never unknown here: two nulls are equal, and a null differs from any value.
        if (node.op == Predicate::Op::equal || node.op == Predicate::Op::notEqual) {
            bool equal = false;
            if (leftNull || rightNull)
                equal = leftNull && rightNull;
            else
                equal = SqlValue::compare(value, node.value) == 0;
            return node.op == Predicate::Op::equal ? equal : !equal;
        }
        if (leftNull || rightNull)
            return std::nullopt;
        const int order = SqlValue::compare(value, node.value);
        switch (node.op) {
        case Predicate::Op::less:
            return order < 0;
        case Predicate::Op::lessOrEqual:
            return order <= 0;
        case Predicate::Op::greater:
            return order > 0;
        case Predicate::Op::greaterOrEqual:
            return order >= 0;
        default:
            Q_UNREACHABLE();
        }
    }
    case Kind::in: {
        int column = 0;
        columnOf(type, node.field, &column);
        // Tested before the null check, so that a null field gives false and not unknown, like the
        // "0" in the SQL.
        if (node.values.empty())
            return false;
        const QVariant value = valueOf(column);
        if (SqlValue::isNull(value))
            return std::nullopt;
        bool sawNull = false;
        for (const auto &candidate : node.values) {
            if (SqlValue::isNull(candidate))
                sawNull = true;
            else if (SqlValue::compare(value, candidate) == 0)
                return true;
        }
        // A null in the list might have been the match: 3 in (1, null) is unknown, while 3 in (3,
        // null) is true. Negating the unknown one still matches nothing.
        return sawNull ? std::optional<bool>() : std::optional<bool>(false);
    }
    case Kind::conjunction: {
        bool unknown = false;
        for (const auto &child : node.children) {
            const auto result = evaluate(*child, type, valueOf);
            if (!result)
                unknown = true;
            else if (!*result)
                return false;
        }
        return unknown ? std::optional<bool>() : std::optional<bool>(true);
    }
    case Kind::disjunction: {
        bool unknown = false;
        for (const auto &child : node.children) {
            const auto result = evaluate(*child, type, valueOf);
            if (!result)
                unknown = true;
            else if (*result)
                return true;
        }
        return unknown ? std::optional<bool>() : std::optional<bool>(false);
    }
    case Kind::negation: {
        const auto result = evaluate(*node.children.front(), type, valueOf);
        if (!result)
            return std::nullopt;
        return !*result;
    }
    }
    Q_UNREACHABLE();
}

// Joins two conditions, taking in the children of a side of the same kind: (a AND b) AND c becomes
// one node of three, in the same order. This keeps long chains flat, and so the recursion and the
// nested parentheses shallow.
std::shared_ptr<const Node> combine(Kind kind, const std::shared_ptr<const Node> &a,
                                    const std::shared_ptr<const Node> &b)
{
    auto node = std::make_shared<Node>();
    node->kind = kind;
    for (const auto &side : {a, b}) {
        if (side->kind == kind)
            node->children.insert(node->children.end(), side->children.begin(), side->children.end());
        else
            node->children.push_back(side);
    }
    return node;
}

} // namespace

Predicate::Predicate() : m_node(constantNode(true)) {}

Predicate::Predicate(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}

Predicate Predicate::always()
{
    return Predicate();
}

Predicate Predicate::never()
{
    return Predicate(constantNode(false));
}

Predicate Predicate::compare(QString fieldName, Op op, QVariant value)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::compare;
    node->field = std::move(fieldName);
    node->op = op;
    node->value = std::move(value);
    return Predicate(node);
}

Predicate Predicate::in(QString fieldName, std::vector<QVariant> values)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::in;
    node->field = std::move(fieldName);
    node->values = std::move(values);
    return Predicate(node);
}

Predicate Predicate::isNull(QString fieldName)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::isNull;
    node->field = std::move(fieldName);
    return Predicate(node);
}

Predicate Predicate::isNotNull(QString fieldName)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::isNotNull;
    node->field = std::move(fieldName);
    return Predicate(node);
}

Predicate operator&&(const Predicate &a, const Predicate &b)
{
    // A condition that always holds adds nothing, so starting from an empty predicate and adding
    // conditions leaves no trace of it in the SQL.
    if (a.isAlways())
        return b;
    if (b.isAlways())
        return a;
    return Predicate(combine(Kind::conjunction, a.m_node, b.m_node));
}

Predicate operator||(const Predicate &a, const Predicate &b)
{
    return Predicate(combine(Kind::disjunction, a.m_node, b.m_node));
}

Predicate operator!(const Predicate &a)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::negation;
    node->children.push_back(a.m_node);
    return Predicate(node);
}

// Looks at the form only: the negation of never() matches everything too, but is not recognised.
bool Predicate::isAlways() const
{
    return m_node->kind == Kind::constant && m_node->constant;
}

QString Predicate::sql(const RecordDescriptor &type, std::vector<QVariant> &bindings) const
{
    return compileNode(*m_node, type, bindings);
}

bool Predicate::matches(const RecordDescriptor &type, const std::function<QVariant(int)> &valueOf) const
{
    // Unknown counts as no match, as in a WHERE clause. For a null field, both "less than 5" and
    // its negation therefore fail.
    return evaluate(*m_node, type, valueOf).value_or(false);
}

QVariant Field::recordOperand(const Record *record)
{
    // No record gives an invalid QVariant as the operand.
    return record ? record->idValue() : QVariant();
}
