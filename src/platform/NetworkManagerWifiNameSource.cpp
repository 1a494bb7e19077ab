/*
 * Asks NetworkManager over D-Bus for the Wi-Fi state and keeps the last answer in m_status. A
 * refresh, whether asked for by a caller, a property change or a new owner of the service name,
 * raises m_readRequests and starts readLoop() unless one is running. The loop awaits a chain of
 * calls, hands the result to setStatus(), which signals only real differences, and repeats if more
 * requests came in meanwhile.
 */
#include "NetworkManagerWifiNameSource.h"

#include "DBusCall.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QPointer>

namespace {

const QString service = QStringLiteral("org.freedesktop.NetworkManager");
const QString managerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString managerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString deviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString wirelessInterface = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString accessPointInterface = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr uint wifiDeviceType = 2;

// The property's value, or an invalid variant when it cannot be read.
QCoro::Task<QVariant> readProperty(QDBusConnection bus, int timeoutMs, QString path, QString interface, QString name)
{
    // The parameters are taken by value, so they live in the coroutine and stay valid across this
    // await even when the caller passed temporaries.
    const QDBusMessage reply = co_await readDBusProperty(bus, service, path, interface, name, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        co_return QVariant();
    co_return qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant();
}

// Only a failed GetDevices ends the read with a default status. A property that cannot be read
// later on just converts to 0, false or an empty string.
QCoro::Task<WifiStatus> readStatus(QDBusConnection bus, int timeoutMs)
{
    const QDBusMessage devicesReply = co_await callDBus(
        bus, QDBusMessage::createMethodCall(service, managerPath, managerInterface, QStringLiteral("GetDevices")),
        timeoutMs);
    if (devicesReply.type() != QDBusMessage::ReplyMessage)
        co_return WifiStatus{};
    const auto devices = qdbus_cast<QList<QDBusObjectPath>>(devicesReply.arguments().value(0));
    const bool power =
        (co_await readProperty(bus, timeoutMs, managerPath, managerInterface, QStringLiteral("WirelessEnabled")))
            .toBool();

    WifiStatus found;
    for (const QDBusObjectPath &device : devices) {
        const QString path = device.path();
        const QVariant type =
            co_await readProperty(bus, timeoutMs, path, deviceInterface, QStringLiteral("DeviceType"));
        // An unreadable type converts to 0, so such a device is skipped like any other that is not
        // Wi-Fi.
        if (type.toUInt() != wifiDeviceType)
            continue;
        WifiStatus candidate;
        candidate.hasInterface = true;
        candidate.powerOn = power;
        candidate.interfaceName =
            (co_await readProperty(bus, timeoutMs, path, deviceInterface, QStringLiteral("Interface"))).toString();
        const QString accessPoint =
            qvariant_cast<QDBusObjectPath>(
                co_await readProperty(bus, timeoutMs, path, wirelessInterface, QStringLiteral("ActiveAccessPoint")))
                .path();
        // NetworkManager gives "/" when no access point is active; an empty path means the
        // property could not be read.
        const bool connected = !accessPoint.isEmpty() && accessPoint != QLatin1String("/");
        if (connected) {
            const QByteArray ssid =
                (co_await readProperty(bus, timeoutMs, accessPoint, accessPointInterface, QStringLiteral("Ssid")))
                    .toByteArray();
            if (!ssid.isEmpty())
                candidate.ssid = QString::fromUtf8(ssid);
            candidate.hasBssid =
                !(co_await readProperty(bus, timeoutMs, accessPoint, accessPointInterface, QStringLiteral("HwAddress")))
                     .toString()
                     .isEmpty();
        }
        // The first Wi-Fi device counts, unless a later one is the one connected.
        if (!found.hasInterface || connected)
            found = candidate;
        // Example: with wlan0 idle and wlan1 connected, wlan0 is stored first, then wlan1 replaces
        // it and the search ends. With neither connected, wlan0 stays.
        if (connected)
            break;
    }
    co_return found;
}

} // namespace

NetworkManagerWifiNameSource::NetworkManagerWifiNameSource(QDBusConnection bus, int timeoutMs, QObject *parent)
    : WifiNameSource(parent), m_bus(std::move(bus)), m_timeoutMs(timeoutMs)
{
}

void NetworkManagerWifiNameSource::refresh()
{
    // Counted even while a read runs, because the loop compares this number afterwards; without it
    // a change in the middle of a read would be missed.
    ++m_readRequests;
    if (m_reading)
        return;
    m_reading = true;
    readLoop();
}

QCoro::Task<> NetworkManagerWifiNameSource::readLoop()
{
    // The object may be deleted while the read is suspended. This pointer lives in the coroutine,
    // so it can be tested then without touching a member.
    const QPointer<NetworkManagerWifiNameSource> self(this);
    int request = 0;
    do {
        // Example: the loop notes 3, and two refreshes during the read raise the count to 5. The
        // difference causes one more read, not two; that one notes 5 and the loop ends.
        request = m_readRequests;
        const WifiStatus status = co_await readStatus(m_bus, m_timeoutMs);
        if (!self)
            co_return;
        // A listener that calls refresh() from here only raises the count, since m_reading is
        // still true, and the loop condition picks it up.
        setStatus(status);
    } while (request != m_readRequests);
    m_reading = false;
}

void NetworkManagerWifiNameSource::startWatching()
{
    // The service watcher also serves as the sign that watching is on, so a repeated call does not
    // connect the signals twice.
    if (m_serviceWatcher)
        return;
    // Only the changes that can alter the answer wake the process: not the signal strength of the
    // access points, which changes all the time.
    for (const QString &interface : {managerInterface, wirelessInterface})
        m_bus.connect(service, QString(), propertiesInterface, QStringLiteral("PropertiesChanged"), {interface},
                      QString(), this, SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    // When NetworkManager stops or restarts, its name changes owner, and the new read replaces a
    // status that no longer holds.
    m_serviceWatcher = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_serviceWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { refresh(); });
    refresh();
}

void NetworkManagerWifiNameSource::stopWatching()
{
    if (!m_serviceWatcher)
        return;
    // The arguments must equal those used to connect in startWatching(), or the subscription
    // stays. The empty path stands for any object, which covers devices that appear later.
    for (const QString &interface : {managerInterface, wirelessInterface})
        m_bus.disconnect(service, QString(), propertiesInterface, QStringLiteral("PropertiesChanged"), {interface},
                         QString(), this, SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    // A read already under way is not cancelled and still updates the status.
    delete m_serviceWatcher;
    m_serviceWatcher = nullptr;
}

void NetworkManagerWifiNameSource::onPropertiesChanged(const QString &, const QVariantMap &changed,
                                                       const QStringList &invalidated)
{
    static const QStringList relevant{QStringLiteral("ActiveAccessPoint"), QStringLiteral("WirelessEnabled"),
                                      QStringLiteral("Devices")};
    // Invalidated names count too: a service may announce that a property changed without sending
    // its new value.
    for (const QString &name : relevant) {
        if (changed.contains(name) || invalidated.contains(name)) {
            refresh();
            return;
        }
    }
}

void NetworkManagerWifiNameSource::setStatus(const WifiStatus &status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}
