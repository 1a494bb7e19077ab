#include "OnboardingConnection.h"

#include "core/AppModel.h"
#include "sync/SyncModel.h"

QCoro::Task<> connectAfterOnboarding(OnboardingConnection connection)
{
    if (!connection.sync)
        co_return;
    co_await connection.sync->connectTevraServer(connection.address, connection.token);
    // The answer belongs to the profile the flow ran for, and only to a connection still waiting.
    if (!connection.app || !connection.sync || connection.app->activeProfileID() != connection.profileID)
        co_return;
    OwnServerConnection *provider = connection.sync->ownServerConnection();
    const auto pending = provider ? provider->pendingConnection() : std::nullopt;
    if (!pending)
        co_return;
    // Replacing local data always waits for the user's answer in the sync settings' confirmation;
    // only a fresh start on a server that allows it uploads at once.
    if (!connection.tevraHasData && pending->allowKeep)
        connection.sync->completeTevraServerConnect(false);
}
