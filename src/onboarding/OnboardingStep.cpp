/*
 * Puts the step's raw value into the key: `menuBar` gives "onboarding.menu_bar.short".
 */
#include "OnboardingStep.h"

QString shortTitleKey(OnboardingStep step)
{
    return QStringLiteral("onboarding.%1.short").arg(rawValue(step));
}
