#pragma once

class QWidget;

// A list with no row has nothing to show the focus on: Tab passes it by, and a focus given to it
// goes on to the next control.
namespace EmptyListFocus {

// Takes `list` out of the Tab chain while `empty`, back in otherwise; true when it holds a focus
// it must pass on, which only the list itself can (its focusNextChild).
bool mustPassFocus(QWidget &list, bool empty);

} // namespace EmptyListFocus
