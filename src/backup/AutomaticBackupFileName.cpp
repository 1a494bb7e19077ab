#include "AutomaticBackupFileName.h"

#include "platform/LocalizedText.h"
#include "time/DayKey.h"

QString automaticBackupFileName(const QString &name, const QDateTime &date, qint64 version)
{
    const QString timeOfDay = date.toLocalTime().time().toString(QStringLiteral("HHmmss"));
    return localizedText(QStringLiteral("backup.filename.automatic"),
                         {name, dayKey(date), timeOfDay, QString::number(version)});
}
