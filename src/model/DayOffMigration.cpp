/*
 * Fetches the days off whose seconds are null and gives them all one value.
 */
#include "DayOffMigration.h"

#include "StoredDayOff.h"
#include "platform/store/StoreContext.h"

#include <cmath>

void DayOffMigration::fillMissingSecondsOff(StoreContext &context, double fullDaySeconds)
{
    const auto missing = context.fetch<StoredDayOff>(FetchDescriptor(field("secondsOff").isNull()));
    // Clamped first, then rounded: −5 gives 0, 100.5 gives 101.
    const qint64 seconds = std::llround(std::max(0.0, fullDaySeconds));
    for (const auto &dayOff : missing)
        dayOff->setSecondsOff(seconds);
}
