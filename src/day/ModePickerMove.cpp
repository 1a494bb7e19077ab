/*
 * Turns an arrow key on the view-mode picker into the mode to select, stopping at both ends.
 */
#include "ModePickerMove.h"

#include <algorithm>

ModePickerMove modePickerMove(MainWindowViewMode focused, int offset, MainWindowViewMode selection)
{
    const auto &cases = RawValues<MainWindowViewMode>::cases;
    const int last = int(cases.size()) - 1;
    // The enum's value serves as an index into cases, so both must keep one order. From the last
    // segment, an offset of 1 stays there.
    const int index = std::clamp(int(focused) + offset, 0, last);
    const MainWindowViewMode next = cases[std::size_t(index)].first;
    ModePickerMove move{next, std::nullopt};
    if (next == selection)
        move.focus = next;
    return move;
}
