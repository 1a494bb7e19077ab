#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

// Writes indented JSON text straight into UTF-8 bytes. The caller emits keys in the order it wants
// them (the backup document wants them sorted); nothing is reordered. The solidus is not escaped.
class JsonTextWriter
{
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();

    void key(const char *name);

    void string(const QString &value);
    void integer(qint64 value);
    void boolean(bool value);
    void id(const QUuid &value);       // upper-case, 36 characters
    void date(const QDateTime &value); // UTC, whole seconds, "Z"

    // Key and value, or nothing at all when the value is absent.
    void field(const char *name, const QString &value);
    void field(const char *name, qint64 value);
    void field(const char *name, bool value);
    void field(const char *name, const QUuid &value);
    void field(const char *name, const QDateTime &value);
    template <typename T>
    void field(const char *name, const std::optional<T> &value)
    {
        if (value)
            field(name, *value);
    }

    void reserve(qsizetype bytes);
    QByteArray take();

private:
    void beforeValue();
    void newline();
    void open(char bracket);
    void close(char bracket);

    char *space(qsizetype bytes); // room for `bytes` more at the end of what is written
    void put(char c);
    void put(const char *text, qsizetype length);
    void put(const char *text);

    QByteArray m_out; // its size is the capacity; m_used bytes of it are written
    qsizetype m_used = 0;
    std::vector<bool> m_empty; // per open container: nothing written yet
    bool m_afterKey = false;
};
