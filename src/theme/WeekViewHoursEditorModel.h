#pragma once

#include "ThemedPickerOptions.h"
#include "prefs/WeekViewHours.h"

// What the week view's hours editor shows and writes. The range it keeps: 0 ≤ start ≤ 23 and
// start + 1 ≤ end ≤ 24 (24 is the end of the day). A stored pair outside it is shown clamped by
// the same rules a write uses, so both lists always have options.
class WeekViewHoursEditorModel
{
public:
    static constexpr int firstHour = 0;
    static constexpr int lastStart = 23;
    static constexpr int lastEnd = 24;

    explicit WeekViewHoursEditorModel(WeekViewHours stored);

    // The stored pair inside the range.
    WeekViewHours hours() const { return m_hours; }
    // Every hour from 0 up to the end − 1: the start list never offers an empty range.
    ThemedPickerOptions startOptions() const;
    // Every hour from the start + 1 up to 24.
    ThemedPickerOptions endOptions() const;

    // The pair to store when the start is set: the start clamped to 0…23, the end pushed past it.
    WeekViewHours withStart(int start) const;
    // The pair to store when the end is set: at least the start + 1, at most 24.
    WeekViewHours withEnd(int end) const;

    // "08:00", "24:00": two-digit 24-hour text whatever the locale.
    static QString label(int hour);

private:
    static ThemedPickerOptions hourOptions(int first, int last);

    WeekViewHours m_hours;
};
