/*
 * Runs a dbus-daemon child, reads the address it prints and opens named connections there, which
 * are closed before the daemon is stopped.
 */
#include "PrivateSessionBus.h"

#include <QElapsedTimer>

PrivateSessionBus::PrivateSessionBus()
{
    // Without forking the daemon stays the direct child that the destructor can stop; its address
    // goes to standard output.
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                   QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(5000)) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return;
    }
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    // The address may arrive in pieces, so output gathers up to the newline, for about five
    // seconds at most.
    while (!output.contains('\n') && waited.elapsed() < 5000) {
        m_daemon.waitForReadyRead(100);
        output += m_daemon.readAllStandardOutput();
    }
    m_address = QString::fromUtf8(output).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (m_address.isEmpty())
        m_error = QStringLiteral("dbus-daemon printed no address");
}

PrivateSessionBus::~PrivateSessionBus()
{
    for (const QString &name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(2000))
        m_daemon.kill();
    m_daemon.waitForFinished(2000);
}

QDBusConnection PrivateSessionBus::connect(const QString &name)
{
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}
