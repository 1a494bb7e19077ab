/*
 * Answers what may be edited from the model's current provider and gathers several sources of
 * change into the one changed signal. Answers are not stored, so a listener has to ask again after
 * each signal.
 */
#include "CatalogueAccess.h"

#include "core/AppModel.h"
#include "platform/LocalizedText.h"
#include "sync/SyncModel.h"
#include "sync/SyncProvider.h"

#include <algorithm>

CatalogueAccess::CatalogueAccess(AppModel &model, SyncModel *sync, QObject *parent) : QObject(parent), m_model(model)
{
    if (sync) {
        connect(sync, &SyncModel::providerGenerationChanged, this, &CatalogueAccess::changed);
        connect(sync, &SyncModel::statusChanged, this, &CatalogueAccess::changed);
    } else if (SyncProvider *provider = model.syncProvider()) {
        connect(provider, &SyncProvider::stateChanged, this, &CatalogueAccess::changed);
    }
    // Connected with or without a sync model, because isHarvestProfile reads the profile list and
    // the active ID, not the provider.
    connect(&model, &AppModel::activeProfileIDChanged, this, &CatalogueAccess::changed);
    connect(&model, &AppModel::profilesChanged, this, &CatalogueAccess::changed);
}

FeatureAccess CatalogueAccess::access(ProfileFeature feature) const
{
    const SyncProvider *provider = m_model.syncProvider();
    return provider ? provider->capabilities().access(feature) : FeatureAccess::readWrite;
}

QString CatalogueAccess::bannerText(const QString &noun) const
{
    const SyncProvider *provider = m_model.syncProvider();
    // Without a provider the general wording is used.
    const bool harvest = provider && provider->kind() == SyncProviderKind::harvest;
    return localizedText(harvest ? QStringLiteral("sync.harvest.read_only") : QStringLiteral("projects.read_only"),
                         {noun});
}

bool CatalogueAccess::isHarvestProfile() const
{
    const auto &profiles = m_model.profiles();
    const QUuid active = m_model.activeProfileID();
    // Both conditions must hold for the same profile, so an active ID that matches no profile
    // gives false.
    return std::any_of(profiles.begin(), profiles.end(), [&](const StoreProfile &profile) {
        return profile.id == active && profile.kind == SyncProviderKind::harvest;
    });
}
