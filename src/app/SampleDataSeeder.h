#pragma once

#include "core/SampleDataSeeding.h"

// The demonstration and stress-test generators as the model asks for them.
class SampleDataSeeder final : public SampleDataSeeding
{
public:
    bool seedIfNoProjects(StoreContext &context, const QDateTime &now) override;
    void insertSampleData(StoreContext &context, const QDateTime &now) override;
    QDateTime seedStressTestData(StoreContext &context, const QDateTime &now) override;
};
