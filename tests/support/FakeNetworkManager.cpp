/*
 * Keeps a small tree of D-Bus objects in m_objects and answers for the whole tree through one
 * virtual object. The constructor fills in the manager and one device, and access points join as
 * the test adds them. Bus callers read the tree through handleMessage, while the test's setters go
 * through setProperty, which stores a value and then signals it.
 */
#include "FakeNetworkManager.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {
const QString service = QStringLiteral("org.freedesktop.NetworkManager");
const QString managerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString managerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString deviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString wirelessInterface = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString accessPointInterface = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
} // namespace

const QString FakeNetworkManager::devicePath = QStringLiteral("/org/freedesktop/NetworkManager/Devices/1");

FakeNetworkManager::FakeNetworkManager(const QDBusConnection &bus, uint deviceType, const QString &interfaceName)
    : m_bus(bus)
{
    m_objects[managerPath][managerInterface] = {{QStringLiteral("WirelessEnabled"), true}};
    m_objects[devicePath][deviceInterface] = {{QStringLiteral("DeviceType"), deviceType},
                                              {QStringLiteral("Interface"), interfaceName}};
    // Only type 2 starts with the wireless interface; for type 1, reading ActiveAccessPoint ends
    // in UnknownProperty. The path "/" stands for no access point.
    if (deviceType == 2)
        m_objects[devicePath][wirelessInterface] = {
            {QStringLiteral("ActiveAccessPoint"), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))}};
    // SubPath routes messages for each path below the manager here as well, so access points added
    // later need no registration of their own.
    m_registered =
        m_bus.registerVirtualObject(managerPath, this, QDBusConnection::SubPath) && m_bus.registerService(service);
}

FakeNetworkManager::~FakeNetworkManager()
{
    m_bus.unregisterService(service);
    m_bus.unregisterObject(managerPath, QDBusConnection::UnregisterTree);
}

QString FakeNetworkManager::addAccessPoint(const QByteArray &ssid, const QString &bssid)
{
    // The counter goes up before use, so the first path ends in /1 and the second in /2.
    const QString path = QStringLiteral("/org/freedesktop/NetworkManager/AccessPoint/%1").arg(++m_accessPoints);
    m_objects[path][accessPointInterface] = {{QStringLiteral("Ssid"), ssid}, {QStringLiteral("HwAddress"), bssid}};
    return path;
}

void FakeNetworkManager::setActiveAccessPoint(const QString &accessPoint)
{
    setProperty(devicePath, wirelessInterface, QStringLiteral("ActiveAccessPoint"),
                QVariant::fromValue(QDBusObjectPath(accessPoint)));
}

void FakeNetworkManager::setWirelessEnabled(bool enabled)
{
    setProperty(managerPath, managerInterface, QStringLiteral("WirelessEnabled"), enabled);
}

void FakeNetworkManager::setProperty(const QString &path, const QString &interface, const QString &name,
                                     const QVariant &value)
{
    // Stored before the signal goes out, so a client that reads back on PropertiesChanged gets the
    // new value. Setting an equal value is announced too.
    m_objects[path][interface][name] = value;
    QDBusMessage signal = QDBusMessage::createSignal(path, propertiesInterface, QStringLiteral("PropertiesChanged"));
    // The last argument lists properties invalidated without a value; it is empty because the new
    // value is sent along.
    signal << interface << QVariantMap{{name, value}} << QStringList();
    m_bus.send(signal);
}

bool FakeNetworkManager::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QString path = message.path();
    const QList<QVariant> arguments = message.arguments();
    if (message.interface() == managerInterface && message.member() == QLatin1String("GetDevices")
        && path == managerPath) {
        connection.send(message.createReply(QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(devicePath)})));
        return true;
    }
    if (message.interface() == propertiesInterface && message.member() == QLatin1String("Get")) {
        // Counted before the lookup, so reads that end in an error count as well.
        ++m_propertyReads;
        // value() yields an empty map for an unknown path or interface, so both end in the error
        // below, and the lookup adds no entries to m_objects.
        const QVariantMap properties = m_objects.value(path).value(arguments.value(0).toString());
        const QString name = arguments.value(1).toString();
        if (!properties.contains(name)) {
            connection.send(message.createErrorReply(QDBusError::UnknownProperty, name));
            return true;
        }
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(properties.value(name)))));
        return true;
    }
    // Returning false leaves the message to Qt, which answers it with an error; GetAll ends up
    // here, for example.
    return false;
}

QString FakeNetworkManager::introspect(const QString &) const
{
    return {};
}
