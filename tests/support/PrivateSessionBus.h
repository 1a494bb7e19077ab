#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

// A D-Bus session bus of the test's own (a dbus-daemon child process), so fakes of desktop
// services never meet the real ones. Each `connect` opens a separate connection to it.
class PrivateSessionBus
{
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    // False when the daemon could not be started (the test should fail with `error()`).
    bool isRunning() const { return !m_address.isEmpty(); }
    QString error() const { return m_error; }
    // The bus's address, for processes the test starts on it.
    QString address() const { return m_address; }
    QDBusConnection connect(const QString &name);

private:
    QProcess m_daemon;
    QString m_address;
    QString m_error;
    QStringList m_connections;
};
