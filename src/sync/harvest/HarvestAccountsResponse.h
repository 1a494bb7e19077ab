#pragma once

#include "HarvestAccount.h"
#include "HarvestUser.h"

#include <QList>

// The identity service's accounts list: the user and every account of the token, of any product.
struct HarvestAccountsResponse {
    HarvestUser user;
    QList<HarvestAccount> accounts;

    // The accounts whose product is exactly "harvest", in reply order.
    QList<HarvestAccount> harvestAccounts() const;

    static HarvestAccountsResponse decode(const QByteArray &body);
    bool operator==(const HarvestAccountsResponse &) const = default;
};
