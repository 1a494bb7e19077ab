#pragma once

#include <QString>
#include <QUuid>
#include <optional>

// The project the user chose in quick entry, with the line typed when choosing it (it comes back
// when the project is let go).
struct QuickEntryLockedSelection {
    QUuid projectID;
    QString query;
    bool operator==(const QuickEntryLockedSelection &) const = default;
};

// The task chosen as a separate step (none for a restarted entry without a task), the task search
// typed then, and the time and notes carried into the details.
struct QuickEntryLockedTaskSelection {
    std::optional<QUuid> taskID;
    QString query;
    QString detail;
    bool operator==(const QuickEntryLockedTaskSelection &) const = default;
};
