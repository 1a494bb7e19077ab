#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// How a sync message names an entry for the user: "the entry of <day> (<project>, <time>)" as the
// day view shows it, the time being the clock range, or the length of an entry without a start.
QString namedEntryText(const QString &spentDate, const std::optional<QString> &projectName,
                       const std::optional<QDateTime> &start, const std::optional<QDateTime> &end, double seconds);
