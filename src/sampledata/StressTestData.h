#pragma once

#include "StressTestSeedError.h"
#include "time/LocalCalendar.h"

#include <QDateTime>
#include <vector>

class StoreContext;

// A large profile for stress tests: 9 clients, 45 projects of ten tasks each, and five entries on
// every weekday of the 1000 days before today, with the lunch breaks the days' schedules record.
// Days follow the sample data's day schedule, so a date always gives the same times.
namespace StressTestData {

// Inserts everything into the context and saves once. Gives the start of the most recent weekday
// before today. Throws SeedError or the save's error; the caller rolls the context back.
QDateTime seed(StoreContext &context, const QDateTime &now, const LocalCalendar &calendar);

// The starts of the weekdays among the 1000 days before today, newest first. Throws SeedError.
std::vector<QDateTime> workdays(const QDateTime &now, const LocalCalendar &calendar);

} // namespace StressTestData
