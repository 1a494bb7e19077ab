/*
 * Decodes the accounts reply and picks out the Harvest accounts. Decoding keeps every product, so
 * filtering is a separate step that leaves the stored list whole.
 */
#include "HarvestAccountsResponse.h"

#include "net/JsonObjectReader.h"

QList<HarvestAccount> HarvestAccountsResponse::harvestAccounts() const
{
    QList<HarvestAccount> matching;
    for (const auto &account : accounts) {
        // The comparison is case-sensitive, so "Harvest" would not match.
        if (account.product == QLatin1String("harvest"))
            matching.append(account);
    }
    return matching;
}

HarvestAccountsResponse HarvestAccountsResponse::decode(const QByteArray &body)
{
    const JsonObjectReader json(JsonObjectReader::parse(body, "HarvestAccountsResponse"), "HarvestAccountsResponse");
    HarvestAccountsResponse response;
    response.user = HarvestUser::fromJson(json.value("user"));
    for (const QJsonValue &account : json.array("accounts"))
        response.accounts.append(HarvestAccount::fromJson(account));
    return response;
}
