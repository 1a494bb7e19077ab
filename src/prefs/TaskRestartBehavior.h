#pragma once

#include "text/RawValueEnum.h"

// Whether restarting a task starts it at once or first opens the entry panel.
enum class TaskRestartBehavior { immediately, entryPanel };

template <>
struct RawValues<TaskRestartBehavior> {
    static constexpr std::array cases{
        std::pair{TaskRestartBehavior::immediately, "immediately"},
        std::pair{TaskRestartBehavior::entryPanel, "entryPanel"},
    };
};
