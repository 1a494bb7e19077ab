/*
 * Carries one page's assignments together with the links that tell whether another page follows.
 */
#pragma once

#include "HarvestPaginationLinks.h"
#include "HarvestProjectAssignment.h"

#include <QByteArray>
#include <QList>

// One page of "users/me/project_assignments".
struct HarvestProjectAssignmentsPage {
    QList<HarvestProjectAssignment> projectAssignments;
    HarvestPaginationLinks links;

    static HarvestProjectAssignmentsPage decode(const QByteArray &body);
};
