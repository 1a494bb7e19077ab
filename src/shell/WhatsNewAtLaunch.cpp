/*
 * Compares the running version with the recorded one and returns it only when every condition for
 * showing its notes holds. The record is updated in the middle of the checks, so their order
 * matters.
 */
#include "WhatsNewAtLaunch.h"

#include "platform/AppError.h"
#include "platform/Defaults.h"
#include "text/NumericTextOrder.h"

std::optional<QString> WhatsNewAtLaunch::versionToShow(Defaults &defaults,
                                                       const std::function<ReleaseNotes()> &loadNotes) const
{
    // In-memory sessions leave the user's record alone unless a UI test drives them.
    if (inMemory && !uiTesting)
        return std::nullopt;
    if (!runningVersion || runningVersion->isEmpty())
        return std::nullopt;
    const QString previous = defaults.stringValue(lastLaunchedVersionKey).value_or(QString());
    // Written before the remaining checks, so a version passed over here, for instance before
    // onboarding, is not offered at the next launch.
    defaults.setValue(lastLaunchedVersionKey, *runningVersion);
    if (!hasOnboarded || !showReleaseNotesAfterUpdates)
        return std::nullopt;
    // Without an earlier record the comparison is skipped and the notes may still show.
    if (!previous.isEmpty() && compareNumerically(*runningVersion, previous) <= 0)
        return std::nullopt;
    try {
        if (!loadNotes().section(*runningVersion))
            return std::nullopt;
    } catch (const AppError &) {
        return std::nullopt;
    }
    return runningVersion;
}

std::optional<QString> WhatsNewAtLaunch::versionToShow(Defaults &defaults) const
{
    return versionToShow(defaults, [] { return ReleaseNotes::load(); });
}
