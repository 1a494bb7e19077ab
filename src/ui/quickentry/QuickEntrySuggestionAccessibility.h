#pragma once

// What screen readers learn of quick entry's suggestions: a list whose children are its section
// headers and rows in the order they show, each row a selectable list item, selected while
// highlighted and focused while the keyboard is in the field above it. Installed once per process
// by the first list.
namespace QuickEntrySuggestionAccessibility {

void install();

} // namespace QuickEntrySuggestionAccessibility
