#pragma once

// What screen readers learn of the statistics sidebar: a list whose children are its rows, each a
// selectable list item, selected while highlighted and focused while the list has the keyboard.
// Installed once per process by the first list.
namespace StatsSidebarAccessibility {

void install();

} // namespace StatsSidebarAccessibility
