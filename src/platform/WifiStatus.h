#pragma once

#include <QString>
#include <optional>

// What the machine's Wi-Fi interface says about the network it is on.
struct WifiStatus {
    // Whether the machine has a Wi-Fi interface at all.
    bool hasInterface = false;
    // The interface's name ("wlan0"); empty when it has none.
    QString interfaceName;
    bool powerOn = false;
    // The network name; never empty.
    std::optional<QString> ssid;
    // Whether the access point's hardware address is known.
    bool hasBssid = false;

    bool operator==(const WifiStatus &) const = default;
};
