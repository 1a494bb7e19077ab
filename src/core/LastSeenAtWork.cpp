/*
 * Compares the latest noticed moment with the last written one to decide when a write is due; only
 * markWritten() starts a new interval.
 */
#include "LastSeenAtWork.h"

bool LastSeenAtWork::notice(const QDateTime &moment, const QDateTime &now)
{
    if (!moment.isValid())
        return false;
    // Clearing the written moment too makes the next write due at once, instead of only after the
    // clock has caught up.
    if (m_latest && *m_latest > now)
        reset();
    if (m_latest && moment <= *m_latest)
        return false;
    m_latest = moment;
    return !m_written || m_written->secsTo(moment) >= writeIntervalSeconds;
}

void LastSeenAtWork::markWritten(const QDateTime &moment)
{
    m_written = moment;
}

void LastSeenAtWork::reset()
{
    m_latest.reset();
    m_written.reset();
}
