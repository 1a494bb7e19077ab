// The records of one month for the month view.
#include "AppModel.h"

#include "MonthData.h"
#include "model/StoreCoordinator.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "platform/store/StoreContext.h"
#include "time/DayKey.h"

// Reads one month's entries and days off by day key, as a half-open range: the first day of the
// next month ends it and is itself left out.
MonthData AppModel::monthData(const Month &month) const
{
    const QString startKey = dayKey(month.start);
    const auto next = LocalCalendar::adding(month.start, 0, 1, 0);
    // Plain addMonths supplies the end where the calendar yields no date.
    const QString endKey = dayKey(next.value_or(month.start.addMonths(1)));

    MonthData data(month);
    data.entries =
        context().fetch<StoredEntry>(FetchDescriptor(field("spentDate") >= startKey && field("spentDate") < endKey));
    data.daysOff = context().fetch<StoredDayOff>(FetchDescriptor(field("date") >= startKey && field("date") < endKey));
    return data;
}
