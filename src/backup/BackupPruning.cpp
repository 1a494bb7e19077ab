#include "BackupPruning.h"

#include "BackupDocumentReader.h"
#include "Gzip.h"
#include "GzipError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>

namespace {

constexpr int keptNewest = 3;

} // namespace

bool isCompleteBackupFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError)
        return false;
    if (QFileInfo(path).suffix() == QLatin1String("gz")) {
        try {
            Gzip::inflatedSize(bytes, BackupDocumentReader::maximumDocumentSize);
            return true;
        } catch (const GzipError &) {
            return false;
        } catch (const std::bad_alloc &) {
            return false;
        }
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    return error.error == QJsonParseError::NoError && document.isObject();
}

void pruneBackups(const QString &folder, const QDateTime &now, std::optional<qint64> maxAge,
                  const std::function<bool(const QString &)> &isComplete)
{
    // An empty or relative folder would be the working folder, never a backups folder.
    if (!maxAge || QDir::isRelativePath(folder))
        return;
    const QDir dir(folder);
    if (!dir.exists())
        return;

    struct Item {
        QString path;
        QDateTime modified;
    };
    QList<Item> items;
    const QFileInfoList listing = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &info : listing) {
        const QString suffix = info.suffix();
        if (suffix != QLatin1String("gz") && suffix != QLatin1String("json"))
            continue;
        const QDateTime modified = info.lastModified();
        if (!modified.isValid())
            continue;
        items.append({info.absoluteFilePath(), modified});
    }
    if (items.size() <= keptNewest)
        return;
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.modified > b.modified; });

    // A file cut short by a crash must not take one of the places that keep a backup regardless of age.
    int kept = 0;
    for (const Item &item : std::as_const(items)) {
        if (kept < keptNewest && isComplete(item.path)) {
            ++kept;
            continue;
        }
        if (item.modified.msecsTo(now) > *maxAge * 1000)
            QFile::remove(item.path);
    }
}
