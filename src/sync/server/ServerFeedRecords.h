#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

// The records of the own server's changes feed. Identifiers, timestamps and days stay texts as
// received; `parseServerDate` and `normalizedDayString` read them where they are used.
// `fromJson` throws JsonDecodingError for an element that is not a well-formed record.

// Fields at the head of every feed record.
struct FeedRecordCommon {
    QString id;
    qint64 rev = 0;
    std::optional<QString> deletedAt; // present on tombstones
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    bool operator==(const FeedRecordCommon &) const = default;
};

struct ClientDTO : FeedRecordCommon {
    static constexpr const char *typeName = "ClientDTO";
    QString name;
    std::optional<QString> code;

    static ClientDTO fromJson(const QJsonValue &value);
    bool operator==(const ClientDTO &) const = default;
};

struct ProjectDTO : FeedRecordCommon {
    static constexpr const char *typeName = "ProjectDTO";
    std::optional<QString> clientId;
    QString name;
    std::optional<QString> code;
    std::optional<QString> colorHex;
    bool isActive = true;

    static ProjectDTO fromJson(const QJsonValue &value);
    bool operator==(const ProjectDTO &) const = default;
};

struct TaskDTO : FeedRecordCommon {
    static constexpr const char *typeName = "TaskDTO";
    std::optional<QString> projectId;
    QString name;

    static TaskDTO fromJson(const QJsonValue &value);
    bool operator==(const TaskDTO &) const = default;
};

struct EntryDTO : FeedRecordCommon {
    static constexpr const char *typeName = "EntryDTO";
    std::optional<QString> projectId;
    std::optional<QString> taskId;
    QString spentDate;
    std::optional<QString> startedAt;
    std::optional<QString> endedAt;
    bool isRunning = false;
    qint64 seconds = 0;
    std::optional<QString> notes;
    std::optional<bool> fromHome;

    static EntryDTO fromJson(const QJsonValue &value);
    bool operator==(const EntryDTO &) const = default;
};

struct BreakDTO : FeedRecordCommon {
    static constexpr const char *typeName = "BreakDTO";
    QString spentDate;
    std::optional<QString> startedAt;
    std::optional<QString> endedAt;
    std::optional<QString> notes;
    std::optional<QString> kind;

    static BreakDTO fromJson(const QJsonValue &value);
    bool operator==(const BreakDTO &) const = default;
};

struct DayOffDTO : FeedRecordCommon {
    static constexpr const char *typeName = "DayOffDTO";
    std::optional<qint64> secondsOff;
    QString date;

    static DayOffDTO fromJson(const QJsonValue &value);
    bool operator==(const DayOffDTO &) const = default;
};
