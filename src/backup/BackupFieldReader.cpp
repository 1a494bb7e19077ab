/*
 * Turns one JSON object into typed values, or throws with the path of the key that failed. A read
 * first fetches its value through present() or optionalValue(), which decide what absence and null
 * mean, and then has the kind checked, mostly by a shared "Of" helper, so required and optional
 * reads of a type convert alike. Elements of record arrays get a child reader that points back to
 * its parent, and the error path is put together by following those links. Parent and key are kept
 * as plain pointers, so both must outlive the child reader.
 */
#include "BackupFieldReader.h"

#include "BackupDecodingError.h"
#include "text/JsonRead.h"
#include "text/UuidText.h"
#include "time/Iso8601.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// The words complete "expected a string, found …", hence the articles. Undefined leaves the switch
// and ends as "nothing".
QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

} // namespace

// Valid JSON is not enough: a text such as [1, 2] parses without error and is still refused,
// because the readers work on an object's keys.
QJsonObject BackupFieldReader::parseDocument(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw BackupDecodingError(
            QStringLiteral("not valid JSON at offset %1: %2").arg(error.offset).arg(error.errorString()));
    if (!document.isObject())
        throw BackupDecodingError(QStringLiteral("the document is not a JSON object"));
    return document.object();
}

BackupFieldReader::BackupFieldReader(const QJsonObject &object) : m_object(object) {}

// The child reader for element `index` of the parent's array `key`. It keeps the address of the
// parent, not a copy, so it is meant to be used up while the parent is still alive, as readRecords
// does with a temporary.
BackupFieldReader::BackupFieldReader(const QJsonObject &object, const BackupFieldReader *parent, const char *key,
                                     qsizetype index)
    : m_object(object), m_parent(parent), m_key(key), m_index(index)
{
}

// Recurses up to the root, whose path is empty. For the first task of the third project, the
// parent's pathTo("tasks") gives "projects[2].tasks" and this adds "[0]", so the result is
// "projects[2].tasks[0]".
QString BackupFieldReader::path() const
{
    if (!m_parent)
        return {};
    return m_parent->pathTo(m_key) + QStringLiteral("[%1]").arg(m_index);
}

// The empty path of the root must not leave a leading dot: "name" stays "name" there, but becomes
// "entries[3].name" inside the fourth entry.
QString BackupFieldReader::pathTo(const char *key) const
{
    const QString parentPath = path();
    const QString name = QString::fromLatin1(key);
    return parentPath.isEmpty() ? name : parentPath + QLatin1Char('.') + name;
}

// The path is built only when a read fails, so successful reads carry just the pointers. This must
// not return: the callers go on to use the value, some dereferencing an optional, with no further
// check.
void BackupFieldReader::fail(const char *key, const QString &problem) const
{
    throw BackupDecodingError(pathTo(key) + QStringLiteral(": ") + problem);
}

// QJsonObject::value gives Undefined for a key that is not there, which keeps a missing key apart
// from one explicitly set to null and lets each have its own message.
QJsonValue BackupFieldReader::present(const char *key) const
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (value.isUndefined())
        fail(key, QStringLiteral("required key is missing"));
    if (value.isNull())
        fail(key, QStringLiteral("required key is null"));
    return value;
}

// Absent and null both count as no value here. Anything else is passed on, so an optional key
// holding the wrong kind is still an error and not quietly dropped.
std::optional<QJsonValue> BackupFieldReader::optionalValue(const char *key) const
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

QString BackupFieldReader::textOf(const char *key, const QJsonValue &value) const
{
    if (!value.isString())
        fail(key, QStringLiteral("expected a string, found %1").arg(typeName(value)));
    return value.toString();
}

qint64 BackupFieldReader::integerOf(const char *key, const QJsonValue &value) const
{
    if (!value.isDouble())
        fail(key, QStringLiteral("expected an integer, found %1").arg(typeName(value)));
    // Being a JSON number does not make the value a 64-bit integer, so the conversion can still
    // come back empty. The message then shows the value as a double, which may be shortened.
    const auto whole = JsonRead::int64(value);
    if (!whole)
        fail(key, QStringLiteral("expected a 64-bit integer, found %1").arg(value.toDouble()));
    return *whole;
}

