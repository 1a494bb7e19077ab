#pragma once

#include "TaskRestartDraft.h"

#include <QUuid>
#include <optional>

// What a task restart asks its caller to do: nothing more (a timer was started), or open the
// entry editor's timer panel or quick entry on a draft.
struct TaskRestartResult {
    enum class Kind { started, timerPanel, quickEntry };

    Kind kind = Kind::started;
    // The new running entry, for `started`.
    QUuid entryID;
    // For `timerPanel` and `quickEntry`.
    std::optional<TaskRestartDraft> draft;

    static TaskRestartResult started(const QUuid &entryID) { return {Kind::started, entryID, std::nullopt}; }
    static TaskRestartResult timerPanel(const TaskRestartDraft &draft) { return {Kind::timerPanel, {}, draft}; }
    static TaskRestartResult quickEntry(const TaskRestartDraft &draft) { return {Kind::quickEntry, {}, draft}; }

    bool operator==(const TaskRestartResult &) const = default;
};
