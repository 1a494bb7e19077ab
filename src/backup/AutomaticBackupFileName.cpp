#include "AutomaticBackupFileName.h"

#include "platform/LocalizedText.h"
#include "time/DayKey.h"

#include <cstdlib>

namespace {

// Longer than any shift of the clocks back.
constexpr qint64 longestShiftBack = 3 * 3600;

// Whether the local time of `date` was already lived, shortly before, with another offset: the
// second pass through the hour the clocks go back.
bool livesItsLocalTimeAgain(const QDateTime &date)
{
    const QDateTime local = date.toLocalTime();
    const QDateTime before = date.addSecs(-longestShiftBack).toLocalTime();
    const qint64 shift = before.offsetFromUtc() - local.offsetFromUtc();
    if (shift <= 0)
        return false;
    const QDateTime earlier = date.addSecs(-shift).toLocalTime();
    return earlier.offsetFromUtc() != local.offsetFromUtc() && earlier.date() == local.date()
           && earlier.time() == local.time();
}

// "+0100": the offset that tells the second pass through a repeated hour from the first.
QString offsetText(const QDateTime &local)
{
    const int minutes = std::abs(local.offsetFromUtc()) / 60;
    return QStringLiteral("%1%2%3")
        .arg(local.offsetFromUtc() < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString automaticBackupFileName(const QString &name, const QDateTime &date, qint64 version)
{
    const QDateTime local = date.toLocalTime();
    QString timeOfDay = local.time().toString(QStringLiteral("HHmmss"));
    // Named as the first pass was, its backups would replace that pass's.
    if (livesItsLocalTimeAgain(date))
        timeOfDay += offsetText(local);
    return localizedText(QStringLiteral("backup.filename.automatic"),
                         {name, dayKey(date), timeOfDay, QString::number(version)});
}
