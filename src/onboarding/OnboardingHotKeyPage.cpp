/*
 * Turns the last registration answer into one line of text or none. Success and conflict get a
 * line only once a combination is recorded; missing support is reported either way.
 */
#include "OnboardingHotKeyPage.h"

#include "platform/LocalizedText.h"

std::optional<QString> OnboardingHotKeyPage::registrationText(const std::optional<HotKeyRegistration> &answer,
                                                              bool recorded)
{
    if (!answer)
        return std::nullopt;
    switch (*answer) {
    case HotKeyRegistration::registered:
        if (!recorded)
            return std::nullopt;
        return localizedText(QStringLiteral("onboarding.hotkey.registered"));
    case HotKeyRegistration::inUse:
        if (!recorded)
            return std::nullopt;
        return localizedText(QStringLiteral("onboarding.hotkey.in_use"));
    case HotKeyRegistration::unsupported:
        // Said even before a combination is recorded: recording one would not help.
        return localizedText(QStringLiteral("onboarding.hotkey.unsupported"));
    }
    // An answer that matches no case above gives no line.
    return std::nullopt;
}
