#pragma once

#include "text/RawValueEnum.h"

// How one feature travels between the profile and its sync back end.
enum class SyncFeatureSupport { bidirectional, pullOnly, localOnly };

template <>
struct RawValues<SyncFeatureSupport> {
    static constexpr std::array cases{
        std::pair{SyncFeatureSupport::bidirectional, "bidirectional"},
        std::pair{SyncFeatureSupport::pullOnly, "pullOnly"},
        std::pair{SyncFeatureSupport::localOnly, "localOnly"},
    };
};
