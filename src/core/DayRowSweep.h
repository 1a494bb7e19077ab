#pragma once

#include "DayRow.h"

#include <memory>
#include <vector>

class StoredBreak;
class StoredEntry;

// Turns one day's entries and breaks into its rows: timed rows in order of start with gap rows
// where more than ten minutes lie unrecorded, overlaps marked on the later of two rows, and the
// entries without a start last. Intervals are not clipped to the day and "now" takes no part.
// Pure: reads nothing but its arguments.
struct DayRowSweep {
    struct Options {
        bool enableBreaks = true;
        bool showGapSuggestions = true;
        bool showOverlapWarnings = true;
    };

    // A gap row needs strictly more unrecorded time than this.
    static constexpr qint64 gapThresholdSeconds = 600;
    // An overlap is marked from this much shared time on.
    static constexpr qint64 overlapThresholdSeconds = 60;

    static std::vector<DayRow> rows(const std::vector<std::shared_ptr<StoredEntry>> &entries,
                                    const std::vector<std::shared_ptr<StoredBreak>> &breaks, const Options &options);
};
