/*
 * Static lookups for the own-server step, with no state kept between calls. `connectedText` reads
 * the profile's SyncConfig only once `isConnected` has found the active profile on the own server,
 * while `errorLine` looks at the sync model alone.
 */
#include "OnboardingServerPage.h"

#include "core/AppModel.h"
#include "model/SyncConfig.h"
#include "platform/LocalizedText.h"
#include "sync/SyncModel.h"
#include "sync/SyncProvider.h"

#include <QUrl>
#include <algorithm>

std::optional<QString> OnboardingServerPage::errorLine(const SyncModel &sync)
{
    if (sync.coordinatorError())
        return sync.coordinatorError();
    return sync.provider().lastError();
}

bool OnboardingServerPage::isConnected(const AppModel &app)
{
    const QUuid active = app.activeProfileID();
    return std::any_of(app.profiles().cbegin(), app.profiles().cend(), [&active](const StoreProfile &profile) {
        return profile.id == active && profile.kind == SyncProviderKind::tevraServer;
    });
}

std::optional<QString> OnboardingServerPage::connectedText(const AppModel &app)
{
    if (!isConnected(app))
        return std::nullopt;
    const SyncConfig config{app.activeProfileID()};
    QString server = config.orgName().value_or(QString());
    if (server.isEmpty())
        server = config.baseURL().value_or(QUrl()).host();
    if (server.isEmpty())
        server = localizedText(QStringLiteral("sync.provider.server"));
    return localizedText(QStringLiteral("onboarding.tevra.connected"), {server});
}

QString OnboardingServerPage::addressPrompt()
{
    return QStringLiteral("https://sync.example.com");
}
