/*
 * Turns the client's accounts reply into the sync model's own type: the user's id and display
 * name, then the id and name of each account that harvestAccounts() returns.
 */
#include "HarvestAPITokenCheck.h"

#include "sync/harvest/HarvestAPI.h"
#include "sync/harvest/HarvestAccountsResponse.h"

QCoro::Task<HarvestTokenAccounts> HarvestAPITokenCheck::fetchAccounts(QString token) const
{
    const HarvestAccountsResponse reply = co_await m_api.fetchAccounts(std::move(token));
    HarvestTokenAccounts accounts{reply.user.id, reply.user.displayName(), {}};
    for (const HarvestAccount &account : reply.harvestAccounts())
        accounts.accounts.append({account.id, account.name});
    co_return accounts;
}
