#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>

// The XDG desktop portal's Settings interface on a test bus, answering `color-scheme` of
// `org.freedesktop.appearance`. It can behave as an older portal (no ReadOne; Read wraps the
// value in a second variant) or as one that never answers.
class FakeSettingsPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    struct Behaviour {
        uint colorScheme = 0;
        bool hasReadOne = true;
        bool answers = true;
    };

    FakeSettingsPortal(const QDBusConnection &bus, Behaviour behaviour);
    ~FakeSettingsPortal() override;

    bool isRegistered() const { return m_registered; }
    int readCalls() const { return m_readCalls; }
    // Stores the value and announces it with SettingChanged.
    void changeColorScheme(uint value);
    // Announces a change of a key the source does not follow.
    void changeOtherSetting();

public slots:
    QDBusVariant ReadOne(const QString &nameSpace, const QString &key);
    QDBusVariant Read(const QString &nameSpace, const QString &key);

private:
    bool answerable(const QString &nameSpace, const QString &key);
    void announce(const QString &nameSpace, const QString &key, const QVariant &value);

    QDBusConnection m_bus;
    Behaviour m_behaviour;
    bool m_registered = false;
    int m_readCalls = 0;
};
