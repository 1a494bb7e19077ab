#pragma once

#include "OnboardingSource.h"

#include <QString>

// One card of the storage step, as offered to the user.
struct OnboardingStorageCard {
    OnboardingSource source = OnboardingSource::local;
    // The symbol's name in the icon table.
    QString symbol;
    QString title;
    QString description;
    // "onboarding.local", "onboarding.harvest", "onboarding.tevra".
    QString identifier;
    bool selected = false;
    bool enabled = true;
    // Dimmed while the card cannot be chosen.
    double opacity = 1.0;

    bool operator==(const OnboardingStorageCard &) const = default;
};
