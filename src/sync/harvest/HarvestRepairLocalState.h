#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <optional>

// How a repair journal writes dates: ISO 8601 whole seconds in the log, seconds since 2001 (to the
// millisecond) in pending files, so that a snapshot read back compares equal.
enum class HarvestRepairDateForm { logLine, pendingFile };

// One local entry and its Harvest link as a deferred repair saw them. Entry fields are absent when
// the entry is gone.
struct HarvestRepairLocalState {
    QUuid id;
    bool dirty = false;
    bool deleting = false;
    std::optional<qint64> remoteID;
    std::optional<QString> notes;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    std::optional<QUuid> projectID;
    std::optional<QUuid> taskID;

    QJsonObject toJson(HarvestRepairDateForm form) const;
    // The pending-file form; throws JsonDecodingError.
    static HarvestRepairLocalState fromJson(const QJsonValue &value);

    // Notes compare after canonical normalisation; dates to the millisecond.
    friend bool operator==(const HarvestRepairLocalState &a, const HarvestRepairLocalState &b);
};

// Shared by the journal records.
namespace HarvestRepairJson {
QJsonValue date(const QDateTime &instant, HarvestRepairDateForm form);
// Throws JsonDecodingError unless the value is a finite number of seconds.
QDateTime readDate(const QJsonValue &value, const char *key);
std::optional<QDateTime> readOptionalDate(const QJsonObject &object, const char *key);
QUuid readUuid(const QJsonValue &value, const char *key);
std::optional<QUuid> readOptionalUuid(const QJsonObject &object, const char *key);
} // namespace HarvestRepairJson
