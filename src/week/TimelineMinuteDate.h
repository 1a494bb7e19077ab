#pragma once

#include <QDateTime>

// The instant of a minute of a day column (fractions are seconds, rounded half away from zero):
// 1440 and later the start of the next day; a clock time the day skips resolves to the next
// existing time, a repeated one to the pass now is in, else to its first occurrence. The day itself
// when none can be formed.
QDateTime dateForMinute(double minute, const QDateTime &day);
