#pragma once

#include <QDateTime>

// A stored time of day (minutes after local midnight) as the instant a time picker edits: that
// clock time today, by the application clock. A time skipped by a daylight-saving change shows as
// the next existing one, a repeated time as its first occurrence; only the hour and minute the
// user picks are stored back.
namespace SettingsClockTime {

QDateTime dateForMinutes(int minutes);
// Hour × 60 + minute of the picked instant's local time; `fallback` when it is invalid.
int minutesForDate(const QDateTime &date, int fallback);

} // namespace SettingsClockTime
