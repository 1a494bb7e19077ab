#pragma once

#include "WifiNameSource.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QVariantMap>

// The Wi-Fi status from NetworkManager on the system bus: the first Wi-Fi device (with an active
// access point when there are several), its access point's name and hardware address, and the
// manager's radio switch. Reads are asynchronous; a missing or silent NetworkManager reads as no
// Wi-Fi interface. While watched, the change signals that can alter the answer start a new read
// (several during one read give one more), so the status is always at hand without asking.
class NetworkManagerWifiNameSource final : public WifiNameSource
{
    Q_OBJECT

public:
    static constexpr int defaultTimeoutMs = 5000;

    explicit NetworkManagerWifiNameSource(QDBusConnection bus, int timeoutMs = defaultTimeoutMs,
                                          QObject *parent = nullptr);

    WifiStatus status() const override { return m_status; }
    bool isReading() const { return m_reading; }
    void refresh() override;
    void startWatching() override;
    void stopWatching() override;

private slots:
    void onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    QCoro::Task<> readLoop();
    void setStatus(const WifiStatus &status);

    QDBusConnection m_bus;
    int m_timeoutMs;
    WifiStatus m_status;
    QDBusServiceWatcher *m_serviceWatcher = nullptr;
    bool m_reading = false;
    // Raised by every read request; a read loop runs again while it changed during a read.
    int m_readRequests = 0;
};
