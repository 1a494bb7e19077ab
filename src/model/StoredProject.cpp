/*
 * Builds project records and describes to the store how their fields and relations are kept.
 * `tasks()` and `entries()` look records up under the relation names declared in the descriptor,
 * so those strings have to agree. `init` returns a filled object without inserting it anywhere,
 * and sets the client through `setClient`, the same path later changes take.
 */
#include "StoredProject.h"

#include "StoredClient.h"
#include "StoredEntry.h"
#include "StoredTask.h"
#include "text/ColorHelpers.h"
#include "time/AppClock.h"

const RecordDescriptor &StoredProject::recordDescriptor()
{
    // Built once, on the first call. The second argument of `toMany` names the relation on the
    // other record: "project" is what StoredTask declares with its own `toOne`, so a rename has to
    // be made on both sides.
    static const RecordDescriptor descriptor = RecordType<StoredProject>("StoredProject")
                                                   .id(&StoredProject::m_id)
                                                   .attribute("name", &StoredProject::m_name)
                                                   .attribute("code", &StoredProject::m_code)
                                                   .attribute("isActive", &StoredProject::m_isActive)
                                                   .attribute("colorHex", &StoredProject::m_colorHex)
                                                   .attribute("createdAt", &StoredProject::m_createdAt)
                                                   .attribute("updatedAt", &StoredProject::m_updatedAt)
                                                   .toOne("client", &StoredProject::m_client)
                                                   .toMany<StoredTask>("tasks", "project", DeleteRule::cascade)
                                                   .toMany<StoredEntry>("entries", "project", DeleteRule::nullify)
                                                   .build();
    return descriptor;
}

std::shared_ptr<StoredProject> StoredProject::init(const QUuid &id, const QString &name,
                                                   const std::optional<QString> &code,
                                                   const std::shared_ptr<StoredClient> &client, bool isActive,
                                                   const std::optional<QString> &colorHex)
{
    std::shared_ptr<StoredProject> project(new StoredProject);
    project->m_id = id;
    project->m_name = name;
    project->m_code = code;
    project->setClient(client);
    project->m_isActive = isActive;
    project->m_colorHex = colorHex;
    // One reading of the clock serves both stamps, so a new project starts with equal creation and
    // update times.
    const QDateTime now = AppClock::now().toUTC();
    project->m_createdAt = now;
    project->m_updatedAt = now;
    return project;
}

std::vector<std::shared_ptr<StoredTask>> StoredProject::tasks() const
{
    return related<StoredTask>("tasks");
}

std::vector<std::shared_ptr<StoredEntry>> StoredProject::entries() const
{
    return related<StoredEntry>("entries");
}

QString StoredProject::defaultColorHex(const QString &name)
{
    return defaultProjectColorHex(name);
}

std::optional<QColor> StoredProject::displayColor() const
{
    // Absence is tested first because reaching through an empty optional is undefined behaviour;
    // an empty string counts as no colour too.
    if (!m_colorHex || m_colorHex->isEmpty())
        return std::nullopt;
    return colorFromHex(*m_colorHex);
}

void StoredProject::setClient(const std::shared_ptr<StoredClient> &client)
{
    assignToOne(m_client, client);
}
