/*
 * Derives what the Harvest step shows from the sync model alone. The other queries go through
 * state, so the token field, account picker, error and connected line cannot contradict each other
 * within one reading of the model.
 */
#include "OnboardingHarvestPage.h"

#include "platform/LocalizedText.h"
#include "sync/SyncModel.h"
#include "sync/SyncProvider.h"

OnboardingHarvestPage::State OnboardingHarvestPage::state(const SyncModel &sync)
{
    // The order sets the precedence: a connection outranks a running check, and a running check
    // outranks accounts that are already listed.
    if (sync.provider().isConnected())
        return State::connected;
    if (sync.isCheckingHarvestToken())
        return State::checking;
    return sync.harvestAccounts().isEmpty() ? State::noAccounts : State::accountsLoaded;
}

bool OnboardingHarvestPage::tokenFieldEnabled(const SyncModel &sync)
{
    const State current = state(sync);
    return current == State::noAccounts || current == State::checking;
}

bool OnboardingHarvestPage::showsAccountPicker(const SyncModel &sync)
{
    return state(sync) == State::accountsLoaded;
}

std::optional<QString> OnboardingHarvestPage::errorLine(const SyncModel &sync)
{
    if (state(sync) != State::noAccounts)
        return std::nullopt;
    // Passed on as the model holds it, so it is empty when no check has failed.
    return sync.harvestConnectionError();
}

std::optional<QString> OnboardingHarvestPage::connectedText(const SyncModel &sync)
{
    if (state(sync) != State::connected)
        return std::nullopt;
    return localizedText(QStringLiteral("onboarding.harvest.connected"));
}

QUrl OnboardingHarvestPage::developersPage()
{
    return QUrl(QStringLiteral("https://id.getharvest.com/developers"));
}
