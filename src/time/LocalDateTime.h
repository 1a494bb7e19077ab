#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <optional>

// The instant (UTC) at which the local clock shows `time` on `date` in the current time zone.
// A time skipped by a daylight-saving change gives the next existing time (the end of the gap);
// a time that occurs twice gives its first occurrence.
QDateTime resolveLocalDateTime(QDate date, QTime time);

// A clock time the user gave (typed, or picked on a timeline): as resolveLocalDateTime, except that
// while `now` lies in a repeated hour, a time of that hour is the one of the pass `now` is in, the
// one the clock on the wall shows.
QDateTime resolveTypedLocalDateTime(QDate date, QTime time, const QDateTime &now);

// The second time the local clock shows the clock time of `instant`, when the hour repeats and
// `instant` is its first pass.
std::optional<QDateTime> laterOccurrence(const QDateTime &instant);
// The first time the local clock showed the clock time of `instant`, when the hour repeats and
// `instant` is its second pass.
std::optional<QDateTime> earlierOccurrence(const QDateTime &instant);

// The same resolution in a given zone.
QDateTime resolveDateTime(QDate date, QTime time, const QTimeZone &zone);

// Local calendar arithmetic that lands on existing times: the same clock time `days` later.
QDateTime addLocalDays(const QDateTime &instant, int days);

// Local midnight (or the first existing time) of the day that contains `instant`, in UTC.
QDateTime startOfLocalDay(const QDateTime &instant);
