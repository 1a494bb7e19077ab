/*
 * Builds the fixed table of demo projects in a function-local static: the first call looks up the
 * localized texts, and later calls return the same vector, so a language change afterwards does
 * not reach these names.
 */
#include "SampleCatalogue.h"

#include "platform/LocalizedText.h"

namespace SampleData {

const std::vector<ProjectDef> &projectDefs()
{
    static const std::vector<ProjectDef> defs = [] {
        const QString design = localizedText(QStringLiteral("sample.task.design"));
        const QString development = localizedText(QStringLiteral("sample.task.development"));
        const QString projectManagement = localizedText(QStringLiteral("sample.task.project_management"));
        const QString codeReview = localizedText(QStringLiteral("sample.task.code_review"));
        const QString qa = localizedText(QStringLiteral("sample.task.qa"));
        const QString meeting = localizedText(QStringLiteral("sample.task.meeting"));
        // The day plans refer to these ids, so both must change together: item (102, 15) means the
        // meeting task here. Without project 102 its items would be dropped; without task 15 they
        // would become entries with no task.
        return std::vector<ProjectDef>{
            {100,
             localizedText(QStringLiteral("sample.project.website")),
             QStringLiteral("ACME-WEB"),
             localizedText(QStringLiteral("sample.client.acme")),
             {{10, design}, {11, development}, {12, projectManagement}}},
            {101,
             localizedText(QStringLiteral("sample.project.mobile")),
             QStringLiteral("GLX-APP"),
             localizedText(QStringLiteral("sample.client.globex")),
             {{11, development}, {13, codeReview}}},
            {102,
             localizedText(QStringLiteral("sample.project.internal")),
             QStringLiteral("INI-INT"),
             localizedText(QStringLiteral("sample.client.initech")),
             {{11, development}, {14, qa}, {15, meeting}}},
        };
    }();
    return defs;
}

} // namespace SampleData
