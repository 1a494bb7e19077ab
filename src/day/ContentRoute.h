#pragma once

#include "core/TaskRestartDraft.h"
#include "editor/EditTarget.h"

#include <QString>
#include <QUuid>
#include <optional>

// Where a content action leads: the entry editor on a target, quick entry (attached to the day
// panel, the quick-entry panel, or the panel toggled), the day list's scroll to a restarted entry,
// or nowhere.
struct ContentRoute {
    enum class Kind { none, editor, attachedQuickEntry, quickEntryPanel, toggleQuickEntry, restarted };
    Kind kind = Kind::none;
    std::optional<EditTarget> target;
    // For the quick-entry routes.
    QString prefill;
    std::optional<TaskRestartDraft> draft;
    QUuid restartedEntryID;

    static ContentRoute editor(const EditTarget &target) { return {Kind::editor, target, {}, {}, {}}; }
    static ContentRoute attached(const std::optional<TaskRestartDraft> &draft)
    {
        return {Kind::attachedQuickEntry, std::nullopt, {}, draft, {}};
    }
    static ContentRoute panel(const QString &prefill, const std::optional<TaskRestartDraft> &draft)
    {
        return {Kind::quickEntryPanel, std::nullopt, prefill, draft, {}};
    }
};
