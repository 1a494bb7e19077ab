/*
 * Turns a reply body into typed values and stops at the first mismatch by throwing. A body goes
 * through parse, its value into a reader, and each typed getter then takes its member through
 * required before checking the type. The optional getters ask hasValue first and hand over to the
 * strict getter, so both share one type check.
 */
#include "JsonObjectReader.h"

#include "JsonDecodingError.h"
#include "text/JsonRead.h"

#include <QJsonDocument>
#include <QJsonParseError>

// The type name is kept as a pointer, not copied, so it must outlive the reader; a string literal
// does.
JsonObjectReader::JsonObjectReader(const QJsonValue &value, const char *typeName) : m_typeName(typeName)
{
    if (!value.isObject())
        throw JsonDecodingError(QStringLiteral("%1: expected an object").arg(QLatin1String(typeName)));
    m_object = value.toObject();
}

QJsonValue JsonObjectReader::parse(const QByteArray &body, const char *typeName)
{
    QJsonParseError error;
    // QJsonDocument only takes arrays and objects at the top, which is all these replies are.
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw JsonDecodingError(QStringLiteral("%1: not valid JSON (%2 at offset %3)")
                                    .arg(QLatin1String(typeName), error.errorString())
                                    .arg(error.offset));
    // An array passes here, but constructing a reader from it throws.
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

void JsonObjectReader::fail(const char *key, const char *expected) const
{
    throw JsonDecodingError(QStringLiteral("%1: \"%2\" is missing or not %3")
                                .arg(QLatin1String(m_typeName), QLatin1String(key), QLatin1String(expected)));
}

bool JsonObjectReader::hasValue(const char *key) const
{
    // QJsonObject returns an undefined value for a key it does not hold, so absent and null are
    // two separate tests.
    const QJsonValue value = m_object.value(QLatin1String(key));
    return !value.isUndefined() && !value.isNull();
}

QJsonValue JsonObjectReader::required(const char *key, const char *expected) const
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        fail(key, expected);
    return value;
}

QString JsonObjectReader::string(const char *key) const
{
    const QJsonValue value = required(key, "a string");
    // Without this check toString would turn a number into an empty string and hide the mismatch.
    if (!value.isString())
        fail(key, "a string");
    return value.toString();
}

std::optional<QString> JsonObjectReader::optionalString(const char *key) const
{
    // Only absence gives none; a present member of another type still throws in the strict getter.
    return hasValue(key) ? std::optional(string(key)) : std::nullopt;
}

qint64 JsonObjectReader::int64(const char *key) const
{
    const auto integer = JsonRead::int64(required(key, "an integer"));
    // fail never returns, so the dereference below always has a value.
    if (!integer)
        fail(key, "an integer");
    return *integer;
}

std::optional<qint64> JsonObjectReader::optionalInt64(const char *key) const
{
    return hasValue(key) ? std::optional(int64(key)) : std::nullopt;
}

double JsonObjectReader::number(const char *key) const
{
    const QJsonValue value = required(key, "a number");
    if (!value.isDouble())
        fail(key, "a number");
    return value.toDouble();
}

std::optional<double> JsonObjectReader::optionalNumber(const char *key) const
{
    return hasValue(key) ? std::optional(number(key)) : std::nullopt;
}

bool JsonObjectReader::boolean(const char *key) const
{
    const QJsonValue value = required(key, "a boolean");
    if (!value.isBool())
        fail(key, "a boolean");
    return value.toBool();
}

std::optional<bool> JsonObjectReader::optionalBoolean(const char *key) const
{
    return hasValue(key) ? std::optional(boolean(key)) : std::nullopt;
}

QJsonArray JsonObjectReader::array(const char *key) const
{
    const QJsonValue value = required(key, "an array");
    if (!value.isArray())
        fail(key, "an array");
    return value.toArray();
}

QJsonValue JsonObjectReader::value(const char *key) const
{
    // Any type passes, including false, 0 and an empty string; the caller checks it.
    return required(key, "a value");
}
