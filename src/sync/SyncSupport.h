#pragma once

#include "ProfileFeature.h"
#include "SyncFeatureSupport.h"

#include <QHash>
#include <optional>

// How each feature of a profile syncs. Built by `make`, so every feature has an entry.
struct SyncSupport {
    QHash<ProfileFeature, SyncFeatureSupport> values;

    bool operator==(const SyncSupport &) const = default;

    // The default for every feature, except those the overrides name.
    static SyncSupport make(SyncFeatureSupport defaultSupport,
                            const QHash<ProfileFeature, SyncFeatureSupport> &overrides = {});

    std::optional<SyncFeatureSupport> support(ProfileFeature feature) const;
    bool isBidirectional(ProfileFeature feature) const { return support(feature) == SyncFeatureSupport::bidirectional; }
};
