/*
 * Turns cask text into a property table in steps: clean the lines, check the frame, collect the
 * pairs, then look for the required keys. The first failed test logs its reason and ends the
 * parse.
 */
#include "KelCaskFile.h"

#include "UpdaterLog.h"

#include <QRegularExpression>

std::optional<KelCaskFile> KelCaskFile::parse(const QString &text)
{
    QStringList lines;
    // Trimming removes a CR before the LF, so CRLF files read like LF ones.
    for (const QString &piece : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString line = piece.trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    if (lines.size() < 4) {
        UpdaterLog::text(QStringLiteral("The CaskFile is <4 lines long, which is too short"));
        return std::nullopt;
    }
    if (!lines.first().startsWith(QLatin1String("cask")) || !lines.last().startsWith(QLatin1String("end"))) {
        UpdaterLog::text(QStringLiteral("The CaskFile does not start with 'cask' or does not end with 'end'"));
        return std::nullopt;
    }
    static const QRegularExpression pair(QStringLiteral("([A-Za-z0-9_]+)\\s+'([^']+)'"));
    KelCaskFile cask;
    // A line such as version '2.4' stores 2.4 under version. The first and last lines are searched
    // too, only the first pair on a line counts, and a repeated key keeps its last value.
    for (const QString &line : std::as_const(lines)) {
        const QRegularExpressionMatch match = pair.match(line);
        if (match.hasMatch())
            cask.properties.insert(match.captured(1), match.captured(2));
    }
    // Empty quotes do not match the pattern, so a required key written with '' is reported as
    // missing here.
    for (const QString &key : requiredKeys) {
        if (!cask.properties.contains(key)) {
            UpdaterLog::text(
                QStringLiteral("Property '%1' expected on CaskFile, assuming CaskFile is invalid").arg(key));
            return std::nullopt;
        }
    }
    return cask;
}
