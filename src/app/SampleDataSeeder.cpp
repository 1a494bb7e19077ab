/*
 * Forwards the model's seeding requests to the sample and stress-test generators and keeps no
 * state; the caller's `now` is passed on, and the stress test also gets the user's calendar.
 */
#include "SampleDataSeeder.h"

#include "sampledata/SampleData.h"
#include "sampledata/StressTestData.h"
#include "time/LocalCalendar.h"

bool SampleDataSeeder::seedIfNoProjects(StoreContext &context, const QDateTime &now)
{
    return SampleData::seedIfNoProjects(context, now);
}

void SampleDataSeeder::insertSampleData(StoreContext &context, const QDateTime &now)
{
    SampleData::insert(context, now);
}

QDateTime SampleDataSeeder::seedStressTestData(StoreContext &context, const QDateTime &now)
{
    return StressTestData::seed(context, now, LocalCalendar::user());
}
