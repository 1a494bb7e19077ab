#pragma once

#include "onboarding/OnboardingStep.h"

class OnboardingModel;
class OnboardingPage;
struct OnboardingViewServices;

// The page a step shows in the run's current state (the sync step shows Harvest's or the own
// server's, by the chosen storage).
OnboardingPage *makeOnboardingPage(OnboardingModel &model, OnboardingStep step, const OnboardingViewServices &services);
