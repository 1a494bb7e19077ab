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

// An unknown screen leaves the widths and the minimum height unbounded.
inline constexpr double unboundedScreenWidth = std::numeric_limits<double>::infinity();

// The bounds for the mode shown (always the day in the day panel) over `visibleDays` days of the
// selected week on a screen `screenWidth` wide. A transition relaxes the minimums so the window can
// resize freely meanwhile. The minimum height never exceeds `roomHeight`, the height the content
// has on its screen once the window manager's frame and the window's own bars are taken off, so
// the framed window always fits.
ContentSizeBounds contentSizeBounds(ContentPresentation presentation, MainWindowViewMode mode, int visibleDays,
                                    double screenWidth, bool transitioning, double roomHeight);
