#pragma once

// What screen readers learn of the recovery list: a list whose children are its rows, each a
// selectable list item ("recovery.row") named by its project, task, day, length and reason.
// Installed once per process by the first list.
namespace RecoveryListAccessibility {

void install();

} // namespace RecoveryListAccessibility
