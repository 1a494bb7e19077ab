#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>

// GNOME's idle monitor (`org.gnome.Mutter.IdleMonitor`) on a test bus: answers GetIdletime in
// milliseconds, or never.
class FakeMutterIdleMonitor : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")

public:
    explicit FakeMutterIdleMonitor(const QDBusConnection &bus, bool answers = true);
    ~FakeMutterIdleMonitor() override;

    // False when the object path or the service name could not be registered.
    bool isRegistered() const { return m_registered; }
    // Unanswered calls count too.
    int calls() const { return m_calls; }
    void setIdleMs(quint64 milliseconds) { m_idleMs = milliseconds; }

public slots:
    quint64 GetIdletime();

private:
    QDBusConnection m_bus;
    bool m_answers;
    bool m_registered = false;
    int m_calls = 0;
    quint64 m_idleMs = 0;
};
