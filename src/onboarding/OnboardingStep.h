#pragma once

#include "text/RawValueEnum.h"

#include <QString>

// The first-run flow's steps in their order; which of them a run visits depends on its choices.
enum class OnboardingStep { source, entry, hotkey, goal, appearance, menuBar, serverData, project, sync, done };

template <>
struct RawValues<OnboardingStep> {
    static constexpr std::array cases{
        std::pair{OnboardingStep::source, "source"},
        std::pair{OnboardingStep::entry, "entry"},
        std::pair{OnboardingStep::hotkey, "hotkey"},
        std::pair{OnboardingStep::goal, "goal"},
        std::pair{OnboardingStep::appearance, "appearance"},
        std::pair{OnboardingStep::menuBar, "menu_bar"},
        std::pair{OnboardingStep::serverData, "tevra_data"},
        std::pair{OnboardingStep::project, "project"},
        std::pair{OnboardingStep::sync, "sync"},
        std::pair{OnboardingStep::done, "done"},
    };
};

// The text key of the step's name under the flow's title: "onboarding.<step>.short".
QString shortTitleKey(OnboardingStep step);
