/*
 * Tells whether a backup file is whole and whether it holds any record, finds the newest such file
 * in a folder, and deletes the ones past their age. Completeness is the shallower test, as it does
 * not decode the backup document, while the test for records decodes it as a restore would. The
 * searches and the pruning share one listing helper, so they see the same files in the same order.
 * Nothing is cached between calls.
 */
#include "BackupPruning.h"

#include "BackupDocumentReader.h"
#include "Gzip.h"
#include "GzipError.h"
#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>

namespace {

constexpr int keptNewest = 3;

} // namespace

bool backupHoldsRecords(const BackupIO::Backup &backup)
{
    // An optional list that is absent counts the same as an empty one.
    const auto any = [](const auto &list) { return list && !list->isEmpty(); };
    return !backup.entries.isEmpty() || any(backup.breaks) || any(backup.daysOff) || any(backup.favorites)
           || any(backup.clients) || any(backup.projects);
}

bool backupFileHoldsRecords(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // readAll() has no failure result of its own: a read that broke off just returns fewer bytes,
    // so the error state has to be asked.
    if (file.error() != QFile::NoError)
        return false;
    // Read as a restore reads it: a file cut short, however large, restores nothing.
    try {
        return backupHoldsRecords(BackupDocumentReader::read(bytes));
    } catch (const AppError &) {
        return false;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

bool isCompleteBackupFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError)
        return false;
    // suffix() is the part after the last dot, so "a.json.gz" is tested as gzip; anything but "gz"
    // is parsed as JSON.
    if (QFileInfo(path).suffix() == QLatin1String("gz")) {
        try {
            // The size is dropped; what counts is whether the call throws. The text inside is not
            // parsed here.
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
    // A top-level array parses without error, yet is refused.
    return error.error == QJsonParseError::NoError && document.isObject();
}

namespace {

struct BackupFileItem {
    QString path;
    QDateTime modified;
};

// The folder's backup files, newest first.
QList<BackupFileItem> backupFilesNewestFirst(const QDir &dir)
{
    QList<BackupFileItem> items;
    const QFileInfoList listing = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &info : listing) {
        const QString suffix = info.suffix();
        if (suffix != QLatin1String("gz") && suffix != QLatin1String("json"))
            continue;
        const QDateTime modified = info.lastModified();
        // Without a time a file can be neither ranked nor aged; left out here, it is also out of
        // reach of the pruning.
        if (!modified.isValid())
            continue;
        items.append({info.absoluteFilePath(), modified});
    }
    // Files with equal times stay in listing order, which is itself unsorted.
    std::stable_sort(items.begin(), items.end(),
                     [](const BackupFileItem &a, const BackupFileItem &b) { return a.modified > b.modified; });
    return items;
}

} // namespace

std::optional<QString> newestBackupFile(const QString &folder)
{
    if (QDir::isRelativePath(folder))
        return std::nullopt;
    const QList<BackupFileItem> items = backupFilesNewestFirst(QDir(folder));
    if (items.isEmpty())
        return std::nullopt;
    return items.first().path;
}

std::optional<QString> newestBackupHoldingRecords(const QString &folder)
{
    if (QDir::isRelativePath(folder))
        return std::nullopt;
    for (const BackupFileItem &item : backupFilesNewestFirst(QDir(folder))) {
        if (backupFileHoldsRecords(item.path))
            return item.path;
    }
    return std::nullopt;
}

void pruneBackups(const QString &folder, const QDateTime &now, std::optional<qint64> maxAge,
                  const std::function<bool(const QString &)> &isComplete,
                  const std::function<bool(const QString &)> &holdsRecords)
{
    // An empty or relative folder would be the working folder, never a backups folder.
    if (!maxAge || QDir::isRelativePath(folder))
        return;
    const QDir dir(folder);
    if (!dir.exists())
        return;

    const QList<BackupFileItem> items = backupFilesNewestFirst(dir);
    // Three files or fewer are left alone without being opened, incomplete ones included.
    if (items.size() <= keptNewest)
        return;

    // Stays empty when no file passes both tests; the listing's absolute paths then never equal
    // it.
    QString lastWithRecords;
    for (const BackupFileItem &item : items) {
        if (isComplete(item.path) && holdsRecords(item.path)) {
            lastWithRecords = item.path;
            break;
        }
    }
    // A file cut short by a crash must not take one of the places that keep a backup regardless of age.
    int kept = 0;
    for (const BackupFileItem &item : items) {
        // Once three are counted, isComplete is no longer called. An incomplete file falls through
        // to the age test.
        if (kept < keptNewest && isComplete(item.path)) {
            ++kept;
            continue;
        }
        // Milliseconds against seconds: a maxAge of 86400 allows 86400000 ms, and a file exactly
        // that old stays.
        if (item.path != lastWithRecords && item.modified.msecsTo(now) > *maxAge * 1000)
            QFile::remove(item.path);
    }
}
