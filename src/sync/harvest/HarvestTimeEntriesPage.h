#pragma once

#include "HarvestPaginationLinks.h"
#include "HarvestTimeEntry.h"

#include <QList>

// One page of "time_entries"; one malformed entry fails the whole page.
struct HarvestTimeEntriesPage {
    QList<HarvestTimeEntry> timeEntries;
    std::optional<qint64> totalEntries;
    HarvestPaginationLinks links;

    static HarvestTimeEntriesPage decode(const QByteArray &body);
};
