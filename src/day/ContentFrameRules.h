#pragma once

#include "ContentPresentation.h"
#include "prefs/MainWindowViewMode.h"

#include <limits>

// The size bounds of the day content, in points. Heights without a maximum are unbounded.
struct ContentSizeBounds {
    double minimumWidth = 0;
    double idealWidth = 0;
    double maximumWidth = 0;
    double minimumHeight = 0;
    double idealHeight = 680;
    bool operator==(const ContentSizeBounds &) const = default;
};

// An unknown screen width leaves the widths unbounded.
inline constexpr double unboundedScreenWidth = std::numeric_limits<double>::infinity();

// The bounds for the mode shown (always the day in the day panel) over `visibleDays` days of the
// selected week on a screen `screenWidth` wide. A transition relaxes the minimums so the window can
// resize freely meanwhile.
ContentSizeBounds contentSizeBounds(ContentPresentation presentation, MainWindowViewMode mode, int visibleDays,
                                    double screenWidth, bool transitioning);
