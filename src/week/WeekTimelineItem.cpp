/*
 * Turns a day's rows into timeline blocks and spreads overlapping ones over side-by-side tracks.
 * Rows without a place in time drop out first, the rest are sorted by start, and each then takes
 * the first free track. The placing relies on that sort, because it remembers only the latest end
 * on each track.
 */
#include "WeekTimelineItem.h"

#include "model/StoredBreak.h"
#include "model/StoredEntry.h"

#include <algorithm>

std::optional<WeekTimelineItem> WeekTimelineItem::make(const DayRow &row, const QDateTime &now)
{
    switch (row.kind()) {
    case DayRow::Kind::entry: {
        const StoredEntry &entry = *row.storedEntry();
        const std::optional<QDateTime> start = entry.startedAt();
        if (!start)
            return std::nullopt;
        QDateTime end;
        if (const auto ended = entry.endedAt())
            end = *ended;
        else
            end = now >= *start ? now : *start;
        return WeekTimelineItem{row, *start, end, 0};
    }
    case DayRow::Kind::breakInterval:
        return WeekTimelineItem{row, row.storedBreak()->startedAt(), row.storedBreak()->endedAt(), 0};
    case DayRow::Kind::gap:
        break;
    }
    return std::nullopt;
}

QList<WeekTimelineItem> weekTimelineItems(const std::vector<DayRow> &rows, const QDateTime &now)
{
    QList<WeekTimelineItem> items;
    items.reserve(qsizetype(rows.size()));
    for (const DayRow &row : rows) {
        if (auto item = WeekTimelineItem::make(row, now))
            items.append(std::move(*item));
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const WeekTimelineItem &a, const WeekTimelineItem &b) { return a.start < b.start; });
    // Index i holds the end of the last item placed on track i.
    QList<QDateTime> trackEnds;
    for (WeekTimelineItem &item : items) {
        // An end equal to the start counts as free, so touching items share a track. Items at
        // 9–11, 10–12 and 11–13 get tracks 0, 1 and 0, since 11 <= 11 frees the first track again.
        const auto free =
            std::find_if(trackEnds.begin(), trackEnds.end(), [&](const QDateTime &end) { return end <= item.start; });
        if (free != trackEnds.end()) {
            item.track = free - trackEnds.begin();
            *free = item.end;
        } else {
            item.track = trackEnds.size();
            trackEnds.append(item.end);
        }
    }
    return items;
}

qint64 weekTimelineTrackCount(const QList<WeekTimelineItem> &items)
{
    // Starting at -1 makes an empty list come to 0, which the last line raises to 1.
    qint64 largest = -1;
    for (const WeekTimelineItem &item : items)
        largest = std::max(largest, item.track);
    return std::max<qint64>(largest + 1, 1);
}
