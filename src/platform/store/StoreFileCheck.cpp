#include "StoreFileCheck.h"

#include "WriteAheadLogScan.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>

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

// The engine's index of the log ("-shm") as its last connection left it: a clean close removes it,
// a kill or a crash leaves it. Its header (kept twice, in the machine's byte order) counts the frames
// committed into the log's current round, and its checkpoint record how many of them are in the
// store file. A log of that round holding fewer lost commits the user saw saved: the engine, which
// rebuilds the index from the log, would read past them without a word.
std::optional<QString> committedFramesMissing(const QString &storePath, const WriteAheadLogScan &log)
{
    constexpr qint64 indexHeaderSize = 48;
    constexpr quint32 indexVersion = 3007000;
    QFile index(storePath + QStringLiteral("-shm"));
    if (!index.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = index.read(2 * indexHeaderSize + 4);
    if (bytes.size() < 2 * indexHeaderSize + 4)
        return std::nullopt;
    const QByteArray header = bytes.left(indexHeaderSize);
    // Both copies equal and initialised: no write of it was cut short.
    if (header != bytes.mid(indexHeaderSize, indexHeaderSize) || qFromUnaligned<quint32>(header.constData()) != indexVersion
        || header.at(12) != 1)
        return std::nullopt;
    const auto committed = qFromUnaligned<quint32>(header.constData() + 16);
    const auto inStoreFile = qFromUnaligned<quint32>(bytes.constData() + 2 * indexHeaderSize);
    // Of another round than the log's (started over when the kill came), it counts nothing of it.
    if (!log.salts().isEmpty() && log.salts() != header.mid(32, 8))
        return std::nullopt;
    if (committed <= std::max(log.committedFrames(), inStoreFile))
        return std::nullopt;
    return QStringLiteral("its write-ahead log holds %1 of the %2 frames committed into it")
        .arg(log.committedFrames())
        .arg(committed);
}

} // namespace

namespace StoreFileCheck {

std::optional<QString> damage(const QString &storePath, const WriteAheadLogScan &log)
{
    if (log.damage())
        return QStringLiteral("its write-ahead log is damaged: ") + *log.damage();
    if (const auto missing = committedFramesMissing(storePath, log))
        return missing;
    return cutInsideAPage(storePath, log);
}

} // namespace StoreFileCheck
