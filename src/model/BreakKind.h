#pragma once

#include "text/RawValueEnum.h"

#include <QString>

// What a break was for. `regular` is stored as "break".
enum class BreakKind { regular, lunch, travel, shopping, medical };

template <>
struct RawValues<BreakKind> {
    static constexpr std::array cases{
        std::pair{BreakKind::regular, "break"},   std::pair{BreakKind::lunch, "lunch"},
        std::pair{BreakKind::travel, "travel"},   std::pair{BreakKind::shopping, "shopping"},
        std::pair{BreakKind::medical, "medical"},
    };
};

// The localized name of the kind.
QString title(BreakKind kind);
