#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// A suite's file that could not be used: moved out of the way, so the suite started empty (when it
// opened the file) or wrote what it held in its place (when a change found it damaged).
struct DefaultsFileSetAside {
    enum class Reason { damaged, oversized };
    Reason reason = Reason::damaged;
    QString file;
    QString copy; // where the file was kept; empty when no copy could be kept
    bool operator==(const DefaultsFileSetAside &) const = default;
};

// A user-defaults suite: a flat key-value store whose values keep their type (bool, integer, real,
// text, data, and lists and maps of these, element types included). Reads see every earlier write at
// once; a suite kept in a file has written it when a change returns.
class Defaults
{
public:
    virtual ~Defaults() = default;

    // An invalid QVariant when the key is absent.
    virtual QVariant value(const QString &key) const = 0;
    // Changes return false when the change is made but could not be written to the suite's file.
    virtual bool setValue(const QString &key, const QVariant &value) = 0;
    virtual bool remove(const QString &key) = 0;
    virtual QStringList keys() const = 0;
    // Removes every key of the suite.
    virtual bool clear() = 0;
    // Removes every key and the suite's file (and its folder when nothing else is left in it), then
    // drops every later change, so nothing still running can bring the old values back (erasing all
    // data just before quitting). False when the file stays.
    virtual bool eraseAndSeal() = 0;
    // The file this suite set aside when it opened; none for a suite without a file.
    virtual std::optional<DefaultsFileSetAside> setAside() const { return std::nullopt; }
    // Called, during the change, when a change found the suite's file unusable (damaged or replaced
    // behind the suite's back), set it aside and wrote everything the suite holds in its place.
    virtual void setOnFileSetAside(std::function<void(const DefaultsFileSetAside &)>) {}

    bool contains(const QString &key) const { return value(key).isValid(); }

    // Typed reads give none when the key is absent or holds another kind of value.
    std::optional<bool> boolValue(const QString &key) const;
    std::optional<qint64> integerValue(const QString &key) const;
    std::optional<double> doubleValue(const QString &key) const;
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QByteArray> dataValue(const QString &key) const;
    std::optional<QStringList> stringListValue(const QString &key) const;
};
