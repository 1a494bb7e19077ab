/*
 * Answers idle readings from a stored value without suspending, and counts how often it was asked.
 */
#pragma once

#include "IdleTimeSource.h"

// An idle time the caller sets: tests and in-memory runs. Answers at once.
class SettableIdleTimeSource final : public IdleTimeSource
{
    Q_OBJECT

public:
    using IdleTimeSource::IdleTimeSource;

    bool isAvailable() const override { return m_available; }
    QCoro::Task<std::optional<double>> idleSeconds() override
    {
        // Counted while unavailable too.
        ++m_reads;
        // The stored seconds are held back while unavailable, not cleared: `setAvailable(true)`
        // brings them back.
        co_return m_available ? m_seconds : std::nullopt;
    }

    void setIdleSeconds(std::optional<double> seconds) { m_seconds = seconds; }
    void setAvailable(bool available)
    {
        if (available == m_available)
            return;
        m_available = available;
        emit availabilityChanged();
    }
    int reads() const { return m_reads; }

private:
    std::optional<double> m_seconds = 0.0;
    bool m_available = true;
    int m_reads = 0;
};
