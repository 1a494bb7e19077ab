#pragma once

#include "NotificationCenter.h"
#include "WallClockTimer.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

// Notifications through the desktop's notification server (org.freedesktop.Notifications on the
// session bus). The desktop has no permission prompt: notifications are authorized while a server
// answers and denied when none does. Dated requests are kept in a JSON file and shown by this
// process when their date comes (at once when it passed while no instance ran). Every call to the
// server is asynchronous and fails after its timeout, so a hung server stalls nothing.
class DesktopNotificationCenter final : public QObject, public NotificationCenter
{
    Q_OBJECT

public:
    static constexpr int defaultTimeoutMs = 5000;

    struct Options {
        QString applicationName;
        QString iconName;
        // The desktop file's name without ".desktop", so the server can find the application.
        QString desktopEntry;
        // Where the dated requests are kept; empty: none can be (adding one fails).
        QString scheduledFile;
        int timeoutMs = defaultTimeoutMs;
    };

    DesktopNotificationCenter(QDBusConnection bus, Options options, QObject *parent = nullptr);

    QCoro::Task<Authorization> authorizationStatus() override;
    QCoro::Task<bool> requestAuthorization() override;
    QCoro::Task<> add(NotificationRequest request) override;
    QCoro::Task<QList<NotificationRequest>> pendingRequests() override;
    void removePendingRequests(const QStringList &identifiers) override;

signals:
    // A dated request came due and was handed to the server (or failed to be).
    void scheduledRequestDelivered(const QString &identifier);

private:
    QCoro::Task<> show(NotificationRequest request);
    QCoro::Task<> deliverDue();
    // A missing file is empty; a damaged one reads as empty with a warning (its requests are
    // remade by their owners).
    QList<NotificationRequest> readScheduled() const;
    // Throws FileAccessError and then keeps the list as it was.
    void storeScheduled(const QList<NotificationRequest> &requests);
    void armDelivery();

    QDBusConnection m_bus;
    Options m_options;
    // The server's id of what each identifier shows, so the next one replaces it.
    QHash<QString, quint32> m_shownIDs;
    QList<NotificationRequest> m_scheduled;
    WallClockTimer m_deliveryTimer;
};
