#pragma once

#include <QString>
#include <QUrl>
#include <optional>

class SyncModel;

// The Harvest step's states, read from the sync model's Harvest setup.
class OnboardingHarvestPage
{
public:
    enum class State {
        // Nothing loaded: the token can be typed and checked.
        noAccounts,
        checking,
        // The accounts are listed; one is chosen to connect at Finish.
        accountsLoaded,
        // The profile is already connected to Harvest: the step shows it and Continue moves on.
        connected,
    };

    static State state(const SyncModel &sync);
    static bool tokenFieldEnabled(const SyncModel &sync);
    static bool showsAccountPicker(const SyncModel &sync);
    // The last failed check's text, hidden while a check runs.
    static std::optional<QString> errorLine(const SyncModel &sync);
    // The line shown in place of the token check while the profile is connected already.
    static std::optional<QString> connectedText(const SyncModel &sync);
    // Where a personal access token is created.
    static QUrl developersPage();
};
