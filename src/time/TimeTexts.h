#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// "09:00 – 10:30", or "09:00 –" while there is no end.
QString timeRangeText(const QDateTime &start, const std::optional<QDateTime> &end);

// "just now" within 44 s either way; otherwise "5 minutes ago", "in 2 hours", … in the largest unit.
QString relativeTimeText(const QDateTime &date, const QDateTime &reference);

// Hours as "H:MM" (minutes rounded half away from zero); "0:00" for non-positive or non-finite input.
QString formatHours(double hours);

// Seconds as "H:MM"; aligned puts a figure space before a one-digit hour so columns line up.
QString formatDuration(double seconds, bool aligned = false);
