#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

// What a Harvest token opens: its user and Harvest accounts, in the order of the reply.
struct HarvestTokenAccounts {
    struct Account {
        qint64 id = 0;
        QString name;
        bool operator==(const Account &) const = default;
    };
    qint64 userID = 0;
    QString userName;
    QList<Account> accounts;

    bool operator==(const HarvestTokenAccounts &) const = default;
};

// Asks Harvest which accounts a personal access token opens. Fails with the Harvest client's
// error (an AppError) when the token is refused, the reply unreadable or no Harvest account listed.
class HarvestTokenCheck
{
public:
    virtual ~HarvestTokenCheck() = default;
    virtual QCoro::Task<HarvestTokenAccounts> fetchAccounts(QString token) const = 0;

protected:
    HarvestTokenCheck() = default;
    HarvestTokenCheck(const HarvestTokenCheck &) = default;
    HarvestTokenCheck &operator=(const HarvestTokenCheck &) = default;
};