bool BackupFieldReader::booleanOf(const char *key, const QJsonValue &value) const
{
    if (!value.isBool())
        fail(key, QStringLiteral("expected a boolean, found %1").arg(typeName(value)));
    return value.toBool();
}

QUuid BackupFieldReader::idOf(const char *key, const QJsonValue &value) const
{
    // textOf runs first, so a number under this key is reported as "expected a string, found a
    // number", and "not a UUID" is left for strings that do not parse.
    const auto uuid = uuidFromText(textOf(key, value));
    if (!uuid)
        fail(key, QStringLiteral("not a UUID"));
    return *uuid;
}

QDateTime BackupFieldReader::dateOf(const char *key, const QJsonValue &value) const
{
    const auto instant = parseInternetDateTime(textOf(key, value), FractionalSeconds::refused);
    if (!instant)
        fail(key, QStringLiteral("not an internet date-time in whole seconds"));
    return *instant;
}

QString BackupFieldReader::text(const char *key) const
{
    return textOf(key, present(key));
}

std::optional<QString> BackupFieldReader::optionalText(const char *key) const
{
    const auto value = optionalValue(key);
    if (!value)
        return std::nullopt;
    return textOf(key, *value);
}

qint64 BackupFieldReader::integer(const char *key) const
{
    return integerOf(key, present(key));
}

std::optional<qint64> BackupFieldReader::optionalInteger(const char *key) const
{
    const auto value = optionalValue(key);
    if (!value)
        return std::nullopt;
    return integerOf(key, *value);
}

std::optional<double> BackupFieldReader::optionalNumber(const char *key) const
{
    const auto value = optionalValue(key);
    if (!value)
        return std::nullopt;
    // Checked in place, since no required counterpart shares it. Unlike integerOf, it takes
    // fractions as they are.
    if (!value->isDouble())
        fail(key, QStringLiteral("expected a number, found %1").arg(typeName(*value)));
    return value->toDouble();
}

bool BackupFieldReader::boolean(const char *key) const
{
    return booleanOf(key, present(key));
}

std::optional<bool> BackupFieldReader::optionalBoolean(const char *key) const
{
    const auto value = optionalValue(key);
    if (!value)
        return std::nullopt;
    return booleanOf(key, *value);
}

QUuid BackupFieldReader::id(const char *key) const
{
    return idOf(key, present(key));
}

std::optional<QUuid> BackupFieldReader::optionalId(const char *key) const
{
    const auto value = optionalValue(key);
    if (!value)
        return std::nullopt;
    return idOf(key, *value);
}

QDateTime BackupFieldReader::date(const char *key) const
{
    return dateOf(key, present(key));
}

std::optional<QDateTime> BackupFieldReader::optionalDate(const char *key) const
{
    const auto value = optionalValue(key);
    if (!value)
        return std::nullopt;
    return dateOf(key, *value);
}

// Looks only at the array itself. Its elements are checked one by one in elementObject, when
// readRecords reaches them.
QJsonArray BackupFieldReader::arrayOf(const char *key, const QJsonValue &value) const
{
    if (!value.isArray())
        fail(key, QStringLiteral("expected an array, found %1").arg(typeName(value)));
    return value.toArray();
}

QJsonArray BackupFieldReader::array(const char *key) const
{
    return arrayOf(key, present(key));
}

std::optional<QJsonArray> BackupFieldReader::optionalArray(const char *key) const
{
    const auto value = optionalValue(key);
    if (!value)
        return std::nullopt;
    return arrayOf(key, *value);
}

// Throws by itself instead of through fail(), because the index has to stand before the colon:
// "entries[4]: expected an object, found null".
QJsonObject BackupFieldReader::elementObject(const char *key, const QJsonArray &array, qsizetype index) const
{
    const QJsonValue element = array.at(index);
    if (!element.isObject())
        throw BackupDecodingError(
            pathTo(key) + QStringLiteral("[%1]: expected an object, found %2").arg(index).arg(typeName(element)));
    return element.toObject();
}
