#pragma once

// What a day cell of the date picker marks.
struct CalendarDayMarks {
    // The day holds the selection: an accent fill.
    bool selected = false;
    // Today: a semibold number and a dot.
    bool today = false;
    // The keyboard cursor while the keyboard drives it: a border in the readable accent.
    bool cursorBorder = false;
    // The keyboard cursor while the grid has focus: the focus ring, for keyboard users only.
    bool focusRing = false;

    bool operator==(const CalendarDayMarks &) const = default;
};
