/*
 * Builds one sample backup in memory and turns JSON bytes into a QJsonObject and back. The sample
 * ties its records together through shared client, project and task ids, and mixes full records
 * with sparse ones, so a single encode covers both present and absent keys. Tests encode it, open
 * the bytes with jsonObjectOf, alter a value and feed what jsonBytesOf returns to the decoder or
 * reader. They find records by position, so the order inside the lists matters.
 */
#pragma once

#include "backup/BackupIO.h"

#include <QJsonDocument>
#include <QJsonObject>

// A document with every record kind and every optional field filled in at least once.
inline BackupIO::Backup populatedBackup()
{
    // The trailing Z makes Qt::ISODate give UTC times. A text that does not parse would give an
    // invalid QDateTime, with no error here.
    const auto at = [](const char *text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); };
    const QUuid client = QUuid::fromString(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
    const QUuid project = QUuid::fromString(QStringLiteral("0e1f2a3b-4c5d-4e6f-8a9b-0c1d2e3f4a5b"));
    const QUuid task = QUuid::fromString(QStringLiteral("a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d"));

    // The version stays at its default; tests that need another number insert it into the JSON.
    BackupIO::Backup backup;
    backup.exportedAt = at("2025-03-30T09:05:00Z");
    backup.appVersion = QStringLiteral("2.4 (311)");
    backup.includesProjectsAndClients = true;
    // The second client has only a name and a creation time, and its name mixes non-ASCII letters
    // with quotes to exercise the escaping.
    backup.clients = QList<BackupIO::Client>{
        {.id = client,
         .name = QStringLiteral("Acme"),
         .code = QStringLiteral("AC"),
         .createdAt = at("2024-01-02T03:04:05Z"),
         .updatedAt = at("2024-02-02T03:04:05Z")},
        {.id = std::nullopt,
         .name = QStringLiteral("Ünïcode \"Quoted\""),
         .code = std::nullopt,
         .createdAt = at("2024-01-02T03:04:05Z"),
         .updatedAt = std::nullopt},
    };
    // clientId repeats the first client's id, and the second task carries nothing but its name.
    backup.projects = QList<BackupIO::Project>{
        {.id = project,
         .name = QStringLiteral("Website"),
         .code = QStringLiteral("W1"),
         .clientId = client,
         .clientName = QStringLiteral("Acme"),
         .isActive = false,
         .colorHex = QStringLiteral("#FF8800"),
         .tasks = {{.id = task,
                    .name = QStringLiteral("Design"),
                    .createdAt = at("2024-01-03T00:00:00Z"),
                    .updatedAt = std::nullopt},
                   {.id = std::nullopt,
                    .name = QStringLiteral("Build"),
                    .createdAt = std::nullopt,
                    .updatedAt = std::nullopt}},
         .createdAt = at("2024-01-03T00:00:00Z"),
         .updatedAt = at("2024-01-04T00:00:00Z")},
    };
    // Position 0 is a finished entry, 07:00 to 08:30, so 90 minutes or 5400 seconds. Position 1 is
    // still running, with no end, notes or project. Tests pick these by index, so a new entry
    // belongs after them.
    backup.entries = {
        {.id = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555501")),
         .spentDate = QStringLiteral("2025-03-30"),
         .seconds = 5400,
         .notes = QStringLiteral("Review a/b\nsecond line\ttab"),
         .isRunning = false,
         .startedAt = at("2025-03-30T07:00:00Z"),
         .endedAt = at("2025-03-30T08:30:00Z"),
         .fromHome = true,
         .projectId = project,
         .taskId = task,
         .projectName = QStringLiteral("Website"),
         .clientName = QStringLiteral("Acme"),
         .taskName = QStringLiteral("Design"),
         .createdAt = at("2025-03-30T08:30:00Z"),
         .updatedAt = at("2025-03-30T08:31:00Z")},
        {.id = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555502")),
         .spentDate = QStringLiteral("2025-03-30"),
         .seconds = 0,
         .notes = std::nullopt,
         .isRunning = true,
         .startedAt = at("2025-03-30T09:00:00Z"),
         .endedAt = std::nullopt,
         .fromHome = false,
         .projectId = std::nullopt,
         .taskId = std::nullopt,
         .projectName = std::nullopt,
         .clientName = std::nullopt,
         .taskName = std::nullopt,
         .createdAt = at("2025-03-30T09:00:00Z"),
         .updatedAt = at("2025-03-30T09:00:00Z")},
    };
    backup.breaks = QList<BackupIO::Break>{
        {.id = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555503")),
         .spentDate = QStringLiteral("2025-03-30"),
         .startedAt = at("2025-03-30T11:00:00Z"),
         .endedAt = at("2025-03-30T11:45:00Z"),
         .notes = QStringLiteral("Soup"),
         .createdAt = at("2025-03-30T11:45:00Z"),
         .updatedAt = std::nullopt,
         .kind = QStringLiteral("lunch")},
    };
    // Both ids are given because the decoder refuses a favorite without its taskId.
    backup.favorites = QList<BackupIO::Favorite>{
        {.projectId = project,
         .taskId = task,
         .projectName = QStringLiteral("Website"),
         .clientName = QStringLiteral("Acme"),
         .taskName = QStringLiteral("Design"),
         .createdAt = at("2024-05-01T00:00:00Z")},
    };
    // 14400 seconds is four hours; the second day off leaves out both that amount and its id.
    backup.daysOff = QList<BackupIO::DayOff>{
        {.secondsOff = 14400,
         .id = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555504")),
         .date = QStringLiteral("2025-04-01"),
         .createdAt = at("2025-03-01T00:00:00Z"),
         .updatedAt = std::nullopt},
        {.secondsOff = std::nullopt,
         .id = std::nullopt,
         .date = QStringLiteral("2025-04-02"),
         .createdAt = at("2025-03-01T00:00:00Z"),
         .updatedAt = at("2025-03-02T00:00:00Z")},
    };
    return backup;
}

inline QJsonObject jsonObjectOf(const QByteArray &json)
{
    // Bytes that are not JSON, or whose top level is an array, give an empty object instead of an
    // error, so a wrong input shows only in the checks that follow.
    return QJsonDocument::fromJson(json).object();
}

inline QByteArray jsonBytesOf(const QJsonObject &object)
{
    // Compact output has no spaces or line breaks, unlike the encoder's layout, so reading these
    // documents also shows that the spacing does not matter.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
