/*
 * Computes the main window's sizes and frames from plain numbers and rectangles, without touching
 * a window. The first size and a change to a mode without a remembered frame share one standard
 * width. A mode change settles the size first and the position afterwards, because the position
 * depends on the final size.
 */
#include "MainWindowSizing.h"

#include <algorithm>

namespace MainWindowSizing {

namespace {

// Matters from six visible days on: five give 760, which is minimumWideWidth anyway, while six
// give 912.
constexpr double wideWidthPerVisibleDay = 152;
constexpr double dayMinimumSide = 300;
constexpr double wideMinimumHeightSaved = 560;
constexpr double wideMinimumHeightStandard = 680;

double standardWidth(MainWindowViewMode mode, int visibleDays)
{
    // Three visible days would give 720 and are raised to 760; five give 1200.
    return mode == MainWindowViewMode::day ? dayWidth : std::max(minimumWideWidth, widthPerVisibleDay * visibleDays);
}

} // namespace

double initialWidth(MainWindowViewMode mode, int visibleDays, std::optional<double> screenWidth)
{
    return std::min(standardWidth(mode, visibleDays), screenWidth.value_or(dayWidth));
}

QRectF frameAfterModeChange(const ModeChange &change)
{
    const QRectF &screen = change.screen;
    const bool day = change.newMode == MainWindowViewMode::day;
    QRectF base;
    double width = 0;
    double minimumHeight = 0;
    if (change.saved) {
        base = *change.saved;
        const double wideMinimum = std::max(wideWidthPerVisibleDay * change.visibleDays, minimumWideWidth);
        // The minimum yields to the screen: 912 on a screen 800 wide becomes 800.
        const double minimumWidth = std::min(day ? dayMinimumSide : wideMinimum, screen.width());
        width = std::min(std::max(base.width(), minimumWidth), screen.width());
        minimumHeight = day ? dayMinimumSide : wideMinimumHeightSaved;
    } else {
        base = change.current;
        width = std::min(screen.width(), standardWidth(change.newMode, change.visibleDays));
        minimumHeight = day ? dayMinimumSide : wideMinimumHeightStandard;
    }
    const double height = std::min(std::max(base.height(), minimumHeight), screen.height());
    double x = base.center().x() - width / 2;
    // The width never exceeds the screen's, so both limits can hold. On a screen from 0 to 1920, a
    // window 760 wide centred at 1900 moves from 1520 to 1160.
    x = std::min(std::max(x, screen.left()), screen.right() - width);
    // The bottom edge first, so that the top edge wins on a screen too short for both.
    double y = std::min(base.top(), screen.bottom() - height);
    y = std::max(y, screen.top());
    return {x, y, width, height};
}

bool toggleCloses(bool applicationActive, bool windowExists, bool visible, bool focused, bool minimized)
{
    return applicationActive && windowExists && visible && focused && !minimized;
}

} // namespace MainWindowSizing
