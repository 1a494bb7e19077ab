#pragma once

#include "sync/HarvestTokenCheck.h"

class HarvestAPI;

// The sync model's token check on the Harvest client's accounts list: the user and the accounts
// whose product is Harvest, failing with the client's own errors.
class HarvestAPITokenCheck final : public HarvestTokenCheck
{
public:
    // Not owned; outlives the check.
    explicit HarvestAPITokenCheck(const HarvestAPI &api) : m_api(api) {}

    QCoro::Task<HarvestTokenAccounts> fetchAccounts(QString token) const override;

private:
    const HarvestAPI &m_api;
};
