/*
 * Adjusts a copy of the current policies, so whatever the choice does not speak of stays as it
 * was.
 */
#include "NativeScrollbarChoice.h"

NativeScrollbarChoice::Policies NativeScrollbarChoice::policies(const Policies &current) const
{
    Policies result = current;
    if (showsVertical)
        result.vertical = *showsVertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    // Runs after the vertical choice and changes only bars that are always on, so a vertical bar
    // just hidden stays hidden.
    if (style == ScrollerStyle::legacy) {
        for (auto *policy : {&result.horizontal, &result.vertical}) {
            if (*policy == Qt::ScrollBarAlwaysOn)
                *policy = Qt::ScrollBarAsNeeded;
        }
    }
    return result;
}
