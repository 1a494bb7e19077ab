#pragma once

#include "SampleCatalogue.h"
#include "SampleDayPlan.h"
#include "SampleDaySchedule.h"
#include "SampleDaySpan.h"
#include "time/LocalCalendar.h"

#include <QDateTime>
#include <vector>

class StoreContext;

// The demonstration data: a small catalogue and the entries and lunch breaks of the weekdays of
// the last month up to now. A day's times follow from its date alone, so two runs differ only in
// record ids and timestamps.
namespace SampleData {

// Inserts the catalogue and the days into the context without saving.
void insert(StoreContext &context, const QDateTime &now);

// Inserts the catalogue and the days into the context and saves once. Records already in the
// store stay as they are. A failing save is logged; the inserted records stay pending.
void seed(StoreContext &context, const QDateTime &now);

// Seeds a store that holds no project (the in-memory start-up). A store whose projects cannot be
// counted is left alone. Gives whether it seeded.
bool seedIfNoProjects(StoreContext &context, const QDateTime &now);

// The starts of the weekdays from one month before today up to today, oldest first.
std::vector<QDateTime> recentWorkdays(const QDateTime &now, const LocalCalendar &calendar);

} // namespace SampleData
