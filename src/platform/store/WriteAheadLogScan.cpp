#include "WriteAheadLogScan.h"

#include <QFile>
#include <QtEndian>

namespace {

// The log's layout: a header, then frames of a header and one page each. Numbers are big-endian.
constexpr qint64 logHeaderSize = 32;
constexpr qint64 frameHeaderSize = 24;
constexpr quint32 logMagic = 0x377f0682u;

quint32 bigEndianAt(const QByteArray &bytes, qint64 at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// The engine's running checksum over the log: pairs of 32-bit words added up in the byte order
// the magic number names.
struct Checksum {
    quint32 first = 0;
    quint32 second = 0;

    void add(const QByteArray &bytes, qint64 from, qint64 length, bool bigEndianWords)
    {
        const char *data = bytes.constData() + from;
        const auto word = [data, bigEndianWords](qint64 at) {
            return bigEndianWords ? qFromBigEndian<quint32>(data + at) : qFromLittleEndian<quint32>(data + at);
        };
        for (qint64 at = 0; at < length; at += 8) {
            first += word(at) + second;
            second += word(at + 4) + first;
        }
    }
    // The checksum stored in the header or a frame header whose last 8 bytes it takes.
    static Checksum storedAt(const QByteArray &bytes, qint64 at)
    {
        return {bigEndianAt(bytes, at), bigEndianAt(bytes, at + 4)};
    }
    bool operator==(const Checksum &) const = default;
};

struct LogHeader {
    bool bigEndianWords = false;
    qint64 pageSize = 0;
    // How often the log was started over from its first frame, which the engine does once every
    // commit in it is in the store file; each time the first salt goes up by one.
    quint32 restarts = 0;
    quint32 salt1 = 0;
    quint32 salt2 = 0;
    Checksum checksum;
};

// The header, or why the engine would pass over the whole log.
std::optional<QString> readHeader(const QByteArray &bytes, LogHeader &header)
{
    const quint32 magic = bigEndianAt(bytes, 0);
    if ((magic & ~1u) != logMagic)
        return QStringLiteral("its header is damaged");
    header.bigEndianWords = (magic & 1u) != 0;
    Checksum sum;
    sum.add(bytes, 0, 24, header.bigEndianWords);
    if (sum != Checksum::storedAt(bytes, 24))
        return QStringLiteral("its header is damaged");
    // 65536 does not fit in the 16 bits the engine keeps for the page size, and is written as 1.
    const quint32 stored = bigEndianAt(bytes, 8);
    header.pageSize = stored == 1 ? 65536 : stored;
    if (header.pageSize < 512 || header.pageSize > 65536 || (header.pageSize & (header.pageSize - 1)) != 0)
        return QStringLiteral("its header gives no page size");
    header.restarts = bigEndianAt(bytes, 12);
    header.salt1 = bigEndianAt(bytes, 16);
    header.salt2 = bigEndianAt(bytes, 20);
    header.checksum = sum;
    return std::nullopt;
}

enum class Round {
    // Written since the log was last started over.
    current,
    // Left from before a start over: past the current round's end, and never read.
    earlier,
    // No frame the engine wrote into this log.
    none,
};

Round roundOf(const QByteArray &frame, const LogHeader &header)
{
    const quint32 salt1 = bigEndianAt(frame, 8);
    if (salt1 == header.salt1 && bigEndianAt(frame, 12) == header.salt2)
        return Round::current;
    const quint32 startsAgo = header.salt1 - salt1;
    return startsAgo >= 1 && startsAgo <= header.restarts ? Round::earlier : Round::none;
}

// The running checksum after `frame`, from the one after the frame before it.
Checksum afterFrame(Checksum running, const QByteArray &frame, const LogHeader &header)
{
    running.add(frame, 0, 8, header.bigEndianWords);
    running.add(frame, frameHeaderSize, header.pageSize, header.bigEndianWords);
    return running;
}

} // namespace

WriteAheadLogScan::WriteAheadLogScan(const QString &storePath)
{
    scan(storePath + QStringLiteral("-wal"));
}

WriteAheadLogScan WriteAheadLogScan::ofLog(const QString &logPath)
{
    WriteAheadLogScan found;
    found.scan(logPath);
    return found;
}

bool WriteAheadLogScan::holdsEveryPage() const
{
    if (!m_pageCount || *m_pageCount == 0)
        return false;
    for (quint32 page = 1; page <= *m_pageCount; ++page) {
        if (!holdsPage(page))
            return false;
    }
    return true;
}

void WriteAheadLogScan::scan(const QString &logPath)
{
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return;
    const QByteArray headerBytes = log.read(logHeaderSize);
    // The engine writes the header in one piece and reads a log shorter than it as empty: what
    // lies there is no log it wrote, and may have taken the place of one that held commits.
    if (headerBytes.isEmpty())
        return;
    if (headerBytes.size() < logHeaderSize) {
        m_damage = QStringLiteral("it is shorter than its header");
        return;
    }
    LogHeader header;
    if ((m_damage = readHeader(headerBytes, header)))
        return;
    m_salts = headerBytes.mid(16, 8);
    m_round = header.salt1;

    const qint64 frameSize = frameHeaderSize + header.pageSize;
    Checksum running = header.checksum;
    // The pages of the frames read since the last commit, which the engine takes only with a commit.
    QSet<quint32> uncommitted;
    // The first frame the engine does not take: it reads no further.
    std::optional<qint64> firstRefused;
    QByteArray frame;
    for (qint64 index = 0;; ++index) {
        frame = log.read(frameSize);
        // A frame cut at the end of the file is the last write, interrupted.
        if (frame.size() < frameSize)
            return;
        const Round round = roundOf(frame, header);
        if (!firstRefused) {
            const Checksum sum = afterFrame(running, frame, header);
            const quint32 page = bigEndianAt(frame, 0);
            if (round == Round::current && page != 0 && sum == Checksum::storedAt(frame, 16)) {
                running = sum;
                uncommitted.insert(page);
                if (const quint32 pagesAfterCommit = bigEndianAt(frame, 4)) {
                    m_committedPages.unite(uncommitted);
                    uncommitted.clear();
                    m_pageCount = pagesAfterCommit;
                    m_readSize = logHeaderSize + (index + 1) * frameSize;
                    m_committedFrames = quint32(index + 1);
                }
                continue;
            }
            firstRefused = index;
            // Of the current round with its page not as summed: its header was written and the
            // crash came before its page was. An earlier round's frame: where the current one ends.
            if (round != Round::none)
                continue;
        }
        if (round == Round::current) {
            m_damage = QStringLiteral("frame %1 lies past frame %2, where the engine stops reading")
                           .arg(index + 1)
                           .arg(*firstRefused + 1);
            return;
        }
        if (round == Round::none) {
            m_damage = QStringLiteral("frame %1 is not one the engine wrote").arg(index + 1);
            return;
        }
    }
}

WriteAheadLogScan::Tail WriteAheadLogScan::tail(const QString &storePath, quint32 frame)
{
    Tail found;
    QFile log(storePath + QStringLiteral("-wal"));
    if (!log.open(QIODevice::ReadOnly))
        return found;
    found.present = true;
    LogHeader header;
    const QByteArray headerBytes = log.read(logHeaderSize);
    if (headerBytes.size() < logHeaderSize || readHeader(headerBytes, header))
        return found;
    found.round = header.salt1;
    if (frame == 0)
        return found;
    const qint64 frameSize = frameHeaderSize + header.pageSize;
    Checksum running = header.checksum;
    if (frame > 1) {
        if (!log.seek(logHeaderSize + qint64(frame - 2) * frameSize))
            return found;
        const QByteArray previous = log.read(frameHeaderSize);
        if (previous.size() < frameHeaderSize || roundOf(previous, header) != Round::current)
            return found;
        running = Checksum::storedAt(previous, 16);
    }
    if (!log.seek(logHeaderSize + qint64(frame - 1) * frameSize))
        return found;
    const QByteArray bytes = log.read(frameSize);
    found.holdsFrame = bytes.size() == frameSize && roundOf(bytes, header) == Round::current
        && afterFrame(running, bytes, header) == Checksum::storedAt(bytes, 16);
    return found;
}
