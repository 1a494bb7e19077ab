#pragma once

#include "text/RawValueEnum.h"

// Which set of quotes an empty day shows.
enum class QuoteSource { all, supplemental };

template <>
struct RawValues<QuoteSource> {
    static constexpr std::array cases{
        std::pair{QuoteSource::all, "all"},
        std::pair{QuoteSource::supplemental, "supplemental"},
    };
};
