/*
 * Decides which sync screen to show from two sources, the provider's connection and the setup
 * step. content() derives the screen, with a connected remote provider taking precedence over the
 * step, and refreshContent() compares it with the cached m_content and signals only a difference.
 * Both the observer's changed() and setStep() end there, so provider changes and user moves take
 * the same path. The step starts at the provider choice until prepareInitialStep() or a user
 * action moves it.
 */
#include "SyncSettingsFlow.h"

#include "SyncProviderObserver.h"
#include "core/AppModel.h"
#include "platform/LocalizedText.h"
#include "sync/SyncModel.h"
#include "sync/SyncProvider.h"

// An empty check is replaced by one that captures the model by reference, so the model must
// outlive this object.
SyncSettingsFlow::SyncSettingsFlow(AppModel &model, SyncModel &sync, EnabledCheck enabled, QObject *parent)
    : QObject(parent),
      m_model(model),
      m_sync(sync),
      m_enabled(enabled ? std::move(enabled)
                        : EnabledCheck([&model](SyncProviderKind kind) { return model.isSyncProviderEnabled(kind); })),
      m_observer(new SyncProviderObserver(sync, this))
{
    connect(m_observer, &SyncProviderObserver::changed, this, &SyncSettingsFlow::refreshContent);
    // Set without a signal, so that the first change is measured against the real screen and not
    // the default.
    m_content = content();
}

QList<SyncProviderKind> SyncSettingsFlow::availableProviders(std::optional<SyncProviderKind> activeKind,
                                                             const EnabledCheck &enabled)
{
    if (activeKind)
        return {*activeKind};
    QList<SyncProviderKind> kinds;
    for (const SyncProviderKind kind : {SyncProviderKind::tevraServer, SyncProviderKind::harvest}) {
        if (enabled(kind))
            kinds.append(kind);
    }
    return kinds;
}

QList<SyncProviderKind> SyncSettingsFlow::availableProviders() const
{
    return availableProviders(activeKind(), m_enabled);
}

SyncSettingsFlow::ProviderRow SyncSettingsFlow::providerRow(SyncProviderKind kind)
{
    const bool ownServer = kind == SyncProviderKind::tevraServer;
    return ProviderRow{kind, syncProviderKindDisplayName(kind),
                       localizedText(ownServer ? QStringLiteral("sync.setup.provider.tevra_server")
                                               : QStringLiteral("sync.setup.provider.harvest")),
                       ownServer ? QStringLiteral("server.rack") : QStringLiteral("arrow.triangle.2.circlepath"),
                       QStringLiteral("sync.provider.") + rawValue(kind)};
}

std::optional<SyncProviderKind> SyncSettingsFlow::activeKind() const
{
    const SyncProviderKind kind = m_sync.provider().kind();
    if (kind == SyncProviderKind::local)
        return std::nullopt;
    return kind;
}

SyncSettingsFlow::Content SyncSettingsFlow::content() const
{
    if (m_sync.provider().isConnected()) {
        // A connected provider of kind local has no activeKind() and falls through to the setup
        // stage.
        if (const auto kind = activeKind())
            return *kind == SyncProviderKind::harvest ? Content::connectedHarvest : Content::connectedOwnServer;
    }
    switch (m_step.stage) {
    case SyncSetupStep::Stage::provider:
        return Content::providerChoice;
    case SyncSetupStep::Stage::information:
        // Only Harvest explains itself before its credentials.
        return Content::harvestOverview;
    case SyncSetupStep::Stage::credentials:
        return m_step.kind == SyncProviderKind::tevraServer ? Content::ownServerCredentials
                                                            : Content::harvestCredentials;
    }
    Q_UNREACHABLE();
}

void SyncSettingsFlow::setHarvestToken(const QString &token)
{
    if (token == m_harvestToken)
        return;
    m_harvestToken = token;
    emit harvestTokenChanged();
}

void SyncSettingsFlow::prepareInitialStep()
{
    if (m_prepared)
        return;
    // Set before setStep(), which may emit contentChanged: a slot that calls back in then returns
    // at once.
    m_prepared = true;
    const SyncProviderKind preferred = activeKind().value_or(m_model.settings().syncProvider);
    setStep(SyncSetupStep::initial(preferred, availableProviders()));
}

void SyncSettingsFlow::selectProvider(SyncProviderKind kind)
{
    // The state is copied and written back whole, so the other settings keep their values.
    AppModel::SettingsState settings = m_model.settings();
    settings.syncProvider = kind;
    m_model.setSettings(settings);
    // Harvest goes through its overview first, while any other kind goes straight to its
    // credentials.
    setStep(kind == SyncProviderKind::harvest ? SyncSetupStep::information(kind) : SyncSetupStep::credentials(kind));
}

void SyncSettingsFlow::backFromCredentials(SyncProviderKind kind)
{
    if (kind == SyncProviderKind::harvest)
        m_sync.resetHarvestSetup();
    // Cleared before the step moves, so a contentChanged slot run by setStep() finds the token
    // empty.
    setHarvestToken(QString());
    setStep(SyncSetupStep::information(kind));
}

void SyncSettingsFlow::backToProviderChoice()
{
    setStep(SyncSetupStep::provider());
}

void SyncSettingsFlow::continueFromOverview()
{
    setStep(SyncSetupStep::credentials(SyncProviderKind::harvest));
}

void SyncSettingsFlow::setStep(const SyncSetupStep &step)
{
    m_step = step;
    refreshContent();
}

void SyncSettingsFlow::refreshContent()
{
    const Content now = content();
    // A step can change without changing the screen, for example while a connected provider covers
    // the setup.
    if (now == m_content)
        return;
    m_content = now;
    emit contentChanged();
}
