#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>
#include <utility>

// Strict reads of the keys of one JSON object of a backup document. Required reads throw
// BackupDecodingError when the key is absent or null; every read throws on a value of the wrong kind.
// Optional reads give none for an absent or null key. Errors name the path of the failing key.
class BackupFieldReader
{
public:
    // The top-level object of a document; throws when the text is not JSON or not an object.
    static QJsonObject parseDocument(const QByteArray &json);

    explicit BackupFieldReader(const QJsonObject &object);

    QString text(const char *key) const;
    std::optional<QString> optionalText(const char *key) const;
    qint64 integer(const char *key) const;
    std::optional<qint64> optionalInteger(const char *key) const;
    std::optional<double> optionalNumber(const char *key) const;
    bool boolean(const char *key) const;
    std::optional<bool> optionalBoolean(const char *key) const;
    QUuid id(const char *key) const;
    std::optional<QUuid> optionalId(const char *key) const;
    QDateTime date(const char *key) const;
    std::optional<QDateTime> optionalDate(const char *key) const;

    // Arrays of records, each element read by Record::read.
    template <typename Record>
    using ReadResult = decltype(Record::read(std::declval<const BackupFieldReader &>()));

    template <typename Record>
    QList<ReadResult<Record>> records(const char *key) const
    {
        return readRecords<Record>(key, array(key));
    }
    template <typename Record>
    std::optional<QList<ReadResult<Record>>> optionalRecords(const char *key) const
    {
        const auto found = optionalArray(key);
        if (!found)
            return std::nullopt;
        return readRecords<Record>(key, *found);
    }

    [[noreturn]] void fail(const char *key, const QString &problem) const;

private:
    BackupFieldReader(const QJsonObject &object, const BackupFieldReader *parent, const char *key, qsizetype index);

    QJsonValue present(const char *key) const;
    QString textOf(const char *key, const QJsonValue &value) const;
    qint64 integerOf(const char *key, const QJsonValue &value) const;
    bool booleanOf(const char *key, const QJsonValue &value) const;
    QUuid idOf(const char *key, const QJsonValue &value) const;
    QDateTime dateOf(const char *key, const QJsonValue &value) const;
    QJsonArray arrayOf(const char *key, const QJsonValue &value) const;
    std::optional<QJsonValue> optionalValue(const char *key) const;
    QJsonArray array(const char *key) const;
    std::optional<QJsonArray> optionalArray(const char *key) const;
    QString path() const;
    QString pathTo(const char *key) const;
    QJsonObject elementObject(const char *key, const QJsonArray &array, qsizetype index) const;

    template <typename Record>
    QList<ReadResult<Record>> readRecords(const char *key, const QJsonArray &array) const
    {
        QList<ReadResult<Record>> list;
        list.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i)
            list.append(Record::read(BackupFieldReader(elementObject(key, array, i), this, key, i)));
        return list;
    }

    QJsonObject m_object;
    const BackupFieldReader *m_parent = nullptr;
    const char *m_key = nullptr;
    qsizetype m_index = -1;
};
