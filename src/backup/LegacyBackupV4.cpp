/*
 * Decodes an older backup document into the current BackupIO::Backup. Bytes are parsed into a JSON
 * object first, and both decode overloads then share one path that reads the top-level fields.
 * Clients, projects, breaks, favorites and days off use the current record types, while entries go
 * through a local Entry whose read() takes the old keys and returns a current entry.
 * secondsFromHours changes the unit on that way, and its failure is reported through the field
 * reader so that the error names the key.
 */
#include "LegacyBackupV4.h"

#include "BackupFieldReader.h"

#include <cmath>

namespace LegacyBackupV4 {

namespace {

// Holds one entry as the old document spells it, for the length of read(). Because read() returns
// a BackupIO::Entry, records<Entry> in decode yields current entries and no caller sees this type.
struct Entry {
    std::optional<QUuid> id;
    QString spentDate;
    std::optional<double> hours;
    std::optional<QString> notes;
    bool isRunning = false;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> endedAt;
    QDateTime createdAt;
    std::optional<bool> workedFromHome;
    std::optional<QUuid> projectId;
    std::optional<QUuid> taskId;
    std::optional<QString> projectName;
    std::optional<QString> clientName;
    std::optional<QString> taskName;

    // Reads the legacy keys and converts at once; the reader is at hand for a precise error.
    static BackupIO::Entry read(const BackupFieldReader &fields)
    {
        const Entry legacy{
            .id = fields.optionalId("id"),
            .spentDate = fields.text("spentDate"),
            .hours = fields.optionalNumber("hours"),
            .notes = fields.optionalText("notes"),
            .isRunning = fields.boolean("isRunning"),
            .startedAt = fields.optionalDate("startedAt"),
            .endedAt = fields.optionalDate("endedAt"),
            .createdAt = fields.date("createdAt"),
            .workedFromHome = fields.optionalBoolean("workedFromHome"),
            .projectId = fields.optionalId("projectId"),
            .taskId = fields.optionalId("taskId"),
            .projectName = fields.optionalText("projectName"),
            .clientName = fields.optionalText("clientName"),
            .taskName = fields.optionalText("taskName"),
        };
        // Absent hours become 0 seconds, the same as a stored 0.
        qint64 seconds = 0;
        if (legacy.hours) {
            const auto converted = secondsFromHours(*legacy.hours);
            if (!converted)
                fields.fail("hours", QStringLiteral("too many hours to convert to seconds"));
            // Relies on fail() throwing: the optional is dereferenced here without another check.
            seconds = *converted;
        }
        return BackupIO::Entry{
            .id = legacy.id,
            .spentDate = legacy.spentDate,
            .seconds = seconds,
            .notes = legacy.notes,
            .isRunning = legacy.isRunning,
            .startedAt = legacy.startedAt,
            .endedAt = legacy.endedAt,
            .fromHome = legacy.workedFromHome.value_or(false),
            .projectId = legacy.projectId,
            .taskId = legacy.taskId,
            .projectName = legacy.projectName,
            .clientName = legacy.clientName,
            .taskName = legacy.taskName,
            // The legacy creation time is kept; a legacy entry has no update time.
            .createdAt = legacy.createdAt,
            .updatedAt = std::nullopt,
        };
    }
};

} // namespace

std::optional<qint64> secondsFromHours(double hours)
{
    if (std::isnan(hours))
        return std::nullopt;
    // Negative hours count as 0 and 1.5 hours give 5400. Rounding comes before the range check, so
    // the value tested is the very one that is converted.
    const double seconds = std::round(std::max(hours, 0.0) * 3600.0);
    // 2^63 is the first value that does not fit; it is exactly representable as a double.
    if (!(seconds < 9223372036854775808.0))
        return std::nullopt;
    // The cast is well defined because the value is now a whole number from 0 to below 2^63.
    return qint64(seconds);
}

BackupIO::Backup decode(const QByteArray &json)
{
    return decode(BackupFieldReader::parseDocument(json));
}

BackupIO::Backup decode(const QJsonObject &document)
{
    const BackupFieldReader fields(document);
    // The version is passed on as read: the result has the current shape but still carries the old
    // document's number.
    return BackupIO::Backup{
        .format = fields.text("format"),
        .version = fields.integer("version"),
        .exportedAt = fields.date("exportedAt"),
        .appVersion = fields.optionalText("appVersion"),
        .includesProjectsAndClients = fields.boolean("includesProjectsAndClients"),
        .clients = fields.optionalRecords<BackupIO::Client>("clients"),
        .projects = fields.optionalRecords<BackupIO::Project>("projects"),
        .entries = fields.records<Entry>("entries"),
        .breaks = fields.optionalRecords<BackupIO::Break>("breaks"),
        .favorites = fields.optionalRecords<BackupIO::Favorite>("favorites"),
        .daysOff = fields.optionalRecords<BackupIO::DayOff>("daysOff"),
    };
}

} // namespace LegacyBackupV4
