#pragma once

#include <QString>
#include <vector>

namespace SampleData {

// One project of the sample catalogue. `id` and the task ids only link day plans to the catalogue;
// they are never stored. Task ids are unique within their project only.
struct ProjectDef {
    struct Task {
        int id = 0;
        QString name;
    };

    int id = 0;
    QString name;
    QString code;
    QString client;
    std::vector<Task> tasks;
};

// The three sample projects with their clients and tasks, localized once on first use.
const std::vector<ProjectDef> &projectDefs();

} // namespace SampleData
