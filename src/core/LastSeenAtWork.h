#pragma once

#include <QDateTime>
#include <optional>

// The last moment the application noticed the user at work in the open profile (an input it saw or
// the session reported), and when that moment is due to be written down: at once the first time,
// then at most once a minute, so a crash loses less than a minute of it and steady typing does not
// rewrite the settings file at every key. A departure writes the latest moment exactly.
class LastSeenAtWork
{
public:
    static constexpr qint64 writeIntervalSeconds = 60;

    // Takes a moment noticed at `now`; true when the latest moment is due to be written. A moment not
    // after the latest one is ignored, unless the latest lies after `now` (the clock was set back).
    bool notice(const QDateTime &moment, const QDateTime &now);
    std::optional<QDateTime> latest() const { return m_latest; }
    // Whether the latest moment differs from the one written last.
    bool isUnwritten() const { return m_latest && m_latest != m_written; }
    void markWritten(const QDateTime &moment);
    // Another profile is open: nothing noticed yet.
    void reset();

private:
    std::optional<QDateTime> m_latest;
    std::optional<QDateTime> m_written;
};
