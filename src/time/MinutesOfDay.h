#pragma once

#include <QDateTime>

// Hour × 60 + minute of the instant's local clock time; the seconds are dropped. 0 for an
// invalid instant.
int minutesOfDay(const QDateTime &instant);
