#pragma once

#include "core/HotKeyRegistering.h"

#include <QString>
#include <optional>

// The hot-key step's line under the recorder: what the last registration answered, where the
// user records the combination. None before a registration, and while nothing is recorded.
class OnboardingHotKeyPage
{
public:
    // The step's card and the summary's hot-key row show a keyboard: Linux keyboards have no
    // command key to picture.
    static QString symbol() { return QStringLiteral("keyboard"); }
    static std::optional<QString> registrationText(const std::optional<HotKeyRegistration> &answer, bool recorded);
};
