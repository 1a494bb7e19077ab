/*
 * Serves desktop settings from m_behaviour, which both the read slots and the change methods use.
 * ReadOne and Read share answer(), which looks up the value or arranges the error or the silence
 * itself, and they differ only in how they wrap the result. The change methods store a new value
 * first and then announce it, so a read after the signal agrees with it.
 */
#include "FakeSettingsPortal.h"

#include <QDBusMessage>

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString enableAnimationsKey = QStringLiteral("enable-animations");
const QString kdeGlobals = QStringLiteral("org.kde.kdeglobals.KDE");
const QString animationDurationFactorKey = QStringLiteral("AnimationDurationFactor");

} // namespace

FakeSettingsPortal::FakeSettingsPortal(const QDBusConnection &bus, Behaviour behaviour)
    : m_bus(bus), m_behaviour(std::move(behaviour))
{
    m_registered = m_bus.registerObject(path, this, QDBusConnection::ExportAllSlots) && m_bus.registerService(service);
}

FakeSettingsPortal::~FakeSettingsPortal()
{
    m_bus.unregisterService(service);
    m_bus.unregisterObject(path);
}

std::optional<QVariant> FakeSettingsPortal::answer(const QString &nameSpace, const QString &key)
{
    if (nameSpace == appearance && key == colorSchemeKey)
        ++m_readCalls;
    if (!m_behaviour.answers) {
        // Without this Qt would send the slot's empty variant as a reply; with it the caller waits
        // until its own timeout.
        setDelayedReply(true);
        return std::nullopt;
    }
    std::optional<QVariant> value;
    // colorScheme is a plain number and so always has an answer, while the other two keys are
    // passed over when unset and end in NotFound.
    if (nameSpace == appearance && key == colorSchemeKey)
        value = m_behaviour.colorScheme;
    else if (nameSpace == gnomeInterface && key == enableAnimationsKey && m_behaviour.enableAnimations)
        value = *m_behaviour.enableAnimations;
    else if (nameSpace == kdeGlobals && key == animationDurationFactorKey && m_behaviour.animationDurationFactor)
        value = *m_behaviour.animationDurationFactor;
    // sendErrorReply also suppresses the normal reply, so the empty variant the slot then returns
    // is not sent.
    if (!value)
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                       QStringLiteral("Requested setting not found"));
    return value;
}

QDBusVariant FakeSettingsPortal::ReadOne(const QString &nameSpace, const QString &key)
{
    // Checked before m_behaviour.answers, so a portal without ReadOne rejects it at once even when
    // Read would stay silent.
    if (!m_behaviour.hasReadOne) {
        // answer() is not reached on this branch, so the read is counted here. A client that tries
        // ReadOne and falls back to Read makes readCalls() 2.
        if (nameSpace == appearance && key == colorSchemeKey)
            ++m_readCalls;
        sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method ReadOne"));
        return {};
    }
    const auto value = answer(nameSpace, key);
    return value ? QDBusVariant(*value) : QDBusVariant();
}

QDBusVariant FakeSettingsPortal::Read(const QString &nameSpace, const QString &key)
{
    const auto value = answer(nameSpace, key);
    // Older portals wrap the value in a second variant.
    return value ? QDBusVariant(QVariant::fromValue(QDBusVariant(*value))) : QDBusVariant();
}

void FakeSettingsPortal::changeColorScheme(uint value)
{
    m_behaviour.colorScheme = value;
    announce(appearance, colorSchemeKey, value);
}

void FakeSettingsPortal::changeEnableAnimations(bool enabled)
{
    // This also gives the key to a portal that began without it, so later reads find it.
    m_behaviour.enableAnimations = enabled;
    announce(gnomeInterface, enableAnimationsKey, enabled);
}

void FakeSettingsPortal::changeAnimationDurationFactor(const QString &factor)
{
    m_behaviour.animationDurationFactor = factor;
    announce(kdeGlobals, animationDurationFactorKey, factor);
}

void FakeSettingsPortal::changeOtherSetting()
{
    // Nothing is stored, so reading this key still ends in NotFound.
    announce(gnomeInterface, QStringLiteral("gtk-theme"), QStringLiteral("Adwaita"));
}

void FakeSettingsPortal::announce(const QString &nameSpace, const QString &key, const QVariant &value)
{
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, QStringLiteral("SettingChanged"));
    // The QDBusVariant wrapper makes the third argument a D-Bus variant, where the bare value
    // would be sent as its own type.
    signal << nameSpace << key << QVariant::fromValue(QDBusVariant(value));
    m_bus.send(signal);
}
