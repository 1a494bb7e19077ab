#pragma once

// A drag selection on the week timeline, in minutes after the start of the day.
struct WeekTimelineSelection {
    double start = 0;
    double end = 0;

    bool operator==(const WeekTimelineSelection &) const = default;
};
