/*
 * Keeps notification requests in memory, so a test can see what was asked and steer the answers. A
 * successful add goes into `added`, then into `shown` if it has no date or into `pending` if it
 * has one. Removals take requests out of `pending` only, so `added` and `shown` keep the full
 * history.
 */
#pragma once

#include "platform/NotificationCenter.h"
#include "platform/NotificationError.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

// A notification center in memory that records what it was asked: shown requests, pending dated
// ones, and each removal call. `failAddsAfter` makes the add after that many succeed fail.
class RecordingNotificationCenter final : public NotificationCenter
{
public:
    Authorization authorization = Authorization::authorized;
    QList<NotificationRequest> shown;
    QList<NotificationRequest> pending;
    QList<NotificationRequest> added;
    QList<QStringList> removals;
    std::optional<int> failAddsAfter;

    QCoro::Task<Authorization> authorizationStatus() override { co_return authorization; }
    QCoro::Task<bool> requestAuthorization() override { co_return authorization == Authorization::authorized; }
    QCoro::Task<> add(NotificationRequest request) override
    {
        // `added` counts only successes, so with a limit of 2 the third add throws, and so do
        // later ones while the limit stands. The throw comes before any list is touched, so a
        // refused request leaves no trace.
        if (failAddsAfter && added.size() >= *failAddsAfter)
            throw NotificationError(QStringLiteral("refused"));
        added.append(request);
        if (!request.date) {
            shown.append(request);
            co_return;
        }
        // An add with an identifier already pending replaces the old request and moves it to the
        // end, so `pending` holds one entry per identifier while it is filled through here.
        pending.removeIf([&](const NotificationRequest &old) { return old.identifier == request.identifier; });
        pending.append(request);
    }
    QCoro::Task<QList<NotificationRequest>> pendingRequests() override { co_return std::as_const(pending); }
    void removePendingRequests(const QStringList &identifiers) override
    {
        // The call is recorded before the lookup, so a removal that matches nothing, or an empty
        // list, still counts.
        removals.append(identifiers);
        pending.removeIf([&](const NotificationRequest &old) { return identifiers.contains(old.identifier); });
    }

    QStringList pendingIdentifiers() const
    {
        QStringList identifiers;
        for (const NotificationRequest &request : pending)
            identifiers.append(request.identifier);
        return identifiers;
    }
};
