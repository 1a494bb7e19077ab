// Clients: adding, renaming and deleting them under names unique without regard to case.
#include "AppModel.h"

#include "StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoredClient.h"
#include "model/SyncRecordReference.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"

#include <algorithm>

namespace {

// Whether a cached client other than `except` already has the name, in any case.
bool isNameTaken(const std::vector<std::shared_ptr<StoredClient>> &clients, const QString &name,
                 const StoredClient *except = nullptr)
{
    return std::any_of(clients.begin(), clients.end(), [&](const auto &client) {
        return client.get() != except && client->name().compare(name, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

OutcomeWith<std::shared_ptr<StoredClient>> AppModel::addClient(const QString &name, const std::optional<QString> &code)
{
    if (const auto refusal = catalogueRefusal(ProfileFeature::clients))
        return Outcome::refused(*refusal);
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return Outcome::refused(textKey("client.refusal.name_empty"));
    if (isNameTaken(caches().clients(), trimmed))
        return Outcome::refused(textKey("client.refusal.name_taken"));
    auto client = StoredClient::init(trimmed, code, QUuid::createUuid());
    context().insert(client);
    // The rollback of a failed save has taken the client out of the store again.
    if (!saveClients())
        return Outcome::ofSave(false);
    return client;
}

Outcome AppModel::renameClient(const std::shared_ptr<StoredClient> &client, const QString &name)
{
    if (const auto refusal = catalogueRefusal(ProfileFeature::clients))
        return Outcome::refused(*refusal);
    if (!client || client->isDeleted())
        return Outcome::refused(textKey("store.refusal.record_missing"));
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return Outcome::refused(textKey("client.refusal.name_empty"));
    if (trimmed == client->name())
        return Outcome::done();
    // The client's own name in other case is no conflict.
    if (isNameTaken(caches().clients(), trimmed, client.get()))
        return Outcome::refused(textKey("client.refusal.name_taken"));
    client->setName(trimmed);
    if (const Outcome saved = Outcome::ofSave(saveClients()); !saved)
        return saved;
    // Project lists and the week's entries show client names.
    caches().reloadProjects();
    caches().reloadWeeks();
    return Outcome::done();
}

Outcome AppModel::deleteClient(const std::shared_ptr<StoredClient> &client)
{
    if (const auto refusal = catalogueRefusal(ProfileFeature::clients))
        return Outcome::refused(*refusal);
    if (!client || client->isDeleted())
        return Outcome::refused(textKey("store.refusal.record_missing"));
    // Deleting reads the client's projects to take the client off them.
    const SyncRecordReference reference{SyncRecordKind::client, client->id()};
    if (const Outcome deleted = deleteAndSave(
            client, [&] { return std::vector{reference}; }, &AppModel::saveClients, QStringLiteral("clients"));
        !deleted)
        return deleted;
    caches().reloadProjects();
    caches().reloadWeeks();
    return Outcome::done();
}
