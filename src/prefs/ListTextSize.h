#pragma once

#include "text/RawValueEnum.h"

// The text size of the day list.
enum class ListTextSize { smaller, normal, larger };

template <>
struct RawValues<ListTextSize> {
    static constexpr std::array cases{
        std::pair{ListTextSize::smaller, "smaller"},
        std::pair{ListTextSize::normal, "normal"},
        std::pair{ListTextSize::larger, "larger"},
    };
};
