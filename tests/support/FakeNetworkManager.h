#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QHash>
#include <QVariantMap>

// NetworkManager on a test bus: the manager with its radio switch and one network device (Wi-Fi by
// default) whose active access point the test changes. Every change is announced with
// PropertiesChanged, as NetworkManager does.
class FakeNetworkManager : public QDBusVirtualObject
{
    Q_OBJECT

public:
    static const QString devicePath;

    // `deviceType` 2 is Wi-Fi, 1 Ethernet.
    explicit FakeNetworkManager(const QDBusConnection &bus, uint deviceType = 2,
                                const QString &interfaceName = QStringLiteral("wlp2s0"));
    ~FakeNetworkManager() override;

    bool isRegistered() const { return m_registered; }
    int propertyReads() const { return m_propertyReads; }

    // Adds an access point (an empty BSSID is withheld) and returns its path.
    QString addAccessPoint(const QByteArray &ssid, const QString &bssid);
    // "/" disconnects.
    void setActiveAccessPoint(const QString &accessPoint);
    void setWirelessEnabled(bool enabled);

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;
    QString introspect(const QString &path) const override;

private:
    void setProperty(const QString &path, const QString &interface, const QString &name, const QVariant &value);

    QDBusConnection m_bus;
    bool m_registered = false;
    int m_propertyReads = 0;
    int m_accessPoints = 0;
    // path → interface → property → value
    QHash<QString, QHash<QString, QVariantMap>> m_objects;
};
