/*
 * Computes the size limits of the day content from what it shows and the room on its screen.
 * Widths grow with the number of visible days above a fixed floor, and the screen caps them last.
 */
#include "ContentFrameRules.h"

#include <algorithm>

namespace {
constexpr double dayMinimumWidth = 300;
constexpr double dayIdealWidth = 380;
constexpr double wideMinimumWidth = 760;
constexpr double minimumColumnWidth = 152;
constexpr double idealColumnWidth = 240;
constexpr double compactMinimumHeight = 300;
constexpr double wideMinimumHeight = 560;
} // namespace

ContentSizeBounds contentSizeBounds(ContentPresentation presentation, MainWindowViewMode mode, int visibleDays,
                                    double screenWidth, bool transitioning, double roomHeight)
{
    const bool dayMode = presentation == ContentPresentation::dayPanel || mode == MainWindowViewMode::day;
    // Five days need 152 * 5 = 760, just the floor; seven need 1064.
    const double minimum = dayMode ? dayMinimumWidth : std::max(minimumColumnWidth * visibleDays, wideMinimumWidth);
    const double ideal = dayMode ? dayIdealWidth : std::max(idealColumnWidth * visibleDays, wideMinimumWidth);
    ContentSizeBounds bounds;
    // The screen wins over the content: seven days on a screen 1000 wide get a minimum of 1000,
    // not 1064.
    bounds.minimumWidth = std::min(screenWidth, transitioning ? dayMinimumWidth : minimum);
    bounds.idealWidth = std::min(screenWidth, ideal);
    bounds.maximumWidth = screenWidth;
    bounds.minimumHeight = std::min(roomHeight, transitioning || dayMode ? compactMinimumHeight : wideMinimumHeight);
    return bounds;
}
