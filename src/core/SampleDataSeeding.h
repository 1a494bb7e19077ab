#pragma once

#include <QDateTime>

class StoreContext;

// The generated data the model fills profiles with: the small demonstration set and the large
// stress-test set.
class SampleDataSeeding
{
public:
    virtual ~SampleDataSeeding() = default;
    // Seeds and saves a store that holds no project; a store whose projects cannot be counted is
    // left alone. Gives whether it seeded.
    virtual bool seedIfNoProjects(StoreContext &context, const QDateTime &now) = 0;
    // Inserts the demonstration data without saving.
    virtual void insertSampleData(StoreContext &context, const QDateTime &now) = 0;
    // Inserts and saves the stress-test data; gives the day to select. Throws the generator's or
    // the save's error, leaving the rollback to the caller.
    virtual QDateTime seedStressTestData(StoreContext &context, const QDateTime &now) = 0;

protected:
    SampleDataSeeding() = default;
    SampleDataSeeding(const SampleDataSeeding &) = default;
    SampleDataSeeding &operator=(const SampleDataSeeding &) = default;
};
