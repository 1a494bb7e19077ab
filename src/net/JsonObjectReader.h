#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// Strict reads of one JSON object for the wire types: a required member that is absent, null or of
// another type throws JsonDecodingError; an optional member that is absent or null reads as none,
// and one of another type throws too. Members a type does not read are ignored.
class JsonObjectReader
{
public:
    // Throws unless `value` is an object.
    JsonObjectReader(const QJsonValue &value, const char *typeName);

    // Parses a whole reply body; throws unless it is valid JSON.
    static QJsonValue parse(const QByteArray &body, const char *typeName);

    bool hasValue(const char *key) const;

    QString string(const char *key) const;
    std::optional<QString> optionalString(const char *key) const;
    qint64 int64(const char *key) const;
    std::optional<qint64> optionalInt64(const char *key) const;
    double number(const char *key) const;
    std::optional<double> optionalNumber(const char *key) const;
    bool boolean(const char *key) const;
    std::optional<bool> optionalBoolean(const char *key) const;
    QJsonArray array(const char *key) const;
    QJsonValue value(const char *key) const; // required, not null

private:
    [[noreturn]] void fail(const char *key, const char *expected) const;
    QJsonValue required(const char *key, const char *expected) const;

    QJsonObject m_object;
    const char *m_typeName;
};
