#pragma once

#include "text/RawValueEnum.h"

// What the active provider allows for one feature. Only `readWrite` permits a change.
enum class FeatureAccess { readWrite, readOnly, unavailable };

template <>
struct RawValues<FeatureAccess> {
    static constexpr std::array cases{
        std::pair{FeatureAccess::readWrite, "readWrite"},
        std::pair{FeatureAccess::readOnly, "readOnly"},
        std::pair{FeatureAccess::unavailable, "unavailable"},
    };
};
