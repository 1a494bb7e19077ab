#include "StoreFileCheck.h"

#include "WriteAheadLogScan.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr qint64 fileHeaderSize = 100;

// The engine writes a store file in whole pages only, and reads the part of a page missing at the
// file's end as zeros, so a file cut inside a page reads as one whose last rows are empty and
// whose later rows are gone. Such a cut is harmless only while the log holds that page and every
// one after it.
std::optional<QString> cutInsideAPage(const QString &storePath, const WriteAheadLogScan &log)
{
    QFile file(storePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    const QByteArray header = file.read(fileHeaderSize);
    // A file without a whole header the engine refuses by itself.
    if (header.size() < fileHeaderSize || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return std::nullopt;
    // 65536 does not fit in the header's 16 bits, and is written as 1.
    const quint16 stored = qFromBigEndian<quint16>(header.constData() + 16);
    const qint64 pageSize = stored == 1 ? 65536 : stored;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || size % pageSize == 0)
        return std::nullopt;
    const auto cutPage = quint32(size / pageSize + 1);
    // As the engine counts the store's pages: as of the log's last commit, else as the file's
    // header says while it is the header of the file's last change, else as many as the file holds.
    quint32 pages = cutPage;
    if (log.pageCount()) {
        pages = *log.pageCount();
    } else if (const quint32 counted = qFromBigEndian<quint32>(header.constData() + 28);
               counted != 0 && header.mid(24, 4) == header.mid(92, 4)) {
        pages = counted;
    }
    for (quint32 page = cutPage; page <= pages; ++page) {
        if (!log.holdsPage(page))
            return QStringLiteral("the file ends inside page %1 of %2, which its write-ahead log does not hold")
                .arg(cutPage)
                .arg(pages);
    }
    return std::nullopt;
}

} // namespace

namespace StoreFileCheck {

std::optional<QString> damage(const QString &storePath)
{
    const WriteAheadLogScan log(storePath);
    if (log.damage())
        return QStringLiteral("its write-ahead log is damaged: ") + *log.damage();
    return cutInsideAPage(storePath, log);
}

} // namespace StoreFileCheck
