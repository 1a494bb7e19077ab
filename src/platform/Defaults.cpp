/*
 * Typed reads built on the virtual value(): each fetches the variant once and goes by its stored
 * type, so a value of another kind gives none instead of Qt's lenient conversion (the text "12" is
 * not read as 12). An absent key yields an invalid variant, which matches no accepted type and
 * gives none as well.
 */
#include "Defaults.h"

#include <cmath>

std::optional<bool> Defaults::boolValue(const QString &key) const
{
    const QVariant v = value(key);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toLongLong() != 0;
    default:
        return std::nullopt;
    }
}

std::optional<qint64> Defaults::integerValue(const QString &key) const
{
    const QVariant v = value(key);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return v.toLongLong();
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Double: {
        const double d = v.toDouble();
        // A real counts as an integer only when it is finite, whole and below 9.0e15 in size,
        // where doubles still hold every integer exactly (up to 2^53, about 9.007e15): 3.0 gives
        // 3, while 3.5 and infinity give none.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return qint64(d);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> Defaults::doubleValue(const QString &key) const
{
    const QVariant v = value(key);
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return v.toDouble();
    default:
        return std::nullopt;
    }
}

std::optional<QString> Defaults::stringValue(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<QByteArray> Defaults::dataValue(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toByteArray();
}

std::optional<QStringList> Defaults::stringListValue(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    // A list of variants passes only when every element is text; one other element rejects the
    // whole list instead of being dropped.
    if (v.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList list;
    for (const QVariant &item : v.toList()) {
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}
