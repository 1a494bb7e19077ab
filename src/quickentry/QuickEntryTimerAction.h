#pragma once

#include "QuickEntryRecommendations.h"

#include <QUuid>
#include <memory>
#include <optional>

class StoredEntry;
class StoredProject;

// One row of the timer landing: stop the running entry, or start typing a new entry for a
// project (saving it stops the running one).
struct QuickEntryTimerAction {
    enum class Kind { stop, project };

    Kind kind = Kind::stop;
    // stop: the running entry.
    std::shared_ptr<StoredEntry> entry;
    // project: the project and why it is recommended, if it is.
    std::shared_ptr<StoredProject> project;
    std::optional<QuickEntryRecommendations::Reason> reason;

    static QuickEntryTimerAction stop(std::shared_ptr<StoredEntry> running)
    {
        return {Kind::stop, std::move(running), nullptr, std::nullopt};
    }
    static QuickEntryTimerAction forProject(std::shared_ptr<StoredProject> project,
                                            std::optional<QuickEntryRecommendations::Reason> reason)
    {
        return {Kind::project, nullptr, std::move(project), reason};
    }
};
