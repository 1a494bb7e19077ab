#pragma once

#include <QDBusConnection>
#include <QObject>

// The freedesktop screensaver (`org.freedesktop.ScreenSaver`) on a test bus: answers
// GetSessionIdleTime in seconds.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    explicit FakeScreenSaver(const QDBusConnection &bus);
    ~FakeScreenSaver() override;

    // False when the object path or the service name could not be registered, for example because
    // another connection owns the name.
    bool isRegistered() const { return m_registered; }
    int calls() const { return m_calls; }
    void setIdleSeconds(uint seconds) { m_idleSeconds = seconds; }

public slots:
    uint GetSessionIdleTime();

private:
    QDBusConnection m_bus;
    bool m_registered = false;
    int m_calls = 0;
    uint m_idleSeconds = 0;
};
