#pragma once

#include "SyncScreenRows.h"
#include "theme/ThemedPickerOptions.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

class AppModel;
class OwnServerConnection;
class SyncModel;
class SyncProviderObserver;

// The own-server screen of the sync tab: connecting the active profile by address and token and,
// once connected, who the user is there, what the server lets them edit, the sync interval, sync
// now and disconnect. Keeps what the user typed; everything else is read afresh from the sync model
// and the active provider whenever `changed` is emitted. Main thread only.
//
// The token never travels in the clear: an address must be https, or http to a loopback host.
class OwnServerSyncScreen : public QObject
{
    Q_OBJECT

public:
    OwnServerSyncScreen(AppModel &model, SyncModel &sync, QObject *parent = nullptr);

    // The typed address, trimmed of spaces and tabs, when it is https (or http to a loopback host)
    // with a host; otherwise none. Nothing else is rewritten.
    static std::optional<QUrl> normalizedServerURL(const QString &typed);
    // Spaces and tabs only, at both ends; line breaks and inner spaces stay.
    static QString trimmedSpacesAndTabs(const QString &text);
    // Each word's first letter upper case, the rest lower case, whatever the locale.
    static QString roleText(const std::optional<QString> &role);
    // The automatic sync choices, in minutes.
    static ThemedPickerOptions intervalOptions();

    const QString &baseURL() const { return m_baseURL; }
    void setBaseURL(const QString &url);
    const QString &token() const { return m_token; }
    void setToken(const QString &token);
    bool canConnect() const;
    bool isConnectEnabled() const;
    bool isConnectInFlight() const { return m_connectInFlight; }
    // The connect button's title: connecting while the provider syncs.
    QString connectTitle() const;
    static QString description();

    bool isConnected() const;
    QString organizationText() const;
    std::optional<QString> signedInAs() const;
    QString roleValue() const;
    QString serverText() const;
    QList<SyncValueRow> permissionRows() const;
    int intervalMinutes() const;
    void setIntervalMinutes(int minutes);
    SyncStatusRows statusRows() const;

    // Connects with the normalized address and trimmed token; the token empties once the
    // provider then reports connected. Nothing while a connect of this screen is out.
    void connectToServer();
    // The stored address replaces the typed one when the own server is active.
    void appeared();
    void syncNow();
    bool isConfirmingDisconnect() const { return m_confirmingDisconnect; }
    void requestDisconnect();
    void answerDisconnect(bool confirmed);
    QString disconnectTitle() const;
    // The message, and the count of changes the server has not received when there are any.
    QString disconnectMessage() const;

signals:
    void changed();
    void confirmingDisconnectChanged();

private:
    OwnServerConnection *connection() const;
    QCoro::Task<> runConnect(QUrl url, QString token);

    AppModel &m_model;
    SyncModel &m_sync;
    SyncProviderObserver *m_observer;
    QString m_baseURL;
    QString m_token;
    bool m_connectInFlight = false;
    bool m_confirmingDisconnect = false;
};
