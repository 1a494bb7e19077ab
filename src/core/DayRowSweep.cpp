/*
 * Merges entries and breaks into one timeline ordered by start, then walks it once while carrying
 * the latest end reached so far. Both the gap and the overlap of a row are measured against that
 * single moment, so the walk depends on the sorting before it. Entries without a start skip the
 * timeline and are appended at the end.
 */
#include "DayRowSweep.h"

#include "model/StoredBreak.h"
#include "model/StoredEntry.h"

#include <algorithm>
#include <optional>

namespace {

struct TimedItem {
    QDateTime start;
    std::optional<QDateTime> end; // none for a running timer
    DayRow row;
};

} // namespace

std::vector<DayRow> DayRowSweep::rows(const std::vector<std::shared_ptr<StoredEntry>> &entries,
                                      const std::vector<std::shared_ptr<StoredBreak>> &breaks, const Options &options)
{
    auto sortedEntries = entries;
    // Entries without a start go last, in their given order.
    std::stable_sort(sortedEntries.begin(), sortedEntries.end(), [](const auto &a, const auto &b) {
        const auto startA = a->startedAt();
        const auto startB = b->startedAt();
        // Two entries without a start must compare as equal, or the ordering would be invalid for
        // the sort; stability then keeps their given order.
        if (!startA || !startB)
            return startA.has_value() && !startB.has_value();
        return *startA < *startB;
    });

    std::vector<TimedItem> timed;
    std::vector<DayRow> untimed;
    for (const auto &entry : sortedEntries) {
        const auto start = entry->startedAt();
        if (!start) {
            untimed.push_back(DayRow::entry(entry));
            continue;
        }
        std::optional<QDateTime> end;
        if (const auto duration = entry->durationSeconds())
            end = start->addSecs(*duration);
        timed.push_back({*start, end, DayRow::entry(entry)});
    }

    if (options.enableBreaks) {
        auto sortedBreaks = breaks;
        std::stable_sort(sortedBreaks.begin(), sortedBreaks.end(),
                         [](const auto &a, const auto &b) { return a->startedAt() < b->startedAt(); });
        for (const auto &item : sortedBreaks)
            timed.push_back({item->startedAt(), item->endedAt(), DayRow::breakInterval(item)});
    }

    // Stable: at equal starts entries stay ahead of breaks.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const TimedItem &a, const TimedItem &b) { return a.start < b.start; });

    std::vector<DayRow> result;
    // Each timed row brings at most one gap row, hence twice the timed count.
    result.reserve(timed.size() * 2 + untimed.size());
    std::optional<QDateTime> latestEnd;
    for (TimedItem &item : timed) {
        // With a latest end of 10:00, a start at 10:10:00.000 gives no gap row and one at
        // 10:10:00.001 does.
        if (latestEnd && options.showGapSuggestions && latestEnd->msecsTo(item.start) > gapThresholdSeconds * 1000)
            result.push_back(DayRow::gap(*latestEnd, item.start));
        // An item without an end neither gets an overlap nor moves the latest end, so later rows
        // are measured as if it were absent.
        if (item.end) {
            if (latestEnd) {
                // 9:30 to 10:30 after 9:00 to 10:00 shares 9:30 to 10:00. For a start past the
                // latest end the span is negative and fails the threshold.
                const QDateTime overlapEnd = std::min(*item.end, *latestEnd);
                if (options.showOverlapWarnings && item.start.msecsTo(overlapEnd) >= overlapThresholdSeconds * 1000)
                    item.row.setOverlap(DayOverlap{item.start, overlapEnd});
            }
            // The maximum matters when a long row encloses a short one: after 9:00 to 12:00 and
            // 10:00 to 11:00 the end stays 12:00, so a row at 11:30 gets no false gap.
            latestEnd = latestEnd ? std::max(*latestEnd, *item.end) : *item.end;
        }
        result.push_back(std::move(item.row));
    }
    for (DayRow &row : untimed)
        result.push_back(std::move(row));
    return result;
}
