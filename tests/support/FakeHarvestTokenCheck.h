#pragma once

#include "platform/AppError.h"
#include "sync/HarvestTokenCheck.h"

#include <QCoroTimer>
#include <QHash>
#include <QStringList>
#include <QTimer>
#include <optional>

// Answers each token after its delay with its accounts, or fails with its error key. Records every
// token asked about, as given.
class FakeHarvestTokenCheck final : public HarvestTokenCheck
{
public:
    struct Reply {
        HarvestTokenAccounts accounts;
        std::optional<QString> errorKey;
        int delayMs = 0;
    };
    QCoro::Task<HarvestTokenAccounts> fetchAccounts(QString token) const override
    {
        asked.append(token);
        const Reply reply = replies.value(token);
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(reply.delayMs);
        co_await timer;
        if (reply.errorKey)
            throw AppError(*reply.errorKey, {});
        co_return reply.accounts;
    }

    static Reply answering(const HarvestTokenAccounts &accounts, int delayMs = 0)
    {
        return {accounts, std::nullopt, delayMs};
    }
    // The user "Hana Vest" (7) with one account per name, ids from 101.
    static HarvestTokenAccounts accountsNamed(const QStringList &names)
    {
        HarvestTokenAccounts reply{7, QStringLiteral("Hana Vest"), {}};
        qint64 id = 100;
        for (const QString &name : names)
            reply.accounts.append({++id, name});
        return reply;
    }

    QHash<QString, Reply> replies;
    mutable QStringList asked;
};
