#pragma once

#include "platform/Defaults.h"
#include "text/RawValueEnum.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <memory>
#include <optional>

// The application's defaults suite: the user's settings file, or in in-memory mode an emptied
// ephemeral suite (a volatile map when that cannot be made, never the user's settings).
Defaults &appDefaults();

// The standard suite that per-profile connection settings live in. Under the test runner it is
// a volatile map of its own.
Defaults &standardDefaults();

// The emptied ephemeral suite "com.marovane.tick-well.ephemeral" in `folder`, or a volatile map when
// that file cannot be written.
std::unique_ptr<Defaults> makeEphemeralDefaults(const QString &folder);

// Tests swap in their own suites (none restores the process-wide ones).
void setDefaultsOverride(Defaults *app, Defaults *standard);

// JSON text of any value, including a bare number or text; none when it does not parse.
QByteArray jsonBytes(const QJsonValue &value);
std::optional<QJsonValue> jsonValueFromBytes(const QByteArray &bytes);

// How one type is kept as JSON. Types with `toJson()` and `static std::optional<T> fromJson(QJsonValue)`
// work as they are; other types specialise this.
template <typename T>
struct JsonCoding {
    static QJsonValue encode(const T &value) { return value.toJson(); }
    static std::optional<T> decode(const QJsonValue &json) { return T::fromJson(json); }
};

template <>
struct JsonCoding<QDateTime> {
    static QJsonValue encode(const QDateTime &value);
    static std::optional<QDateTime> decode(const QJsonValue &json);
};

// Stores the value's JSON under the key; none removes the key. False when the suite could not write
// its file (see Defaults::setValue).
template <typename T>
bool writeDefaultsJSON(const QString &key, const std::optional<T> &value, Defaults &defaults = appDefaults())
{
    if (!value)
        return defaults.remove(key);
    const QJsonValue json = JsonCoding<T>::encode(*value);
    if (json.isUndefined())
        return defaults.remove(key);
    return defaults.setValue(key, jsonBytes(json));
}

// The decoded value, or none for a missing key, a value that is not data, or data that does not decode.
template <typename T>
std::optional<T> readDefaultsJSON(const QString &key, const Defaults &defaults = appDefaults())
{
    const auto data = defaults.dataValue(key);
    if (!data)
        return std::nullopt;
    const auto json = jsonValueFromBytes(*data);
    if (!json)
        return std::nullopt;
    return JsonCoding<T>::decode(*json);
}

// The enumeration kept by its raw text under the key; none for a missing key, a value that is not
// text, or an unknown raw value.
template <typename E>
std::optional<E> readDefaultsEnum(const QString &key, const Defaults &defaults = appDefaults())
{
    const auto text = defaults.stringValue(key);
    return text ? enumFromRaw<E>(*text) : std::nullopt;
}
