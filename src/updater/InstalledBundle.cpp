/*
 * Reads and writes the small JSON record that marks a release folder, and decides from it whether
 * that folder may be swapped. isReplaceable() needs read() to find a usable record before it looks
 * at permissions, so a missing or damaged record already rules a folder out.
 */
#include "InstalledBundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <unistd.h>

QByteArray InstalledBundle::encoded() const
{
    const QJsonObject object{{QStringLiteral("identifier"), identifier},
                             {QStringLiteral("shortVersion"), shortVersion},
                             {QStringLiteral("build"), build}};
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

std::optional<InstalledBundle> InstalledBundle::read(const QString &folder)
{
    QFile file(QDir(folder).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most 64 KiB is read; a longer file is cut there and then normally fails to parse, which
    // counts as no record.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(64 * 1024));
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    InstalledBundle bundle{object.value(QLatin1String("identifier")).toString(),
                           object.value(QLatin1String("shortVersion")).toString(),
                           object.value(QLatin1String("build")).toString()};
    // An absent or non-string member has become an empty string, so this catches wrong types too.
    // Only the build may be empty.
    if (bundle.identifier.isEmpty() || bundle.shortVersion.isEmpty())
        return std::nullopt;
    return bundle;
}

namespace InstallFolder {

QString ofExecutable(const QString &executablePath)
{
    const QFileInfo executable(executablePath);
    // Strips two levels: /opt/app/bin/run gives /opt/app/bin, then /opt/app.
    return QFileInfo(executable.absolutePath()).absolutePath();
}

bool isReplaceable(const QString &folder)
{
    if (folder.isEmpty() || !InstalledBundle::read(folder))
        return false;
    const QString parent = QFileInfo(folder).absolutePath();
    auto writable = [](const QString &path) { return ::access(QFile::encodeName(path).constData(), W_OK) == 0; };
    return writable(folder) && writable(parent);
}

} // namespace InstallFolder
