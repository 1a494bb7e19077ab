#pragma once

#include "model/StoreCoordinator.h"
#include "model/StoreWideOperations.h"
#include "model/TevraSchema.h"
#include "platform/AppError.h"
#include "platform/store/StoreContainer.h"
#include "prefs/LaunchSwitches.h"
#include "sync/SyncHost.h"

#include <QCoroTimer>
#include <QHash>
#include <QList>
#include <QTimer>
#include <QUuid>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// A sync host over a store of its own (in memory, or a file that can be dropped and reopened), with
// the profile, interval and switches a test sets. Counts reloads, resets (which clear the store) and
// safety copies. The profile operations record what they were asked; a kind set also changes the list.
class TestSyncHost final : public SyncHost
{
public:
    explicit TestSyncHost(const QString &storePath = StoreContainer::inMemoryPath()) { reopen(storePath); }

    QUuid activeProfileID() const override { return profileID; }
    int syncIntervalMinutes() const override { return intervalMinutes; }
    StoreCoordinator &storeCoordinator() const override { return *store; }
    qint64 storeEpoch() const override { return epoch; }
    qint64 dataReplacements(const QUuid &id) const override { return replacements.value(id); }
    void reloadFromStore() override { ++reloads; }
    const LaunchEnvironment &launchEnvironment() const override { return launch; }
    bool usesTevraServerSync() const override { return usesServer; }
    bool resetLocalData() override
    {
        ++resets;
        ++epoch;
        ++replacements[profileID];
        if (failReset)
            return false;
        deleteAllStoreData(context(), KeptArchives::replacedEdits);
        return true;
    }
    // Counts the copies, runs `duringSafetyCopy` (a save made while it is written); takes
    // `safetyCopyDelay` and lasts while `holdSafetyCopies` is set, then throws `safetyCopyError` when
    // set.
    QCoro::Task<> writeSafetyCopy(SafetyCopyReason reason) override
    {
        safetyCopies.append(reason);
        if (duringSafetyCopy)
            duringSafetyCopy();
        while (holdSafetyCopies)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        if (safetyCopyDelay.count() > 0) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(safetyCopyDelay);
            co_await timer;
        }
        if (safetyCopyError)
            throw *safetyCopyError;
        co_return;
    }

    // A copy as writeSafetyCopy writes it, counted in `replacedCopies` once written.
    QCoro::Task<> replaceSafetyCopy(SafetyCopyReason reason) override
    {
        co_await writeSafetyCopy(reason);
        ++replacedCopies;
    }

    bool storeIsStandIn() const override { return standIn; }
    const QList<StoreProfile> &profiles() const override { return profileList; }
    QString uniqueProfileName(const QString &base, const std::optional<QUuid> &) const override { return base; }
    void updateProfileInRegistry(const QString &name) override { renamedTo = name; }
    void updateActiveProfile(SyncProviderKind kind) override
    {
        kindSetTo = kind;
        for (StoreProfile &profile : profileList) {
            if (profile.id == profileID)
                profile.kind = kind;
        }
    }
    void addSyncProfile(const QUuid &id, const QString &name, SyncProviderKind kind) override
    {
        profileList.append(StoreProfile{id, name, kind, {}, std::nullopt});
    }

    StoreContext &context() const { return store->context(); }
    // Replaces the open store of the active profile (unsaved changes are dropped, as in a crash or an
    // erase) and raises the epoch.
    void openStore(const QString &path)
    {
        reopen(path);
        ++replacements[profileID];
    }
    // Another profile becomes active on a store of its own; the one left keeps its data.
    void switchProfile(const QUuid &id) override
    {
        profileID = id;
        reopen(StoreContainer::inMemoryPath());
    }

    QUuid profileID = QUuid::createUuid();
    int intervalMinutes = 15;
    LaunchEnvironment launch;
    bool usesServer = true;
    qint64 epoch = 0;
    QHash<QUuid, qint64> replacements;
    int reloads = 0;
    int resets = 0;
    bool failReset = false;
    bool standIn = false;
    QList<StoreProfile> profileList;
    std::optional<QString> renamedTo;
    std::optional<SyncProviderKind> kindSetTo;
    QList<SafetyCopyReason> safetyCopies;
    int replacedCopies = 0;
    std::optional<AppError> safetyCopyError;
    std::chrono::milliseconds safetyCopyDelay{0};
    bool holdSafetyCopies = false;
    std::function<void()> duringSafetyCopy;
    std::unique_ptr<StoreCoordinator> store;

private:
    void reopen(const QString &path)
    {
        store.reset();
        store = std::make_unique<StoreCoordinator>(std::make_unique<StoreContainer>(tevraSchemaV3(), path));
        ++epoch;
    }
};
