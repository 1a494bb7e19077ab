#pragma once

#include "core/HotKeyRegistering.h"

#include <QString>
#include <optional>

// The hot-key step's line under the recorder: what the last registration answered, where the
// user records the combination. None before a registration, and while nothing is recorded.
class OnboardingHotKeyPage
{
public:
    static std::optional<QString> registrationText(const std::optional<HotKeyRegistration> &answer, bool recorded);
};
