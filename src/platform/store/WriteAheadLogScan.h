#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <optional>

// The write-ahead log a crash left beside a store file, read before the engine reads it. The engine
// replays the log's frames up to the first one that fails its checks and passes over the rest
// without a word, with every commit in it. What a crash itself leaves past that point is harmless:
// the frames of the one write it interrupted, a frame whose page was not written yet, a frame cut
// at the end of the file, and frames of earlier rounds of a log that was started over. Anything
// else there (a frame of the current round, or bytes that are no frame of the log at all) means the
// log was damaged, and what the engine would pass over may be commits the user saw saved.
class WriteAheadLogScan
{
public:
    explicit WriteAheadLogScan(const QString &storePath);
    // The log at `logPath`, read as the engine would read it beside a store file.
    static WriteAheadLogScan ofLog(const QString &logPath);

    // Why the log is damaged; none when there is no log, or when the engine would read every
    // commit in it.
    const std::optional<QString> &damage() const { return m_damage; }
    // The store's size in pages as of the log's last commit the engine reads; none without one.
    std::optional<quint32> pageCount() const { return m_pageCount; }
    // Whether the engine reads `page` from the log rather than from the store file.
    bool holdsPage(quint32 page) const { return m_committedPages.contains(page); }
    // Whether the engine reads every page of the store from the log: it holds a whole store, with
    // no need of the file beside it.
    bool holdsEveryPage() const;
    // The log's size up to the end of the last commit the engine reads from it; 0 without one.
    qint64 readSize() const { return m_readSize; }
    // The frames up to the end of that commit.
    quint32 committedFrames() const { return m_committedFrames; }
    // The salts of the log's header as written, which name its current round; empty without a
    // whole header.
    const QByteArray &salts() const { return m_salts; }
    // The first of those salts, which names the round as `Tail::round` does.
    std::optional<quint32> round() const { return m_round; }

    // A log being written, as a commit into it left it.
    struct Tail {
        // Whether there is a log file at all.
        bool present = false;
        // The first salt of its current round, which changes each time the engine starts the log
        // over; none when its header is not whole.
        std::optional<quint32> round;
        // Whether the frame asked for is there as the engine wrote it in the current round.
        bool holdsFrame = false;
    };
    // Reads the log's header and its frame `frame` (counted from 1; 0 reads none).
    static Tail tail(const QString &storePath, quint32 frame);

private:
    WriteAheadLogScan() = default;
    void scan(const QString &logPath);

    std::optional<QString> m_damage;
    std::optional<quint32> m_pageCount;
    QSet<quint32> m_committedPages;
    qint64 m_readSize = 0;
    quint32 m_committedFrames = 0;
    QByteArray m_salts;
    std::optional<quint32> m_round;
};
