#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// A user-defaults suite: a flat key-value store whose values keep their type
// (bool, integer, real, text, list of texts, data). Reads see every earlier write at once.
class Defaults
{
public:
    virtual ~Defaults() = default;

    // An invalid QVariant when the key is absent.
    virtual QVariant value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void remove(const QString &key) = 0;
    virtual QStringList keys() const = 0;
    // Removes every key of the suite.
    virtual void clear() = 0;
    // Removes every key and the suite's file, then ignores every later write, so nothing still
    // running can bring the old values back (erasing all data just before quitting).
    virtual void eraseAndSeal() = 0;

    bool contains(const QString &key) const { return value(key).isValid(); }

    // Typed reads give none when the key is absent or holds another kind of value.
    std::optional<bool> boolValue(const QString &key) const;
    std::optional<qint64> integerValue(const QString &key) const;
    std::optional<double> doubleValue(const QString &key) const;
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QByteArray> dataValue(const QString &key) const;
    std::optional<QStringList> stringListValue(const QString &key) const;
};
