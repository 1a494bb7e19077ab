/*
 * Holds the fixed work plans that the sample days cycle through. The table is a function-local
 * static, so the notes are localized on the first call and keep that text afterwards.
 */
#include "SampleDayPlan.h"

#include "platform/LocalizedText.h"

namespace SampleData {

namespace {

PlannedItem item(int projectNumber, int taskNumber, double hours, const QString &noteKey)
{
    return {projectNumber, taskNumber, hours, localizedText(noteKey)};
}

} // namespace

const std::vector<DayPlan> &dayPlans()
{
    // Items are worked in the listed order, and their hours are only a base: 3.12 hours round to
    // 187 minutes, which the jitter turns into 150 to 225. Project and task numbers must exist in
    // the catalogue. Adding a plan lengthens the cycle and so shifts which plan the days after the
    // first ten get.
    static const std::vector<DayPlan> plans{
        {item(100, 10, 3.12, textKey("sample.note.hero")), item(102, 15, 0.33, textKey("sample.note.sprint_planning")),
         item(100, 11, 2.5, textKey("sample.note.nav_rebuild"))},
        {item(100, 11, 6.0, textKey("sample.note.api_integration")),
         item(102, 14, 1.0, textKey("sample.note.design_qa"))},
        {item(100, 10, 3.0, textKey("sample.note.wireframe_review")),
         item(101, 11, 4.0, textKey("sample.note.push_notifications"))},
        {item(101, 13, 2.0, textKey("sample.note.code_review")), item(100, 11, 5.0, textKey("sample.note.bug_triage"))},
        {item(101, 11, 3.5, textKey("sample.note.release_prep")), item(102, 15, 0.5, textKey("sample.note.retro"))},
        {item(102, 11, 4.0, textKey("sample.note.importer_rewrite")),
         item(102, 14, 2.5, textKey("sample.note.regression"))},
        {item(100, 12, 1.5, textKey("sample.note.client_call")),
         item(100, 10, 4.5, textKey("sample.note.component_library"))},
        {item(101, 11, 6.75, textKey("sample.note.offline_sync"))},
        {item(102, 15, 1.0, textKey("sample.note.planning")), item(101, 13, 2.0, textKey("sample.note.pr_backlog")),
         item(100, 11, 3.0, textKey("sample.note.form_validation"))},
        {item(100, 11, 2.5, textKey("sample.note.analytics")), item(102, 14, 1.5, textKey("sample.note.smoke_tests"))},
    };
    return plans;
}

} // namespace SampleData
