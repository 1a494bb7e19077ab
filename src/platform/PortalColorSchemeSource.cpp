#include "PortalColorSchemeSource.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// Older portals answer Read with the value wrapped in a second variant.
QVariant unwrapped(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

ColorSchemeSource::Scheme schemeOf(const QVariant &value)
{
    bool ok = false;
    const uint number = unwrapped(value).toUInt(&ok);
    if (!ok)
        return ColorSchemeSource::Scheme::noPreference;
    switch (number) {
    case 1:
        return ColorSchemeSource::Scheme::dark;
    case 2:
        return ColorSchemeSource::Scheme::light;
    default:
        return ColorSchemeSource::Scheme::noPreference;
    }
}

} // namespace

PortalColorSchemeSource::PortalColorSchemeSource(const QDBusConnection &bus, int timeoutMs, QObject *parent)
    : ColorSchemeSource(parent), m_bus(bus), m_timeoutMs(timeoutMs)
{
    if (!m_bus.isConnected()) {
        settle();
        return;
    }
    m_bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    read(QStringLiteral("ReadOne"));
}

void PortalColorSchemeSource::read(const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << appearanceNamespace << colorSchemeKey;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher *finished) { readFinished(finished, method); });
}

void PortalColorSchemeSource::readFinished(QDBusPendingCallWatcher *watcher, const QString &method)
{
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // Portals before version 2 have no ReadOne.
        if (method == QLatin1String("ReadOne") && QDBusError(reply).type() == QDBusError::UnknownMethod) {
            read(QStringLiteral("Read"));
            return;
        }
        settle();
        return;
    }
    if (!m_changed)
        setScheme(schemeOf(reply.arguments().value(0)));
    settle();
}

void PortalColorSchemeSource::onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value)
{
    if (nameSpace != appearanceNamespace || key != colorSchemeKey)
        return;
    m_changed = true;
    setScheme(schemeOf(value.variant()));
}

void PortalColorSchemeSource::setScheme(Scheme scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    emit schemeChanged();
}

void PortalColorSchemeSource::settle()
{
    if (m_settled)
        return;
    m_settled = true;
    emit settled();
}
