/*
 * Turns a button's state into opacities; the first matching state decides, so press and hover
 * never add up.
 */
#include "ButtonFeedback.h"

double ButtonFeedback::highlightOpacity(bool enabled, bool pressed, bool hovering)
{
    if (!enabled)
        return 0;
    if (pressed)
        return pressOpacity;
    return hovering ? hoverOpacity : 0;
}

double ButtonFeedback::contentOpacity(bool enabled)
{
    return enabled ? 1.0 : disabledOpacity;
}
