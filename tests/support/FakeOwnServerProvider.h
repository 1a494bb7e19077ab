/*
 * Simulates pairing with a server without any network. The test sets the public values, and the
 * overrides report them back, so storedAddress alone decides whether the provider counts as
 * paired. connect is the one path that changes state by itself: it records the attempt, waits on a
 * timer, applies the outcome and then calls report.
 */
#pragma once

#include "FakeSyncProvider.h"
#include "sync/OwnServerConnection.h"

#include <QCoroTimer>
#include <QTimer>
#include <utility>

// An own-server provider whose connect takes `connectDelayMs` and then connects (storing the
// address) or fails with `connectError`, as the test sets; it records every connect.
class FakeOwnServerProvider final : public FakeSyncProvider, public OwnServerConnection
{
    Q_OBJECT

public:
    explicit FakeOwnServerProvider(QObject *parent = nullptr) : FakeSyncProvider(SyncProviderKind::tevraServer, parent)
    {
    }

    std::optional<QString> orgNameValue;
    std::optional<QString> roleValue;
    std::optional<QString> userNameValue;
    std::optional<QString> storedAddress;
    qint64 unsent = 0;
    int connectDelayMs = 0;
    // Stays set after a failure, so later connects fail too until the test clears it.
    std::optional<QString> connectError;
    QList<std::pair<QUrl, QString>> connects;

    bool isPaired() const override { return storedAddress.has_value(); }
    std::optional<QString> orgName() const override { return orgNameValue; }
    std::optional<QString> role() const override { return roleValue; }
    std::optional<QString> userName() const override { return userNameValue; }
    // Read-only access is not enough: the three edit checks need readWrite.
    bool canEditClients() const override { return capabilitiesValue.clients == FeatureAccess::readWrite; }
    bool canEditProjects() const override { return capabilitiesValue.projects == FeatureAccess::readWrite; }
    bool canEditTasks() const override { return capabilitiesValue.tasks == FeatureAccess::readWrite; }
    std::optional<QString> storedServerAddress() const override { return storedAddress; }
    std::optional<PendingServerConnection> pendingConnection() const override { return std::nullopt; }
    bool isConnecting() const override { return m_connecting; }

    // This name hides QObject::connect inside the class, so signal connections made here must be
    // written with QObject::connect.
    QCoro::Task<> connect(QUrl baseURL, QString token) override
    {
        // Recorded before the wait, so attempts that fail later are listed too.
        connects.append({baseURL, token});
        m_connecting = true;
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(connectDelayMs);
        // Even with a delay of 0 the coroutine suspends here, so isConnecting() is true until the
        // event loop fires the timer.
        co_await timer;
        m_connecting = false;
        if (connectError) {
            // A failure leaves storedAddress alone, so a provider that was paired stays paired.
            lastErrorValue = connectError;
        } else {
            connected = true;
            storedAddress = baseURL.toString();
        }
        report();
    }
    QCoro::Task<bool> handlePairingLink(QUrl) override { co_return false; }
    void completeConnect(bool) override {}
    void cancelPendingConnect() override {}
    void giveUpAnswers() override {}
    qint64 unsyncedChangeCount() const override { return unsent; }

private:
    bool m_connecting = false;
};
