#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QObject>
#include <QStringList>

// logind's manager (`org.freedesktop.login1.Manager`) on a test bus: hands out inhibitor locks as
// one end of a pipe, keeping the other, so a test sees a lock released when its holder closes it,
// and announces PrepareForSleep.
class FakeLogind : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    explicit FakeLogind(const QDBusConnection &bus);
    ~FakeLogind() override;

    bool isRegistered() const { return m_registered; }
    // The arguments of every Inhibit call: what, who, why, mode.
    const QList<QStringList> &inhibitCalls() const { return m_inhibitCalls; }
    // Locks handed out whose holder has not closed them.
    int heldLocks() const;
    void announcePrepareForSleep(bool sleeping);

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode);

private:
    QDBusConnection m_bus;
    bool m_registered = false;
    QList<QStringList> m_inhibitCalls;
    // Our ends of the pipes handed out.
    QList<int> m_lockEnds;
};
