#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// When a project was last used: the day of one of its entries and that entry's start (none for an
// entry recorded as a duration only). A later day is greater; on the same day a timed use is
// greater than a duration-only one, and a later start greater than an earlier one.
struct ProjectUsage {
    // Day key "yyyy-MM-dd": day keys order like the days they name.
    QString day;
    std::optional<QDateTime> startedAt;

    bool operator==(const ProjectUsage &) const = default;
};

bool operator<(const ProjectUsage &a, const ProjectUsage &b);
