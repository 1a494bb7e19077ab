#pragma once

#include <QString>
#include <vector>

namespace SampleData {

// One planned piece of work of a sample day: the catalogue numbers of its project and task, the
// planned hours (jittered when seeded) and the entry's note.
struct PlannedItem {
    int projectNumber = 0;
    int taskNumber = 0;
    double hours = 0;
    QString note;
};

using DayPlan = std::vector<PlannedItem>;

// The ten day plans, localized once on first use. The day at position i of a seeding run follows
// plan i mod 10.
const std::vector<DayPlan> &dayPlans();

} // namespace SampleData
