#pragma once

#include "text/RawValueEnum.h"

// The vertical spacing of the day list's rows.
enum class RowSpacing { tight, normal, loose };

template <>
struct RawValues<RowSpacing> {
    static constexpr std::array cases{
        std::pair{RowSpacing::tight, "tight"},
        std::pair{RowSpacing::normal, "normal"},
        std::pair{RowSpacing::loose, "loose"},
    };
};
