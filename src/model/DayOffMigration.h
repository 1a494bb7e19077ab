#pragma once

class StoreContext;

namespace DayOffMigration {

// Gives every day off without seconds the seconds of a full day (negative counts 0, rounded half
// away from zero). Does not save; throws the fetch error, changing nothing.
void fillMissingSecondsOff(StoreContext &context, double fullDaySeconds);

} // namespace DayOffMigration
