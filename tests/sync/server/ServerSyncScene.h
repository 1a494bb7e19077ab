#pragma once

#include "AwaitTask.h"
#include "EphemeralDefaults.h"
#include "FakeKeychain.h"
#include "FakeSyncServer.h"
#include "TestSyncHost.h"
#include "model/StoredBreak.h"
#include "model/StoredClient.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/StoredTevraSyncRecord.h"
#include "model/SyncConfig.h"
#include "model/SyncRecordReference.h"
#include "platform/store/StoreContext.h"
#include "sync/server/TevraServerSyncProvider.h"
#include "text/UuidText.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSet>
#include <chrono>
#include <memory>

using namespace std::chrono_literals;

// A paired provider on a test host against the fake own server, and saves and deletions made the
// way the application model makes them (bookkeeping first, then the save, then the debounce).
struct ServerSyncScene {
    explicit ServerSyncScene(bool paired = true, const QString &storePath = StoreContainer::inMemoryPath())
        : host(storePath)
    {
        if (paired)
            pair();
        makeProvider();
    }

    // Requests time out after 400 ms and an interval minute lasts 60 ms. The debounce is long unless
    // a test is about it, so a save's debounced run never races the runs a test starts itself.
    static TevraServerSyncProvider::Options fastOptions(QNetworkAccessManager *session,
                                                        std::chrono::milliseconds debounce = 10min)
    {
        return {.session = session, .debounceDelay = debounce, .intervalMinute = 60ms, .requestTimeout = 400ms};
    }

    // A request timeout for tests where no answer hangs: one that only comes late, as on a loaded
    // machine, must not fail the run.
    static constexpr std::chrono::milliseconds patientTimeout = 30s;
    // A hang costs this; normal answers still come well within it on a loaded machine.
    static constexpr std::chrono::milliseconds hangTimeout = 2s;
    // The longest a test waits for what a run does (in milliseconds, as QTRY takes it): on a busy
    // machine a run of a few requests can take seconds.
    static constexpr int patientWaitMs = 30000;

    void pair() { server.pairProfile(host.profileID); }
    void makeProvider(std::chrono::milliseconds debounce = 10min)
    {
        auto options = fastOptions(&session, debounce);
        options.requestTimeout = requestTimeout.value_or(patientTimeout);
        provider = std::make_shared<TevraServerSyncProvider>(host, options);
    }
    StoreContext &context() const { return host.context(); }

    void sync(bool push = true, bool refreshIdentity = false)
    {
        awaitTask(provider->performSync(push, refreshIdentity));
    }

    // What the model's save does: bookkeeping of the inserted and changed records, the save, then
    // the debounce request.
    void save() { saveLikeTheModel(context(), *provider); }
    static void saveLikeTheModel(StoreContext &context, TevraServerSyncProvider &provider)
    {
        QSet<SyncRecordReference> references;
        for (const auto &records : {context.insertedRecords(), context.changedRecords()}) {
            for (const auto &record : records) {
                if (const auto reference = SyncRecordReference::of(*record); reference && !record->isDeleted())
                    references.insert(*reference);
            }
        }
        provider.recordChange(references);
        context.save();
        provider.scheduleSync();
    }
    void remove(const std::shared_ptr<Record> &record)
    {
        provider->recordDeletion(*SyncRecordReference::of(*record));
        context().deleteRecord(record);
        save();
    }

    template <typename T>
    std::shared_ptr<T> insert(std::shared_ptr<T> record)
    {
        context().insert(record);
        return record;
    }
    std::shared_ptr<StoredClient> client(const QString &name)
    {
        return insert(StoredClient::init(name, std::nullopt, QUuid::createUuid()));
    }
    std::shared_ptr<StoredProject> project(const QString &name, const std::shared_ptr<StoredClient> &owner = nullptr)
    {
        return insert(StoredProject::init(QUuid::createUuid(), name, std::nullopt, owner, true, std::nullopt));
    }
    std::shared_ptr<StoredEntry> entry(const QString &notes, const std::shared_ptr<StoredProject> &owner = nullptr)
    {
        const QDateTime start = QDateTime(QDate(2025, 3, 3), QTime(9, 0), Qt::UTC);
        auto record =
            StoredEntry::init(QUuid::createUuid(), QStringLiteral("2025-03-03"), start, start.addSecs(3600), notes);
        record->setProject(owner);
        return insert(record);
    }

    // Records of another device in the full wire form, so `differences` compares every field.
    static QJsonObject remoteEntry(const QString &notes, const QUuid &id = QUuid::createUuid())
    {
        return FakeSyncServer::remoteEntry(notes, id);
    }
    static QJsonObject remoteClient(const QString &name, const QUuid &id = QUuid::createUuid())
    {
        return {{"id", uuidUpper(id)}, {"name", name}, {"code", QJsonValue::Null}};
    }

    std::shared_ptr<StoredTevraSyncRecord> row(const Record &record) const
    {
        return provider->syncRecord(*SyncRecordReference::of(record));
    }
    // Ends with both end-of-test lists empty.
    bool converged(QString *why = nullptr) const
    {
        const QStringList problems = server.differences(context()) + FakeSyncServer::dirtyRows(context());
        if (why)
            *why = problems.join(QStringLiteral("\n"));
        return problems.isEmpty();
    }

    // The timeout of the providers made from now on; `patientTimeout` unless a test is about a hang.
    std::optional<std::chrono::milliseconds> requestTimeout;
    EphemeralDefaults defaults;
    FakeKeychain keychain;
    FakeSyncServer server;
    TestSyncHost host;
    QNetworkAccessManager session;
    std::shared_ptr<TevraServerSyncProvider> provider;
};

// A scene whose requests wait `timeout` for their answer: `hangTimeout` where one hangs.
struct WaitingServerSyncScene : ServerSyncScene {
    explicit WaitingServerSyncScene(std::chrono::milliseconds timeout, bool paired = true) : ServerSyncScene(paired)
    {
        requestTimeout = timeout;
        makeProvider();
    }
};
