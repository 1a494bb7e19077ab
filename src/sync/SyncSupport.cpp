/*
 * Fills and reads the table that tells how each profile feature syncs.
 */
#include "SyncSupport.h"

SyncSupport SyncSupport::make(SyncFeatureSupport defaultSupport,
                              const QHash<ProfileFeature, SyncFeatureSupport> &overrides)
{
    SyncSupport result;
    // An override replaces the default for its feature; walking all cases leaves no feature
    // without an entry.
    for (ProfileFeature feature : allCases<ProfileFeature>())
        result.values.insert(feature, overrides.value(feature, defaultSupport));
    return result;
}

std::optional<SyncFeatureSupport> SyncSupport::support(ProfileFeature feature) const
{
    const auto found = values.constFind(feature);
    if (found == values.constEnd())
        return std::nullopt;
    return *found;
}
