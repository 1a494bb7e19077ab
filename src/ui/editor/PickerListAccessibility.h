#pragma once

// What screen readers learn of a picker's list: a list whose children are its rows in order, each
// project or task a selectable list item named by its title, selected and focused while it is the
// highlighted row, and each client header a heading, so that a list of three projects under two
// clients is a list of three items. Installed once per process by the first list.
namespace PickerListAccessibility {

void install();

} // namespace PickerListAccessibility
