#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

class BackupFieldReader;
class QJsonObject;

// The backup document: plain value snapshots of one profile's data, independent of the store.
// Dates are UTC instants written in whole seconds; ids are written upper-case.
namespace BackupIO {

inline constexpr auto formatName = "tevra-backup";
inline constexpr qint64 currentVersion = 8;

struct Client {
    std::optional<QUuid> id;
    QString name;
    std::optional<QString> code;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;

    static Client read(const BackupFieldReader &fields);
    friend bool operator==(const Client &, const Client &) = default;
};

struct Task {
    std::optional<QUuid> id;
    QString name;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static Task read(const BackupFieldReader &fields);
    friend bool operator==(const Task &, const Task &) = default;
};

struct Project {
    std::optional<QUuid> id;
    QString name;
    std::optional<QString> code;
    std::optional<QUuid> clientId;
    std::optional<QString> clientName;
    bool isActive = true;
    std::optional<QString> colorHex;
    QList<Task> tasks;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static Project read(const BackupFieldReader &fields);
    friend bool operator==(const Project &, const Project &) = default;
};

struct Entry {
    std::optional<QUuid> id;
    QString spentDate;
    qint64 seconds = 0;
    std::optional<QString> notes;
    bool isRunning = false;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> endedAt;
    bool fromHome = false;
    std::optional<QUuid> projectId;
    std::optional<QUuid> taskId;
    std::optional<QString> projectName;
    std::optional<QString> clientName;
    std::optional<QString> taskName;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static Entry read(const BackupFieldReader &fields);
    friend bool operator==(const Entry &, const Entry &) = default;
};

struct Break {
    std::optional<QUuid> id;
    QString spentDate;
    QDateTime startedAt;
    QDateTime endedAt;
    std::optional<QString> notes;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<QString> kind; // BreakKind raw value

    static Break read(const BackupFieldReader &fields);
    friend bool operator==(const Break &, const Break &) = default;
};

struct DayOff {
    std::optional<qint64> secondsOff; // none: the whole day is off
    std::optional<QUuid> id;
    QString date;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;

    static DayOff read(const BackupFieldReader &fields);
    friend bool operator==(const DayOff &, const DayOff &) = default;
};

struct Favorite {
    QUuid projectId;
    QUuid taskId;
    QString projectName;
    std::optional<QString> clientName;
    QString taskName;
    QDateTime createdAt;

    static Favorite read(const BackupFieldReader &fields);
    friend bool operator==(const Favorite &, const Favorite &) = default;
};

struct Backup {
    QString format = QString::fromLatin1(formatName);
    qint64 version = currentVersion;
    QDateTime exportedAt;
    std::optional<QString> appVersion;
    bool includesProjectsAndClients = false;
    std::optional<QList<Client>> clients;
    std::optional<QList<Project>> projects;
    QList<Entry> entries;
    std::optional<QList<Break>> breaks;
    std::optional<QList<Favorite>> favorites;
    std::optional<QList<DayOff>> daysOff;

    friend bool operator==(const Backup &, const Backup &) = default;
};

// Read first, before the rest of the document, to choose how to read it.
struct Stamp {
    QString format;
    qint64 version = 0;
};

// The one encoder of documents: indented UTF-8 JSON, keys sorted within every object, solidus unescaped,
// absent optionals left out. Stateless, so the writer thread and the main thread may share it.
class Encoder
{
public:
    QByteArray encode(const Backup &backup) const;
};

// The one strict decoder. Throws BackupDecodingError for text that is not JSON, a top level that is
// not an object, a missing or null required key, a value of the wrong type, a bad UUID or a date that is
// not a whole-second internet date-time. Keys it does not know are ignored.
class Decoder
{
public:
    Backup decodeBackup(const QByteArray &json) const;
    // On a top level already parsed, so a reader parses the text once.
    Stamp decodeStamp(const QJsonObject &document) const;
    Backup decodeBackup(const QJsonObject &document) const;
};

const Encoder &encoder();
const Decoder &decoder();

} // namespace BackupIO
