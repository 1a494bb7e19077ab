#include "ScreenshotRegistry.h"
#include "core/AppModel.h"
#include "sync/SyncModel.h"
#include "sync/server/TevraServerSyncProvider.h"
#include "ui/settings/ConnectConfirmationDialog.h"

namespace {

// The question for a connection to "Northwind Studio" at sync.northwind.example, pending on a
// sync model of its own (owned by the dialog) so the demo model's provider stays as it is.
std::unique_ptr<QWidget> confirmation(ScreenshotScene &scene, bool allowKeep, bool fromLink, bool storeHasData)
{
    auto *sync = new SyncModel(
        scene.model, SyncProviderFactories{{SyncProviderKind::tevraServer, TevraServerSyncProvider::factory({})}},
        nullptr);
    auto *provider = dynamic_cast<TevraServerSyncProvider *>(sync->tevraServerProvider());
    MeResponse identity;
    identity.organization.name = QStringLiteral("Northwind Studio");
    identity.role = QStringLiteral("member");
    provider->setPendingConnect(TevraServerSyncProvider::PendingConnect{
        QUrl(QStringLiteral("https://sync.northwind.example/api")), QStringLiteral("token"), identity,
        identity.organization.name, identity.role, allowKeep, fromLink, storeHasData});
    auto dialog = std::make_unique<ConnectConfirmationDialog>(*sync);
    sync->setParent(dialog.get());
    return dialog;
}

} // namespace

TICKWELL_SCREENSHOT(connect_confirmation, keep)
{
    return confirmation(scene, true, false, true);
}

TICKWELL_SCREENSHOT(connect_confirmation, replace)
{
    return confirmation(scene, false, false, true);
}

TICKWELL_SCREENSHOT(connect_confirmation, link)
{
    return confirmation(scene, true, true, false);
}
