/*
 * Builds the proposed file name by filling a localized pattern, with the profile name cleaned
 * beforehand and the whitespace of the finished text tidied last.
 */
#include "ManualBackupFileName.h"

#include "platform/LocalizedText.h"
#include "time/DayKey.h"

#include <QLocale>

namespace {

QString fileNamePart(const QString &text)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString part = text;
    for (QChar &c : part) {
        // One space replaces each refused character, so "A/B: C" becomes "A B  C" here and "A B C"
        // after simplified().
        if (c.category() == QChar::Other_Control || refused.contains(c))
            c = QLatin1Char(' ');
    }
    return part;
}

} // namespace

QString manualBackupFileName(const QString &displayName, const QString &profileName, const QDateTime &date,
                             qint64 version)
{
    return localizedText(QStringLiteral("backup.filename.manual"),
                         {displayName, dayKey(date), QLocale().toString(version), fileNamePart(profileName)})
        .simplified();
}
