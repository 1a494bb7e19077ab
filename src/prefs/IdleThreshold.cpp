/*
 * Builds the localized title of an idle threshold from its minutes.
 */
#include "IdleThreshold.h"

#include "platform/LocalizedText.h"

QString title(IdleThreshold threshold)
{
    const int minutes = rawValue(threshold);
    // Must precede the hours branch, which 60 would also enter.
    if (threshold == IdleThreshold::oneHour)
        return localizedText(QStringLiteral("idle.threshold.one_hour"));
    // Whole hours only: 180 / 60 gives 3.
    if (minutes >= 60)
        return localizedText(QStringLiteral("idle.threshold.hours"), {QString::number(minutes / 60)});
    return localizedText(QStringLiteral("idle.threshold.minutes"), {QString::number(minutes)});
}
