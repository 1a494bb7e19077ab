#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <optional>

// A verified own-server connection that waits for the user's answer, without its token.
struct PendingServerConnection {
    // The server's host name, shown so the user sees where their data would go.
    QString host;
    std::optional<QString> orgName;
    std::optional<QString> role;
    // The server lets this user edit clients, projects and tasks, so local data may be uploaded.
    bool allowKeep = true;
    // It came from a pairing link, not from an address the user typed.
    bool fromLink = false;
    // The store held data when the token was verified (or could not be counted).
    bool storeHasData = true;

    bool operator==(const PendingServerConnection &) const = default;
};

// What the sync model and the settings views use of the own-server provider: its identity, the
// connect and pairing flows and the pending connection. Changes are announced by the provider's
// `stateChanged`. Main thread only.
class OwnServerConnection
{
public:
    virtual ~OwnServerConnection() = default;

    virtual bool isPaired() const = 0;
    virtual std::optional<QString> orgName() const = 0;
    virtual std::optional<QString> role() const = 0;
    virtual std::optional<QString> userName() const = 0;
    virtual bool canEditClients() const = 0;
    virtual bool canEditProjects() const = 0;
    virtual bool canEditTasks() const = 0;
    virtual std::optional<QString> storedServerAddress() const = 0;
    virtual std::optional<PendingServerConnection> pendingConnection() const = 0;
    // A connect or the storing of a connection is under way.
    virtual bool isConnecting() const = 0;

    // Verifies the token with the server, then stores the connection (an empty store) or keeps it
    // pending for the user's choice. Never fails towards its caller: the outcome shows in the
    // provider's status and last error.
    virtual QCoro::Task<> connect(QUrl baseURL, QString token) = 0;
    // Checks the link, then connects with what it carries; the verified connection always waits
    // for the user's confirmation. True when the profile is paired or a connection is pending.
    virtual QCoro::Task<bool> handlePairingLink(QUrl link) = 0;
    // Stores the pending connection and starts the first sync (fresh or keeping the local data).
    virtual void completeConnect(bool startFresh) = 0;
    virtual void cancelPendingConnect() = 0;
    // The provider is being replaced (a profile switch): no answer given on it and not stored yet is
    // stored any more, and each is told in its own profile the next time that profile is shown.
    virtual void giveUpAnswers() = 0;
    // The active profile's changes not yet on the server. Throws the store's error.
    virtual qint64 unsyncedChangeCount() const = 0;

protected:
    OwnServerConnection() = default;
    OwnServerConnection(const OwnServerConnection &) = default;
    OwnServerConnection &operator=(const OwnServerConnection &) = default;
};
