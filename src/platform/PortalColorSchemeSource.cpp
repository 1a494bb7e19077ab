/*
 * Reads three settings from the desktop portal and follows them, turning them into a colour scheme
 * and a reduced-motion state. The constructor subscribes to changes and then sends one read per
 * setting; replies pass through readFinished(), signals through onSettingChanged(), and both end
 * in apply(). m_changed records which settings a signal has already set, so a late reply cannot
 * put back an older value. The source settles once, when the colour scheme's read is over.
 */
#include "PortalColorSchemeSource.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

struct Setting {
    QString nameSpace;
    QString key;
    bool is(const QString &otherNameSpace, const QString &otherKey) const
    {
        return otherNameSpace == nameSpace && otherKey == key;
    }
};
const Setting colorScheme{QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme")};
const Setting gnomeAnimations{QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations")};
// KDE's portal hands its configuration values over as text.
const Setting kdeAnimationSpeed{QStringLiteral("org.kde.kdeglobals.KDE"), QStringLiteral("AnimationDurationFactor")};

// Older portals answer Read with the value wrapped in a second variant.
QVariant unwrapped(QVariant value)
{
    // A loop, so a value comes out plain whether it was wrapped once, several times or not at all.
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
    // Numbers other than 1 and 2, 0 included, count as no preference.
    switch (number) {
    case 1:
        return ColorSchemeSource::Scheme::dark;
    case 2:
        return ColorSchemeSource::Scheme::light;
    default:
        return ColorSchemeSource::Scheme::noPreference;
    }
}

QString idOf(const QString &nameSpace, const QString &key)
{
    return nameSpace + QLatin1Char('/') + key;
}

} // namespace

PortalColorSchemeSource::PortalColorSchemeSource(const QDBusConnection &bus, int timeoutMs, QObject *parent)
    : ColorSchemeSource(parent), m_bus(bus), m_timeoutMs(timeoutMs)
{
    if (!m_bus.isConnected()) {
        // No listener can be connected during construction, so a caller learns of this case from
        // hasSettled(), not from the signal.
        settle();
        return;
    }
    // The slot is found by its type names: QDBusVariant must be known by name before anything else
    // in the process has registered it, or the change signal is never connected.
    qRegisterMetaType<QDBusVariant>();
    m_bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    // Sent after subscribing: the other way round, a change between the read and the subscription
    // would be missed.
    for (const Setting &setting : {colorScheme, gnomeAnimations, kdeAnimationSpeed})
        read(setting.nameSpace, setting.key, QStringLiteral("ReadOne"));
}

void PortalColorSchemeSource::read(const QString &nameSpace, const QString &key, const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << nameSpace << key;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_timeoutMs), this);
    // The lambda copies the three strings, because the references may no longer be valid when the
    // reply comes.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, nameSpace, key, method](QDBusPendingCallWatcher *finished) {
                readFinished(finished, nameSpace, key, method);
            });
}

void PortalColorSchemeSource::readFinished(QDBusPendingCallWatcher *watcher, const QString &nameSpace,
                                           const QString &key, const QString &method)
{
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // Portals before version 2 have no ReadOne.
        if (method == QLatin1String("ReadOne") && QDBusError(reply).type() == QDBusError::UnknownMethod) {
            // Returns before settle(), so the colour scheme settles only when the older method has
            // answered as well. The second attempt carries "Read" as its method and so cannot
            // start a third.
            read(nameSpace, key, QStringLiteral("Read"));
            return;
        }
    } else if (!m_changed.contains(idOf(nameSpace, key))) {
        apply(nameSpace, key, reply.arguments().value(0));
    }
    // Reached after a value, an error or a reply passed over as outdated, so settling does not
    // depend on a working portal. After an error the setting keeps the value it had.
    if (colorScheme.is(nameSpace, key))
        settle();
}

void PortalColorSchemeSource::onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value)
{
    // The signal also comes for settings that are not followed here; only followed ones are
    // recorded, which keeps the set to three entries at most.
    if (apply(nameSpace, key, value.variant()))
        m_changed.insert(idOf(nameSpace, key));
}

bool PortalColorSchemeSource::apply(const QString &nameSpace, const QString &key, const QVariant &value)
{
    if (colorScheme.is(nameSpace, key)) {
        setScheme(schemeOf(value));
    } else if (gnomeAnimations.is(nameSpace, key)) {
        setAnimationsOff(m_gnomeAnimationsOff, !unwrapped(value).toBool());
    } else if (kdeAnimationSpeed.is(nameSpace, key)) {
        bool ok = false;
        const double factor = unwrapped(value).toDouble(&ok);
        // Example: the text "0" becomes 0.0 and sets the flag, "0.5" clears it, and text that is
        // not a number clears it too.
        setAnimationsOff(m_kdeAnimationsOff, ok && factor == 0.0);
    } else {
        return false;
    }
    return true;
}

void PortalColorSchemeSource::setScheme(Scheme scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    emit schemeChanged();
}

void PortalColorSchemeSource::setAnimationsOff(bool &flag, bool off)
{
    // The flag is one of the two that reducesMotion() joins with "or", so the combined result is
    // compared before and after. Example: with GNOME's flag already true, setting KDE's changes
    // nothing and no signal is sent.
    const bool before = reducesMotion();
    flag = off;
    if (reducesMotion() != before)
        emit reducesMotionChanged(reducesMotion());
}

void PortalColorSchemeSource::settle()
{
    if (m_settled)
        return;
    m_settled = true;
    emit settled();
}
