#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Strict ISO 8601 internet date-time: "YYYY-MM-DDTHH:MM:SS", optional fraction, then "Z" or "±HH:MM".
// A text without a zone, with other separators or with out-of-range fields gives none.
enum class FractionalSeconds { refused, allowed };
std::optional<QDateTime> parseInternetDateTime(const QString &text,
                                               FractionalSeconds fraction = FractionalSeconds::allowed);

// "YYYY-MM-DDTHH:MM:SSZ" in UTC, whole seconds.
QString internetDateTimeText(const QDateTime &instant);
