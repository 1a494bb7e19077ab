#pragma once

#include <QDateTime>

// A half-open span of time: from `start` up to, not including, `end`.
struct DateInterval {
    QDateTime start;
    QDateTime end;

    bool operator==(const DateInterval &) const = default;

    bool contains(const QDateTime &instant) const { return instant >= start && instant < end; }
    qint64 lengthSeconds() const { return start.secsTo(end); }
};
