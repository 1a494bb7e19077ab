#pragma once

#include "ServerFeedRecords.h"

#include <QByteArray>
#include <QList>

// One page of the changes feed. The record arrays decode leniently: malformed elements are dropped,
// counted and reported with one log line per record type; everything else is strict.
struct ChangesResponse {
    QList<ClientDTO> clients;
    QList<ProjectDTO> projects;
    QList<TaskDTO> tasks;
    QList<EntryDTO> entries;
    QList<BreakDTO> breaks;
    QList<DayOffDTO> daysOff;
    QString cursor;
    bool hasMore = false;

    // Throws JsonDecodingError when the page itself is malformed.
    static ChangesResponse decode(const QByteArray &body);
    bool operator==(const ChangesResponse &) const = default;
};
