#pragma once

#include <QString>
#include <QUuid>
#include <optional>

// What a restarted task pre-fills where the user adjusts it before starting.
struct TaskRestartDraft {
    QUuid projectID;
    std::optional<QUuid> taskID;
    std::optional<QString> notes;

    bool operator==(const TaskRestartDraft &) const = default;

    // Quick entry's starting text: "// " and the notes, empty without notes.
    QString prefillText() const;
};
