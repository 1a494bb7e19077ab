#pragma once

#include "platform/AppError.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/WriteAheadLogScan.h"
#include "prefs/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>

// Writes at `path` a blank page the size of the pages of the log beside it, which the engine reads
// that log over: it throws away a log beside an empty or missing file. False, when the log does
// not hold every page of the store, for the blank page would be read as one of them.
inline bool writeBlankPageUnderLog(const QString &path)
{
    const WriteAheadLogScan scan(path);
    const quint32 pages = scan.pageCount().value_or(0);
    if (scan.damage() || pages == 0)
        return false;
    for (quint32 page = 1; page <= pages; ++page) {
        if (!scan.holdsPage(page))
            return false;
    }
    QFile log(path + QStringLiteral("-wal"));
    const QByteArray header = log.open(QIODevice::ReadOnly) ? log.read(12) : QByteArray();
    const quint32 pageSize = header.size() == 12 ? qFromBigEndian<quint32>(header.constData() + 8) : 0;
    QFile blank(path);
    return pageSize >= 512 && pageSize <= 65536 && blank.open(QIODevice::WriteOnly)
           && blank.write(QByteArray(pageSize, '\0')) == pageSize;
}

// Reads with `read` what the damaged store file at `path` still holds, leaving the file and its
// write-ahead log as they were found. A change made last before a kill is still in the log, and
// reading the two in place would write the log's index beside them: a copy of both is read (the log
// over a blank page when the file is empty or missing). Without
// a log, or when that read fails, the file alone is read, as damage elsewhere in it seldom reaches
// the pages read. `what` names what is read in the log lines; `nothing` is given when no read works.
template <typename Read>
auto readDamagedStoreFile(const StoreSchema &schema, const QString &path, const QString &what, Read &&read,
                          decltype(read(std::declval<StoreContainer &>())) nothing)
{
    const QString log = path + QStringLiteral("-wal");
    if (QFileInfo(log).size() > 0) {
        QTemporaryDir folder;
        const QString copy = folder.path() + QStringLiteral("/store");
        try {
            if (folder.isValid() && QFile::copy(log, copy + QStringLiteral("-wal"))
                && (QFileInfo(path).size() > 0 ? QFile::copy(path, copy) : writeBlankPageUnderLog(copy))) {
                StoreContainer container(schema, copy, StoreContainer::Access::salvageCopy);
                return read(container);
            }
        } catch (const AppError &error) {
            qCWarning(Log::store).noquote()
                << QStringLiteral("%1 could not be read from %2 with its write-ahead log: %3")
                       .arg(what, path, error.logDescription());
        }
    }
    if (!QFileInfo::exists(path))
        return nothing;
    try {
        StoreContainer container(schema, path, StoreContainer::Access::salvage);
        return read(container);
    } catch (const AppError &error) {
        qCWarning(Log::store).noquote()
            << QStringLiteral("%1 could not be read from %2: %3").arg(what, path, error.logDescription());
    }
    return nothing;
}
