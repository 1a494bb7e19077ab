#pragma once

#include "ParsedTime.h"

#include <QDateTime>
#include <QString>
#include <optional>

// Reads times typed as free text: "9", "930", "14:30", "5pm", "9 p.m.", "2h ago", "in 20 min",
// "yesterday 3pm", "noon", "now". A pure function of its arguments and the current time zone:
// it reads no clock (callers pass AppClock::now()) and no store.
ParsedTime parseTimeText(const QString &text, const QDateTime &now, bool includeRelative);

// The result for a text that names no time; the echo is empty for an empty text.
ParsedTime unrecognizedParsedTime(const QString &text);

// Only the instant of parseTimeText, without building the echo (the quick-entry line parser needs
// nothing else and runs on every keystroke).
std::optional<QDateTime> resolveTimeText(const QString &text, const QDateTime &now);

// The steps of parseTimeText, in the order it tries them. `t` is trimmed and lower-cased.
namespace TimeTextParser {

std::optional<QDateTime> parseRelativeTime(const QString &t, const QDateTime &now);
std::optional<QDateTime> parseDayWordTime(const QString &t, const QDateTime &now);
std::optional<QDateTime> parseNamedTime(const QString &t, const QDateTime &now);
bool isClockTimeFormat(const QString &t);
std::optional<QDateTime> parseClockTime(const QString &t, const QDateTime &base);

// The largest relative offset or duration read, in seconds (10,000 years). Larger amounts are no
// time a clock can show and would overflow the date arithmetic, so they count as unreadable.
inline constexpr qint64 maximumOffsetSeconds = 10000LL * 366 * 24 * 3600;

} // namespace TimeTextParser
