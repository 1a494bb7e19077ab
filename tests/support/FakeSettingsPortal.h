#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>
#include <optional>

// The XDG desktop portal's Settings interface on a test bus, answering `color-scheme` of
// `org.freedesktop.appearance` and, when given, GNOME's `enable-animations` and KDE's
// `AnimationDurationFactor` (as text, the way KDE's portal hands it over). It can behave as an
// older portal (no ReadOne; Read wraps the value in a second variant) or as one that never answers.
class FakeSettingsPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    struct Behaviour {
        uint colorScheme = 0;
        bool hasReadOne = true;
        bool answers = true;
        std::optional<bool> enableAnimations = std::nullopt;
        std::optional<QString> animationDurationFactor = std::nullopt;
    };

    FakeSettingsPortal(const QDBusConnection &bus, Behaviour behaviour);
    ~FakeSettingsPortal() override;

    bool isRegistered() const { return m_registered; }
    // Reads of `color-scheme`, whichever method.
    int readCalls() const { return m_readCalls; }
    // Each stores the value and announces it with SettingChanged.
    void changeColorScheme(uint value);
    void changeEnableAnimations(bool enabled);
    void changeAnimationDurationFactor(const QString &factor);
    // Announces a change of a key the source does not follow.
    void changeOtherSetting();

public slots:
    QDBusVariant ReadOne(const QString &nameSpace, const QString &key);
    QDBusVariant Read(const QString &nameSpace, const QString &key);

private:
    // The stored value; none after an error reply (or a delayed one) was sent.
    std::optional<QVariant> answer(const QString &nameSpace, const QString &key);
    void announce(const QString &nameSpace, const QString &key, const QVariant &value);

    QDBusConnection m_bus;
    Behaviour m_behaviour;
    bool m_registered = false;
    int m_readCalls = 0;
};
