#pragma once

#include "text/RawValueEnum.h"

// The orders of the projects window's list, in the order of its sort buttons.
enum class ProjectSort { name, client, code, recent };

template <>
struct RawValues<ProjectSort> {
    static constexpr std::array cases{
        std::pair{ProjectSort::name, "name"},
        std::pair{ProjectSort::client, "client"},
        std::pair{ProjectSort::code, "code"},
        std::pair{ProjectSort::recent, "recent"},
    };
};
