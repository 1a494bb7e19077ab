#pragma once

// Stored weekday numbers count 1 = Sunday … 7 = Saturday; Qt counts 1 = Monday … 7 = Sunday.
constexpr int storedWeekdayFromQt(int qtDayOfWeek)
{
    return qtDayOfWeek % 7 + 1;
}

constexpr int qtDayOfWeekFromStored(int storedWeekday)
{
    return storedWeekday == 1 ? 7 : storedWeekday - 1;
}
