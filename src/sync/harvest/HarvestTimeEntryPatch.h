#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The body of a time-entry update: only the fields that changed are written. The provider fills it
// from an entry's write and its pending changes.
struct HarvestTimeEntryPatch {
    std::optional<qint64> projectId;
    std::optional<qint64> taskId;
    std::optional<QString> spentDate;
    std::optional<QString> startedTime;
    std::optional<QString> endedTime;
    std::optional<QString> notes;

    QByteArray encoded() const;
    bool operator==(const HarvestTimeEntryPatch &) const = default;
};
