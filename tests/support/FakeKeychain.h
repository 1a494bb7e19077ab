#pragma once

#include "model/KeychainItems.h"
#include "platform/CredentialStore.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <coroutine>

// A keychain like the Secret Service over D-Bus: a job acts on the stored items when it starts, and
// its answer can be held back until the test releases it. The test sees and changes the stored
// items behind the cache. Installs itself as the process's credential store while it lives.
//
//     FakeKeychain keychain;
//     keychain.holdJobs = true;
//     auto task = coordinator.deleteProfile(id);   // returns while the answer is pending
//     QCOMPARE(keychain.pendingJobs(), 2);
//     keychain.releaseJobs();
//     awaitTask(std::move(task));
class FakeKeychain : public QObject, public CredentialStore
{
    Q_OBJECT

public:
    using Key = QPair<QString, QString>; // service, account

    FakeKeychain() { setCredentialStoreOverride(this); }
    ~FakeKeychain() override { setCredentialStoreOverride(nullptr); }

    // Delivers the held answers, oldest first, on the next turn of the event loop.
    void releaseJobs();
    // Delivers only the answer held last.
    void releaseLatestJob();
    qsizetype pendingJobs() const { return m_held.size(); }

    bool holdJobs = false;
    // Reads answer as a locked keychain would: no definite answer.
    bool locked = false;
    // Stores this instead of the value handed to it, as a keychain that mangles what it is given.
    std::optional<QString> storesInstead;
    // Deletions answer with this status and remove nothing, as a keychain that refuses them.
    std::optional<int> refusesDeletionWith;
    // Additions answer with this status and store nothing, as a keychain that refuses them.
    std::optional<int> refusesAdditionWith;
    QMap<Key, QString> items;
    int reads = 0;

protected:
    QCoro::Task<Answer> readItem(QString service, QString account) override;
    QCoro::Task<int> deleteItem(QString service, QString account) override;
    QCoro::Task<int> addItem(QString value, QString service, QString account) override;

private:
    struct Answering {
        FakeKeychain &keychain;
        bool await_ready() const noexcept { return !keychain.holdJobs; }
        void await_suspend(std::coroutine_handle<> job) { keychain.m_held.append(job); }
        void await_resume() const noexcept {}
    };
    void deliver(std::coroutine_handle<> job);
    QCoro::Task<int> answer(int status);

    QList<std::coroutine_handle<>> m_held;
};
