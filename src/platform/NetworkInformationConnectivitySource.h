#pragma once

#include "ConnectivitySource.h"

// Qt's network information backend (NetworkManager on Linux): online is online; disconnected, a
// local network only and a site network only are offline; what the backend cannot tell is unknown.
// Without a backend it stays unknown and says so once in the log.
class NetworkInformationConnectivitySource final : public ConnectivitySource
{
    Q_OBJECT

public:
    using ConnectivitySource::ConnectivitySource;

    void start() override;
    Reachability reachability() const override { return m_reachability; }

private:
    void apply(Reachability reachability);

    Reachability m_reachability = Reachability::unknown;
    bool m_started = false;
};
