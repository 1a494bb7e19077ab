#pragma once

#include <QtGlobal>

// The 64-bit linear congruential generator of Knuth's MMIX. Generated sample data depends on its
// exact sequence, so the constants must never change.
class SeededGenerator
{
public:
    static constexpr quint64 multiplier = 6364136223846793005ULL;
    static constexpr quint64 increment = 1442695040888963407ULL;

    // Advances `state` one step and gives the upper 32 bits of the new state.
    static quint32 draw(quint64 &state)
    {
        state = state * multiplier + increment;
        return quint32(state >> 32);
    }
};
