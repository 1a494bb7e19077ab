#pragma once

#include "time/LocalDateTime.h"

#include <QDateTime>
#include <QString>
#include <optional>

// Instants written as the local clock shows them relative to a reference day, so one table of
// expectations holds in every time zone: "09:00:00" on the reference day, "-1 15:00:00" a day
// earlier, "" for no instant.
inline QString localTimeText(const std::optional<QDateTime> &instant, QDate referenceDay)
{
    if (!instant)
        return QString();
    const QDateTime local = instant->toLocalTime();
    const qint64 days = referenceDay.daysTo(local.date());
    const QString clock = local.time().toString(QStringLiteral("HH:mm:ss"));
    return days == 0 ? clock : QString::number(days) + u' ' + clock;
}

// The instant at which the local clock shows `clock` ("HH:mm:ss") on `day`.
inline QDateTime localInstant(QDate day, const QString &clock)
{
    return resolveLocalDateTime(day, QTime::fromString(clock, QStringLiteral("HH:mm:ss")));
}
