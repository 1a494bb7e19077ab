#pragma once

#include "core/DayRow.h"

#include <QDateTime>
#include <QList>
#include <optional>
#include <vector>

// One block of a day column of the week timeline: an entry or a break with its instants and the
// overlap track (sub-column) it takes. Identified by its row's id.
struct WeekTimelineItem {
    DayRow row;
    QDateTime start;
    QDateTime end;
    qint64 track = 0;

    // Track 0; none for a gap or an entry without a start. A running entry ends at `now`, or at its
    // start when it starts later.
    static std::optional<WeekTimelineItem> make(const DayRow &row, const QDateTime &now);

    QString id() const { return row.id(); }
    bool isEntry() const { return row.kind() == DayRow::Kind::entry; }
};

// The day's items ordered by start (stable), each on the lowest track that is free at its start.
QList<WeekTimelineItem> weekTimelineItems(const std::vector<DayRow> &rows, const QDateTime &now);

// The largest track plus one; 1 for a day without items.
qint64 weekTimelineTrackCount(const QList<WeekTimelineItem> &items);
