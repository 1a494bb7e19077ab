#pragma once

#include "NotificationRequest.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

// The desktop's notifications as the application uses them: permission, immediate and dated
// requests, and the dated requests still pending. Main thread only; every operation resumes there.
class NotificationCenter
{
public:
    enum class Authorization { notDetermined, denied, authorized };

    virtual ~NotificationCenter() = default;

    virtual QCoro::Task<Authorization> authorizationStatus() = 0;
    // Whether notifications may be shown; asking shows nothing where the desktop has no prompt.
    virtual QCoro::Task<bool> requestAuthorization() = 0;
    // Shows an undated request at once, in place of what its identifier showed before; keeps a
    // dated one (replacing a pending one of the same identifier) and shows it when its date comes.
    // Throws NotificationError, or FileAccessError when a dated request cannot be kept.
    virtual QCoro::Task<> add(NotificationRequest request) = 0;
    // The dated requests not yet shown, in the order they were added.
    virtual QCoro::Task<QList<NotificationRequest>> pendingRequests() = 0;
    // Unknown identifiers are ignored. Throws FileAccessError.
    virtual void removePendingRequests(const QStringList &identifiers) = 0;

protected:
    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter &) = default;
    NotificationCenter &operator=(const NotificationCenter &) = default;
};
