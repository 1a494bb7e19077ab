#pragma once

class AppModel;

// What opening the main window does to the model, and what its size depends on.
namespace MainWindowOpening {

// A hidden main window opening on the month view shows the current month.
void prepare(AppModel &model, bool mainWindowVisible);
// The visible days of the week that holds the selected date.
int visibleDayCount(const AppModel &model);

} // namespace MainWindowOpening
