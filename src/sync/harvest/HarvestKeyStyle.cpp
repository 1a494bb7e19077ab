/*
 * Renames the object keys of a whole JSON value between snake_case and camelCase. One recursive
 * walk serves both directions and takes the key conversion as a parameter; arrays and objects are
 * rebuilt, and other values pass through untouched.
 */
#include "HarvestKeyStyle.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// A leading underscore is kept, so "_my_key" becomes "_myKey"; an underscore at the end is
// dropped.
QString camelFromSnake(const QString &key)
{
    QString result;
    bool upper = false;
    for (const QChar c : key) {
        if (c == QLatin1Char('_') && !result.isEmpty()) {
            upper = true;
            continue;
        }
        result += upper ? c.toUpper() : c;
        upper = false;
    }
    return result;
}

// Each capital after the first character gets its own underscore: "projectID" would become
// "project_i_d", so field names meant for the wire must write "projectId".
QString snakeFromCamel(const QString &key)
{
    QString result;
    for (const QChar c : key) {
        if (c.isUpper() && !result.isEmpty()) {
            result += QLatin1Char('_');
            result += c.toLower();
        } else {
            result += c;
        }
    }
    return result;
}

template <typename Convert>
QJsonValue convertKeys(const QJsonValue &value, Convert convert)
{
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &element : value.toArray())
            array.append(convertKeys(element, convert));
        return array;
    }
    if (value.isObject()) {
        const QJsonObject source = value.toObject();
        QJsonObject object;
        for (auto it = source.begin(); it != source.end(); ++it)
            object.insert(convert(it.key()), convertKeys(it.value(), convert));
        return object;
    }
    return value;
}

} // namespace

QJsonValue HarvestKeys::toFieldNames(const QJsonValue &wire)
{
    return convertKeys(wire, camelFromSnake);
}

QJsonValue HarvestKeys::toWire(const QJsonValue &fieldNames)
{
    return convertKeys(fieldNames, snakeFromCamel);
}
