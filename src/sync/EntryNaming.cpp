/*
 * Fills a localized text with an entry's day, project and time, each with a fallback.
 */
#include "EntryNaming.h"

#include "platform/LocalizedText.h"
#include "time/DateFormatter.h"
#include "time/DayKey.h"
#include "time/TimeTexts.h"

QString namedEntryText(const QString &spentDate, const std::optional<QString> &projectName,
                       const std::optional<QDateTime> &start, const std::optional<QDateTime> &end, double seconds)
{
    // A key that gives no date is shown as it stands. Without a start, `end` is ignored and
    // `seconds` supplies the time.
    const auto day = dateFromDayKey(spentDate);
    return localizedText(textKey("sync.entry.named"),
                         {day ? fullDateFormatter().format(*day) : spentDate,
                          projectName.value_or(localizedText(textKey("recovery.no_project"))),
                          start ? timeRangeText(*start, end) : formatDuration(seconds)});
}
