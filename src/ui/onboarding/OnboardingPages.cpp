/*
 * Builds the page widget for a wizard step, passing on the services that the shortcut and goal
 * pages need. Pages are created without a parent, so the caller has to take ownership of the
 * result.
 */
#include "OnboardingPages.h"

#include "AppearanceStepView.h"
#include "EntryStyleStepView.h"
#include "GoalStepView.h"
#include "HarvestSetupStepView.h"
#include "HotKeyStepView.h"
#include "MenuBarStepView.h"
#include "OnboardingView.h"
#include "OwnServerSetupStepView.h"
#include "ProjectStepView.h"
#include "ServerDataStepView.h"
#include "StorageStepView.h"
#include "SummaryStepView.h"
#include "onboarding/OnboardingModel.h"

OnboardingPage *makeOnboardingPage(OnboardingModel &model, OnboardingStep step, const OnboardingViewServices &services)
{
    switch (step) {
    case OnboardingStep::source:
        return new StorageStepView(model);
    case OnboardingStep::entry:
        return new EntryStyleStepView(model);
    case OnboardingStep::hotkey:
        return new HotKeyStepView(model, services.hotKeyGrab);
    case OnboardingStep::goal:
        // The callable may be empty, so it is tested before use; the goal page then receives a
        // null pointer instead of controls.
        return new GoalStepView(model, services.reminderControls ? services.reminderControls() : nullptr);
    case OnboardingStep::appearance:
        return new AppearanceStepView(model);
    case OnboardingStep::menuBar:
        return new MenuBarStepView(model);
    case OnboardingStep::serverData:
        return new ServerDataStepView(model);
    case OnboardingStep::project:
        return new ProjectStepView(model);
    case OnboardingStep::sync:
        // The storage choice is read once, at creation. A sync page already built does not switch
        // when the source changes; a new one has to be made.
        if (model.source() == OnboardingSource::harvest)
            return new HarvestSetupStepView(model);
        return new OwnServerSetupStepView(model);
    case OnboardingStep::done:
        // Leaves the switch for the summary page below, which also answers a value outside the
        // listed steps. With no default label, compilers can warn about a step that is added but
        // not handled.
        break;
    }
    return new SummaryStepView(model);
}
