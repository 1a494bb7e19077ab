#pragma once

// The hour range the week view shows. No JSON form: the profile record keeps the two numbers.
struct WeekViewHours {
    int start = 8;
    int end = 18;

    bool operator==(const WeekViewHours &) const = default;
};
