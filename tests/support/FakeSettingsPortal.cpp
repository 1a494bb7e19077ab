#include "FakeSettingsPortal.h"

#include <QDBusMessage>

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

} // namespace

FakeSettingsPortal::FakeSettingsPortal(const QDBusConnection &bus, Behaviour behaviour)
    : m_bus(bus), m_behaviour(behaviour)
{
    m_registered = m_bus.registerObject(path, this, QDBusConnection::ExportAllSlots) && m_bus.registerService(service);
}

FakeSettingsPortal::~FakeSettingsPortal()
{
    m_bus.unregisterService(service);
    m_bus.unregisterObject(path);
}

bool FakeSettingsPortal::answerable(const QString &nameSpace, const QString &key)
{
    ++m_readCalls;
    if (!m_behaviour.answers) {
        setDelayedReply(true);
        return false;
    }
    if (nameSpace != appearance || key != colorSchemeKey) {
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                       QStringLiteral("Requested setting not found"));
        return false;
    }
    return true;
}

QDBusVariant FakeSettingsPortal::ReadOne(const QString &nameSpace, const QString &key)
{
    if (!m_behaviour.hasReadOne) {
        ++m_readCalls;
        sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method ReadOne"));
        return {};
    }
    if (!answerable(nameSpace, key))
        return {};
    return QDBusVariant(m_behaviour.colorScheme);
}

QDBusVariant FakeSettingsPortal::Read(const QString &nameSpace, const QString &key)
{
    if (!answerable(nameSpace, key))
        return {};
    // Older portals wrap the value in a second variant.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(m_behaviour.colorScheme)));
}

void FakeSettingsPortal::changeColorScheme(uint value)
{
    m_behaviour.colorScheme = value;
    announce(appearance, colorSchemeKey, value);
}

void FakeSettingsPortal::changeOtherSetting()
{
    announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), false);
}

void FakeSettingsPortal::announce(const QString &nameSpace, const QString &key, const QVariant &value)
{
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, QStringLiteral("SettingChanged"));
    signal << nameSpace << key << QVariant::fromValue(QDBusVariant(value));
    m_bus.send(signal);
}
