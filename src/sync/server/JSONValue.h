#pragma once

#include <QJsonValue>
#include <QString>
#include <cstddef>
#include <variant>

// One scalar of a pushed record's data: a text, a 64-bit integer, a double, a flag or null.
class JSONValue
{
public:
    using Storage = std::variant<QString, qint64, double, bool, std::nullptr_t>;

    JSONValue() : m_value(nullptr) {}
    static JSONValue string(const QString &text) { return JSONValue(Storage(text)); }
    static JSONValue integer(qint64 number) { return JSONValue(Storage(number)); }
    static JSONValue number(double number) { return JSONValue(Storage(number)); }
    static JSONValue boolean(bool flag) { return JSONValue(Storage(flag)); }
    static JSONValue null() { return JSONValue(); }

    const Storage &value() const { return m_value; }
    bool isNull() const { return std::holds_alternative<std::nullptr_t>(m_value); }
    // Throws JsonEncodingError naming `field` for NaN or an infinity: JSON has no such numbers, and a
    // null in their place would be stored where a number belongs.
    QJsonValue toJson(const QString &field) const;

    bool operator==(const JSONValue &) const = default;

private:
    explicit JSONValue(Storage value) : m_value(std::move(value)) {}
    Storage m_value;
};
