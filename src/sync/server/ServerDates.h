#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Date texts of the own server's bodies.

// An internet date-time with a zone designator ("Z" or an offset), with or without fractional
// seconds; none for anything else (a blank instead of "T", no designator, a bare date).
std::optional<QDateTime> parseServerDate(const QString &text);

// A day text "yyyy-MM-dd" read and written back in canonical form; none when it does not read.
std::optional<QString> normalizedDayString(const QString &text);

// How timestamps are sent: UTC, whole seconds, "Z".
QString serverDateText(const QDateTime &instant);
