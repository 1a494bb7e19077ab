#pragma once

// What screen readers learn of the date picker beyond a widget's name: a day cell's selected
// state, "Today" as its value and both as its description, the cursor's cell as the focus, a
// month cell's selected state, and the grid's value, the cursor's full date. Installed once per
// process by the first cell or grid.
namespace CalendarPickerAccessibility {

void install();

} // namespace CalendarPickerAccessibility
