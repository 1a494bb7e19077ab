/*
 * Decodes the body of one page of assignments and its links; fetching the next page is left to the
 * caller.
 */
#include "HarvestProjectAssignmentsPage.h"

#include "net/JsonObjectReader.h"

HarvestProjectAssignmentsPage HarvestProjectAssignmentsPage::decode(const QByteArray &body)
{
    const JsonObjectReader json(JsonObjectReader::parse(body, "HarvestProjectAssignmentsPage"),
                                "HarvestProjectAssignmentsPage");
    HarvestProjectAssignmentsPage page;
    // A decoding error in one assignment is not caught here, so it ends the whole page.
    for (const QJsonValue &assignment : json.array("project_assignments"))
        page.projectAssignments.append(HarvestProjectAssignment::fromJson(assignment));
    page.links = HarvestPaginationLinks::fromJson(json.value("links"));
    return page;
}
