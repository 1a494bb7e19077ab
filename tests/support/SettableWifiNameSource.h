/*
 * Serves a Wi-Fi status held in memory and signals when the test changes it. Refreshing only
 * counts: it neither alters the status nor emits.
 */
#pragma once

#include "platform/WifiNameSource.h"

// A Wi-Fi status the test sets; counts the reads it was asked for.
class SettableWifiNameSource final : public WifiNameSource
{
    Q_OBJECT

public:
    int refreshes = 0;
    bool watching = false;

    WifiStatus status() const override { return m_status; }
    void refresh() override { ++refreshes; }
    void startWatching() override { watching = true; }
    void stopWatching() override { watching = false; }

    void set(const WifiStatus &status)
    {
        // Setting an equal status is silent, so connecting twice to the same name signals once.
        if (status == m_status)
            return;
        m_status = status;
        emit statusChanged();
    }
    void connectTo(const QString &ssid) { set({true, QStringLiteral("wlan0"), true, ssid, true}); }

private:
    WifiStatus m_status;
};
