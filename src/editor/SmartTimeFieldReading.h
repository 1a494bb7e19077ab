#pragma once

#include "quickentry/ParsedTime.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// How the entry editor's free-text time field reads what was typed: the echo under the field and
// whether the text was understood, and the instant the editor builds its range from. "Now" is
// always AppClock's.
namespace SmartTimeFieldReading {

// Nothing but spaces and tabs; a line break counts as text here.
bool isEmpty(const QString &text);

// Whether `day` is the current calendar day.
bool isToday(QDate day);

// The echo of the text: `emptyEcho` (understood) while the field is empty; otherwise the time
// parser's reading of the text as typed, with the phrase relative to now only when `day` is today.
ParsedTime parsed(const QString &text, const QString &emptyEcho, QDate day);

// The instant the text names, trimmed of blanks and line breaks; none for an empty or
// unrecognised text.
std::optional<QDateTime> resolve(const QString &text);

} // namespace SmartTimeFieldReading
