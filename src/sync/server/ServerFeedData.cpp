/*
 * Rebuilds pulled records as JSON objects that can be compared field by field with what a push
 * sent. Small helpers bring each value to one spelling, so a difference in letter case or date
 * format does not read as a change. An absent optional text becomes an explicit null, and the key
 * stays in the object.
 */
#include "ServerFeedData.h"

#include "ServerDates.h"
#include "text/UuidText.h"

#include <algorithm>

namespace {

QJsonValue text(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// A reference that is no UUID names nothing.
QJsonValue reference(const std::optional<QString> &value)
{
    const auto id = value ? uuidFromText(*value) : std::nullopt;
    return id ? QJsonValue(uuidUpper(*id)) : QJsonValue(QJsonValue::Null);
}

// Unlike a reference, an id that is no UUID keeps its text instead of becoming null.
QJsonValue ownID(const QString &value)
{
    const auto id = uuidFromText(value);
    return id ? QJsonValue(uuidUpper(*id)) : QJsonValue(value);
}

QJsonValue instant(const std::optional<QDateTime> &value)
{
    return value ? QJsonValue(serverDateText(*value)) : QJsonValue(QJsonValue::Null);
}

std::optional<QDateTime> parsed(const std::optional<QString> &value)
{
    return value ? parseServerDate(*value) : std::nullopt;
}

// A day that does not parse passes through unchanged.
QJsonValue day(const QString &value)
{
    return normalizedDayString(value).value_or(value);
}

} // namespace

QJsonObject feedData(const ClientDTO &record)
{
    return {{"id", ownID(record.id)}, {"name", record.name}, {"code", text(record.code)}};
}

QJsonObject feedData(const ProjectDTO &record)
{
    return {{"id", ownID(record.id)},    {"clientId", reference(record.clientId)}, {"name", record.name},
            {"code", text(record.code)}, {"colorHex", text(record.colorHex)},      {"isActive", record.isActive}};
}

QJsonObject feedData(const TaskDTO &record)
{
    return {{"id", ownID(record.id)}, {"projectId", reference(record.projectId)}, {"name", record.name}};
}

QJsonObject feedData(const EntryDTO &record)
{
    // The timing rule of the pull: running with a start, duration-only without one, else an interval
    // of whole seconds.
    const auto start = parsed(record.startedAt);
    std::optional<QDateTime> end;
    qint64 seconds = 0;
    // A record marked running without a readable start is treated as duration-only, so it goes out
    // as not running. A running one keeps 0 seconds and no end, whatever the record says.
    const bool running = record.isRunning && start;
    if (!start) {
        seconds = std::max<qint64>(0, record.seconds);
    } else if (!running) {
        // The end wins over the stored seconds, which serve only when no end can be read.
        const QDateTime last = parsed(record.endedAt).value_or(start->addSecs(std::max<qint64>(0, record.seconds)));
        const qint64 milliseconds = start->msecsTo(last);
        seconds = milliseconds > 0 ? milliseconds / 1000 : 0;
        // The end is derived again from the whole seconds: a start at 10:00:00 and an end at
        // 10:00:01.900 give 1 second and an end at 10:00:01. An end before the start gives 0
        // seconds and an end equal to the start.
        end = start->addSecs(seconds);
    }
    return {{"id", ownID(record.id)},
            {"projectId", reference(record.projectId)},
            {"taskId", reference(record.taskId)},
            {"spentDate", day(record.spentDate)},
            {"startedAt", instant(start)},
            {"endedAt", instant(end)},
            {"isRunning", running},
            {"seconds", seconds},
            {"notes", text(record.notes)},
            {"fromHome", record.fromHome.value_or(false)}};
}

QJsonObject feedData(const BreakDTO &record)
{
    const QString dayText = normalizedDayString(record.spentDate).value_or(record.spentDate);
    const auto start = parsed(record.startedAt);
    // The start also stands in for an end that is missing or unreadable.
    return {{"id", ownID(record.id)},
            {"spentDate", dayText},
            {"startedAt", instant(start)},
            {"endedAt", instant(parsed(record.endedAt).has_value() ? parsed(record.endedAt) : start)},
            {"notes", text(record.notes)},
            {"kind", text(record.kind)}};
}

QJsonObject feedData(const DayOffDTO &record)
{
    // Absent seconds stay null, distinct from 0, while a negative number is raised to 0.
    return {{"id", ownID(record.id)},
            {"date", day(record.date)},
            {"secondsOff",
             record.secondsOff ? QJsonValue(std::max<qint64>(0, *record.secondsOff)) : QJsonValue(QJsonValue::Null)}};
}
