#pragma once

#include "OnboardingFooterButton.h"
#include "OnboardingSource.h"
#include "OnboardingStep.h"
#include "OnboardingStorageCard.h"
#include "prefs/LaunchSwitches.h"
#include "prefs/SyncProviderKind.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <optional>

class AppModel;
class Preferences;
class SyncModel;

// One run of the first-run flow for the active profile, without widgets: the flow's own state
// (kept in memory only), the steps its choices lead through, the footer's buttons and what each
// does. Every choice of a page is written through `Preferences` or `AppModel` the moment it is made,
// so a run cut short loses nothing chosen; Finish and Skip both end in `AppModel::completeOnboarding`.
// Follow-ups (the projects window, the sync settings, the own-server connection) outlive the run
// and never hold it. Main thread only.
class OnboardingModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int taskRowCount = 3;

    // `availability` is the build's table of remote providers; tests hand in one that offers the
    // own server.
    OnboardingModel(AppModel &app, SyncModel &sync,
                    const QMap<SyncProviderKind, bool> &availability = syncProviderAvailability(),
                    QObject *parent = nullptr);
    ~OnboardingModel() override;

    AppModel &app() const { return m_app; }
    SyncModel &sync() const { return m_sync; }
    Preferences &prefs() const;
    // The profile and store this run belongs to.
    QUuid profileID() const { return m_profileID; }
    int storeGeneration() const { return m_storeGeneration; }

    // ---- State ----
    OnboardingStep step() const { return m_step; }
    std::optional<OnboardingSource> source() const { return m_source; }
    const QString &projectName() const { return m_projectName; }
    void setProjectName(const QString &name);
    // Always `taskRowCount` texts, as typed.
    const QStringList &taskNames() const { return m_taskNames; }
    // A row outside 0 … taskRowCount - 1 is ignored.
    void setTaskName(int row, const QString &name);
    const QString &harvestToken() const { return m_harvestToken; }
    void setHarvestToken(const QString &token);
    const QString &tevraURL() const { return m_tevraURL; }
    void setTevraURL(const QString &url);
    const QString &tevraToken() const { return m_tevraToken; }
    void setTevraToken(const QString &token);
    bool tevraHasData() const { return m_tevraHasData; }
    void setTevraHasData(bool hasData);
    bool createdProject() const { return m_createdProject; }
    bool confirmingSkip() const { return m_confirmingSkip; }

    // ---- Derived (each change of an input sends `navigationChanged`) ----
    QList<OnboardingStep> visibleSteps() const;
    // 1-based; 1 when the step is not listed.
    int stepPosition() const;
    // "onboarding.progress.start" before a storage is chosen, else "onboarding.progress" (position, count).
    QString progressText() const;
    QString stepShortTitle() const;
    OnboardingFooterButton leftButton() const;
    OnboardingFooterButton rightButton() const;
    bool canContinue() const;
    // The own-server address, trimmed: https with a host, http only to loopback. None otherwise.
    std::optional<QUrl> parsedServerURL() const;

    // ---- The storage step ----
    // The availability table offers the own server, or the profile syncs with it already.
    bool isOwnServerAvailable() const;
    // The profile syncs with the own server already (a pairing link connected it): its steps show
    // the connection instead of asking for one.
    bool isOwnServerConnected() const;
    // Offered: the Harvest card only while the model uses Harvest sync. Enabled: the own server
    // only while it is available.
    bool isSourceOffered(OnboardingSource source) const;
    bool isSourceEnabled(OnboardingSource source) const;
    // The offered cards in their order.
    QList<OnboardingStorageCard> storageCards() const;

    // ---- Actions ----
    // Refused (false, nothing changed) for a card not offered or not enabled. Leaving Harvest
    // resets the sync model's Harvest setup and empties the token.
    bool chooseSource(OnboardingSource source);
    void goBack();
    // Continue: on the Harvest step without accounts it starts the token check instead.
    void goForward();
    void requestSkip();
    void cancelSkip();
    // Writes the onboarded mark and nothing else.
    void confirmSkip();
    // Creates the first project when the storage makes one, connects or marks the chosen service,
    // marks the profile onboarded, then queues the follow-up window (and the own-server connection).
    void finish();
    // What the left or right footer button does, by its action.
    void activate(OnboardingFooterButton::Action action);

signals:
    void stepChanged();
    void sourceChanged();
    void projectNameChanged();
    void taskNamesChanged();
    void harvestTokenChanged();
    void tevraURLChanged();
    void tevraTokenChanged();
    void tevraHasDataChanged();
    void createdProjectChanged();
    void confirmingSkipChanged();
    // The steps, the position, the progress text or a footer button may read differently.
    void navigationChanged();

private:
    void setStep(OnboardingStep step);
    void setConfirmingSkip(bool confirming);
    // Creates the project and its tasks once; a refused project stops there.
    void createFirstProject();
    // No accounts loaded yet, and the profile not connected to Harvest already.
    bool harvestNeedsCheck() const;
    bool onHarvestSync() const;
    void startTokenCheck();

    AppModel &m_app;
    SyncModel &m_sync;
    QMap<SyncProviderKind, bool> m_availability;
    QUuid m_profileID;
    int m_storeGeneration = 0;

    OnboardingStep m_step = OnboardingStep::source;
    std::optional<OnboardingSource> m_source;
    QString m_projectName;
    QStringList m_taskNames;
    QString m_harvestToken;
    QString m_tevraURL;
    QString m_tevraToken;
    bool m_tevraHasData = true;
    bool m_createdProject = false;
    bool m_confirmingSkip = false;
};
