/*
 * Sets the month a hidden window opens on and counts the days its width depends on.
 */
#include "MainWindowOpening.h"

#include "core/AppModel.h"
#include "time/AppClock.h"
#include "time/LocalCalendar.h"

namespace MainWindowOpening {

void prepare(AppModel &model, bool mainWindowVisible)
{
    // A window already showing keeps the month the user has moved to.
    if (!mainWindowVisible && model.prefs().mainWindowViewMode() == MainWindowViewMode::month)
        model.setDisplayedMonth(Month(AppClock::now(), LocalCalendar(LocalCalendar::monday)));
}

int visibleDayCount(const AppModel &model)
{
    return int(model.visibleDays(Week(model.selectedDate())).size());
}

} // namespace MainWindowOpening
