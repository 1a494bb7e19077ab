#pragma once

#include "SyncScreenRows.h"
#include "SyncSetupNavigation.h"
#include "theme/ThemedPickerOptions.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class AppModel;
class HarvestAccountDetails;
class SyncModel;
class SyncProviderObserver;

// The Harvest screen of the sync tab: connecting the active profile (token, account, what happens
// to the local data) and, once connected, what syncs, how it went, sync now and disconnect. The
// token belongs to the tab and is reached through a binding; everything else is read afresh from
// the sync model and the active provider whenever `changed` is emitted. Checking and connecting go
// through the sync model, syncing and disconnecting to the active provider. Main thread only.
class HarvestSyncScreen : public QObject
{
    Q_OBJECT

public:
    struct TokenBinding {
        std::function<QString()> read;
        std::function<void(const QString &)> write;
    };
    enum class LocalDataChoice { createProfile, erase, cancel };
    struct OverviewRow {
        QString symbol;
        SyncTint tint;
        QString title;
        QString detail;
    };

    // With `onBack` the connect section ends with the setup's navigation bar.
    HarvestSyncScreen(AppModel &model, SyncModel &sync, TokenBinding token, std::function<void()> onBack = {},
                      QObject *parent = nullptr);

    // The five rows of the overview step, in order.
    static QList<OverviewRow> overviewRows();
    static SyncSetupNavigation overviewNavigation(bool showsBack);
    // The developers page of Harvest's identity service, where personal access tokens are made.
    static QUrl createTokenURL();

    // ---- Shape ----
    bool isHarvestConnected() const;
    // One read of the store per data version and provider; false while not connected.
    bool showsDurationWarning() const;
    static QString durationWarningTitle();
    static QString durationWarningMessage();

    // ---- Connect section (not connected) ----
    QString token() const { return m_token.read(); }
    void setToken(const QString &token);
    // The token field is locked while accounts are listed.
    bool isTokenEditable() const;
    static QString tokenDescription();
    bool showsAccountPicker() const { return !isTokenEditable(); }
    ThemedPickerOptions accountOptions() const;
    std::optional<qint64> selectedAccountID() const;
    void selectAccount(qint64 id);
    // None without a back action.
    std::optional<SyncSetupNavigation> navigation() const;
    std::optional<QString> connectionError() const;

    // ---- Connected sections ----
    // The account's name, or the provider's name.
    QString accountText() const;
    std::optional<QString> signedInAs() const;
    QList<SyncValueRow> whatSyncsRows() const;
    QList<SyncValueRow> localOnlyRows() const;
    SyncStatusRows statusRows() const;

    // ---- Actions ----
    // Starts a check of the token as typed; the model trims it and ignores a blank one.
    void checkToken();
    // Connects the chosen account while accounts are listed, else checks the token.
    void continueAction();
    // The host's back action, when it gave one.
    void goBack();
    void syncNow();
    bool isChoosingLocalData() const;
    void chooseLocalData(LocalDataChoice choice);
    // The question went away without a choice.
    void dismissLocalDataChoice();
    bool isConfirmingDisconnect() const { return m_confirmingDisconnect; }
    void requestDisconnect();
    void answerDisconnect(bool confirmed);
    static QString disconnectTitle();
    static QString disconnectMessage();
    static QString localDataTitle();
    static QString localDataMessage();

signals:
    void changed();
    void confirmingDisconnectChanged();

private:
    HarvestAccountDetails *details() const;

    AppModel &m_model;
    SyncModel &m_sync;
    TokenBinding m_token;
    std::function<void()> m_onBack;
    SyncProviderObserver *m_observer;
    bool m_confirmingDisconnect = false;
    struct DurationCache {
        int dataVersion;
        int generation;
        bool value;
    };
    mutable std::optional<DurationCache> m_duration;
};
