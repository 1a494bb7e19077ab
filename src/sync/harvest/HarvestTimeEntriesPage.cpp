/*
 * Turns one reply body into a page: the entries in the order the array has them, then the optional
 * total and the pagination links.
 */
#include "HarvestTimeEntriesPage.h"

#include "net/JsonObjectReader.h"

HarvestTimeEntriesPage HarvestTimeEntriesPage::decode(const QByteArray &body)
{
    const JsonObjectReader json(JsonObjectReader::parse(body, "HarvestTimeEntriesPage"), "HarvestTimeEntriesPage");
    HarvestTimeEntriesPage page;
    for (const QJsonValue &entry : json.array("time_entries"))
        page.timeEntries.append(HarvestTimeEntry::fromJson(entry));
    page.totalEntries = json.optionalInt64("total_entries");
    page.links = HarvestPaginationLinks::fromJson(json.value("links"));
    return page;
}
