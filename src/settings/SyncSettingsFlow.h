#pragma once

#include "prefs/SyncProviderKind.h"
#include "sync/SyncSetupStep.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class AppModel;
class SyncModel;
class SyncProviderObserver;

// The sync tab's state: which screen it shows, the setup step, and the Harvest token the user
// typed, which outlives the Harvest screens until the user goes back from them. The connected
// screen of the active kind replaces the setup while the provider is connected; when the
// connection ends the setup returns at the step it last had. The step is prepared once per life of
// this object; afterwards only the user moves it. Main thread only.
class SyncSettingsFlow : public QObject
{
    Q_OBJECT

public:
    enum class Content {
        connectedHarvest,
        connectedOwnServer,
        providerChoice,
        harvestOverview,
        harvestCredentials,
        ownServerCredentials,
    };
    // Whether the setup may offer a kind; by default the model's rule.
    using EnabledCheck = std::function<bool(SyncProviderKind)>;

    struct ProviderRow {
        SyncProviderKind kind;
        QString title;
        QString description;
        QString symbol;
        // "sync.provider.<raw value>".
        QString identifier;
    };

    SyncSettingsFlow(AppModel &model, SyncModel &sync, EnabledCheck enabled = {}, QObject *parent = nullptr);

    // The active remote kind alone; else the own server, then Harvest, each when enabled.
    static QList<SyncProviderKind> availableProviders(std::optional<SyncProviderKind> activeKind,
                                                      const EnabledCheck &enabled);
    QList<SyncProviderKind> availableProviders() const;
    static ProviderRow providerRow(SyncProviderKind kind);

    Content content() const;
    const SyncSetupStep &setupStep() const { return m_step; }
    bool isPrepared() const { return m_prepared; }
    // Back in the overview leads to the provider choice, offered only when there is one.
    bool overviewShowsBack() const { return availableProviders().size() > 1; }

    const QString &harvestToken() const { return m_harvestToken; }
    void setHarvestToken(const QString &token);

    // Once per life: the step for the active kind, else the kind chosen last, among those offered.
    void prepareInitialStep();
    void selectProvider(SyncProviderKind kind);
    // The Harvest credentials' back: the setup and the typed token are reset.
    void backFromCredentials(SyncProviderKind kind);
    void backToProviderChoice();
    void continueFromOverview();

signals:
    // The screen to show changed.
    void contentChanged();
    void harvestTokenChanged();

private:
    std::optional<SyncProviderKind> activeKind() const;
    void setStep(const SyncSetupStep &step);
    void refreshContent();

    AppModel &m_model;
    SyncModel &m_sync;
    EnabledCheck m_enabled;
    SyncProviderObserver *m_observer;
    SyncSetupStep m_step = SyncSetupStep::provider();
    QString m_harvestToken;
    bool m_prepared = false;
    Content m_content = Content::providerChoice;
};
