#pragma once

#include <QString>

// One of the two buttons under the flow's pages.
struct OnboardingFooterButton {
    enum class Action { skip, back, checkToken, proceed, finish };

    Action action = Action::proceed;
    // The accessible identifier and object name ("onboarding.skip", "onboarding.back",
    // "onboarding.continue", "onboarding.finish").
    QString identifier;
    QString textKey;
    bool enabled = true;

    bool operator==(const OnboardingFooterButton &) const = default;
};
