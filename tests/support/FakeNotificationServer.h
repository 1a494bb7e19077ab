#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The desktop's notification server (org.freedesktop.Notifications) on a test bus. It records every
// Notify call and answers with ids counting from 1 (or the id it was asked to replace); it can
// answer late, never, or with an error.
class FakeNotificationServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Behaviour {
        // No reply at all: the caller's timeout ends the call.
        bool answers = true;
        int replyDelayMs = 0;
        bool refusesNotify = false;
    };
    struct Notification {
        QString appName;
        uint replacesID = 0;
        QString appIcon;
        QString summary;
        QString body;
        QVariantMap hints;
        uint id = 0;
    };

    explicit FakeNotificationServer(const QDBusConnection &bus);
    FakeNotificationServer(const QDBusConnection &bus, Behaviour behaviour);
    ~FakeNotificationServer() override;

    bool isRegistered() const { return m_registered; }
    void setBehaviour(Behaviour behaviour) { m_behaviour = behaviour; }
    const QList<Notification> &notifications() const { return m_notifications; }
    int informationCalls() const { return m_informationCalls; }

public slots:
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);
    QStringList GetCapabilities();
    uint Notify(const QString &appName, uint replacesID, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    void CloseNotification(uint id);

private:
    // Sends `arguments` as the reply as the behaviour says; false when the reply is made here.
    bool answersAtOnce(const QVariantList &arguments);

    QDBusConnection m_bus;
    Behaviour m_behaviour;
    bool m_registered = false;
    QList<Notification> m_notifications;
    uint m_nextID = 1;
    int m_informationCalls = 0;
};
