// Catalogue edits of the projects window, each under the provider's access to its part.
#include "AppModel.h"

#include "StoreCaches.h"
#include "model/StoredClient.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/LocalizedText.h"
#include "sync/SyncProvider.h"
#include "text/ColorHelpers.h"

#include <algorithm>

// Nothing when there is no provider or when it may write the feature, otherwise the text to refuse
// with. The edits below ask this before they look at any record.
std::optional<QString> AppModel::catalogueRefusal(ProfileFeature feature) const
{
    const SyncProvider *provider = syncProvider();
    if (!provider || provider->capabilities().canWrite(feature))
        return std::nullopt;
    return textKey("catalogue.refusal.read_only");
}

// All checks come before the first setter, so a refused change leaves the project as it was.
// Fields left unset in `changes` keep their values.
Outcome AppModel::updateProject(const QUuid &id, const ProjectChanges &changes)
{
    if (const auto refusal = catalogueRefusal(ProfileFeature::projects))
        return Outcome::refused(*refusal);
    const auto project = projectByID(id);
    if (!project || project->isDeleted())
        return Outcome::refused(textKey("store.refusal.record_missing"));
    // Two levels: unset leaves the client alone, set to null takes the client off the project.
    // Only an actual client can be refused as deleted.
    if (changes.client && *changes.client && (*changes.client)->isDeleted())
        return Outcome::refused(textKey("store.refusal.record_missing"));
    if (changes.name)
        project->setName(*changes.name);
    if (changes.client)
        project->setClient(*changes.client);
    if (changes.code)
        project->setCode(*changes.code);
    if (changes.isActive)
        project->setIsActive(*changes.isActive);
    return Outcome::ofSave(saveProjects());
}

Outcome AppModel::setProjectColor(const QUuid &id, const std::optional<QString> &hex)
{
    if (const auto refusal = catalogueRefusal(ProfileFeature::projectColors))
        return Outcome::refused(*refusal);
    const auto &palette = projectColorPalette();
    // A colour must equal a palette entry. No colour at all skips the check and is handed to the
    // project as it is.
    if (hex && std::find(palette.begin(), palette.end(), *hex) == palette.end())
        return Outcome::refused(textKey("project.refusal.colour_unknown"));
    const auto project = projectByID(id);
    if (!project || project->isDeleted())
        return Outcome::refused(textKey("store.refusal.record_missing"));
    project->setColorHex(hex);
    return Outcome::ofSave(saveProjects());
}

Outcome AppModel::renameTask(const std::shared_ptr<StoredTask> &task, const QString &name)
{
    if (const auto refusal = catalogueRefusal(ProfileFeature::tasks))
        return Outcome::refused(*refusal);
    if (!task || task->isDeleted())
        return Outcome::refused(textKey("store.refusal.record_missing"));
    task->setName(name);
    // Tasks are saved along with the projects, through the same call.
    return Outcome::ofSave(saveProjects());
}

// The code is optional: passing none leaves the client without one. Access is checked under the
// clients feature, as for the other client edits.
Outcome AppModel::setClientCode(const std::shared_ptr<StoredClient> &client, const std::optional<QString> &code)
{
    if (const auto refusal = catalogueRefusal(ProfileFeature::clients))
        return Outcome::refused(*refusal);
    if (!client || client->isDeleted())
        return Outcome::refused(textKey("store.refusal.record_missing"));
    client->setCode(code);
    return Outcome::ofSave(saveClients());
}
