/*
 * Describes the client record to the store and builds new clients. The projects are not held in a
 * field: they form a relation declared in the descriptor and are looked up by name when asked for.
 */
#include "StoredClient.h"

#include "StoredProject.h"
#include "time/AppClock.h"

const RecordDescriptor &StoredClient::recordDescriptor()
{
    // Built on the first call and shared by all later ones, since a function-local static is
    // initialised once.
    static const RecordDescriptor descriptor = RecordType<StoredClient>("StoredClient")
                                                   .id(&StoredClient::m_id)
                                                   .attribute("name", &StoredClient::m_name)
                                                   .attribute("code", &StoredClient::m_code)
                                                   .attribute("createdAt", &StoredClient::m_createdAt)
                                                   .attribute("updatedAt", &StoredClient::m_updatedAt)
                                                   .toMany<StoredProject>("projects", "client", DeleteRule::nullify)
                                                   .build();
    return descriptor;
}

std::shared_ptr<StoredClient> StoredClient::init(const QString &name, const std::optional<QString> &code,
                                                 const QUuid &id)
{
    std::shared_ptr<StoredClient> client(new StoredClient);
    client->m_id = id;
    client->m_name = name;
    client->m_code = code;
    const QDateTime now = AppClock::now().toUTC();
    client->m_createdAt = now;
    client->m_updatedAt = now;
    return client;
}

std::vector<std::shared_ptr<StoredProject>> StoredClient::projects() const
{
    // The text must match the relation name given to toMany in the descriptor.
    return related<StoredProject>("projects");
}
