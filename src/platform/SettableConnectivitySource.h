#pragma once

#include "ConnectivitySource.h"

// Reachability the caller sets: tests and in-memory runs. Reports every value it is given, also a
// repeated one, as a system may.
class SettableConnectivitySource final : public ConnectivitySource
{
    Q_OBJECT

public:
    using ConnectivitySource::ConnectivitySource;

    void start() override { ++m_starts; }
    Reachability reachability() const override { return m_reachability; }

    void report(Reachability reachability)
    {
        m_reachability = reachability;
        emit reachabilityChanged(reachability);
    }
    int starts() const { return m_starts; }

private:
    Reachability m_reachability = Reachability::unknown;
    int m_starts = 0;
};
