#pragma once

#include "FakeHarvestServer.h"
#include "HarvestProviderScene.h"
#include "model/StoredEntry.h"
#include "sync/harvest/HarvestCatalogueIndex.h"
#include "sync/harvest/HarvestSyncProvider.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <tuple>

// The application model on a store file in `folder`, with a Harvest provider, Berlin time, Monday 10
// March 2025, 14:00: what a launch of the application has. A scene made again on the same folder is
// the next launch.
struct FileHarvestScene {
    explicit FileHarvestScene(const QString &folder)
        : f(AppModel::Options{launchWithoutPasses()}, StoreCoordinator::Options{false, folder, 0})
    {
        f.model.setSync(&owner);
    }
    ~FileHarvestScene() { f.model.setSync(nullptr); }

    TimeZoneGuard zoneGuard{"Europe/Berlin"};
    FixedClock clock{HarvestProviderScene::at(10, 14)};
    FakeKeychain keychain;
    QNetworkAccessManager session;
    AppModelFixture f;
    HarvestAPI api{&session};
    HarvestProviderOwner owner{[this](SyncHost &host) { return HarvestSyncProvider::factory(api)(host); }, f.model};

    HarvestSyncProvider &provider() { return static_cast<HarvestSyncProvider &>(owner.provider()); }

    // A connection that synced an hour ago, "Website" / "Design" linked to Harvest project 10 / task
    // 20, and an entry in step with a Harvest entry that the user then edited (or deleted) here and
    // Harvest approved before the change went. A day is queued, so a listing follows the push.
    QUuid lockedAfterAChange(FakeHarvestServer &harvest, bool deleted)
    {
        StoreContext &context = f.context();
        const QUuid profile = f.model.activeProfileID();
        auto project = f.project(QStringLiteral("Website"));
        auto task = f.task(QStringLiteral("Design"), project);
        for (const auto &[kind, id, remote] : {std::tuple{HarvestRecordKind::project, project->id(), 10},
                                               std::tuple{HarvestRecordKind::task, task->id(), 20}})
            context.insert(StoredHarvestRecordLink::init(profile, kind, id, remote, std::nullopt, false, true));
        auto state = StoredHarvestSyncState::init(profile, harvest.accountID, harvest.accountName, harvest.me.id,
                                                  harvest.me.name());
        state->setTimeTrackingMode(HarvestTimeTrackingMode::timestamps);
        state->setUserTimeZoneIdentifier(QStringLiteral("Europe/Berlin"));
        const QDateTime synced(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);
        state->setLastIncrementalSyncAt(synced);
        state->setLastFullScanAt(synced);
        state->setLastFullReconciliationAt(synced);
        state->setLastRecentReconciliationAt(synced);
        state->setLastRemoteEntryUpdatedAt(synced);
        context.insert(state);
        const qint64 remoteID =
            harvest.addEntry(harvest.entry(10, 20, QStringLiteral("2025-03-10"), QStringLiteral("9:00am"),
                                           QStringLiteral("10:00am"), QStringLiteral("Plan")));
        auto entry = StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2025-03-10"), 0);
        context.insert(entry);
        auto link = StoredHarvestRecordLink::init(profile, HarvestRecordKind::entry, entry->id(), remoteID,
                                                  std::nullopt, false, true);
        context.insert(link);
        HarvestCatalogueIndex catalogue(context, profile);
        provider().applyRemoteEntry(HarvestTimeEntry::decode(QJsonDocument(*harvest.entryWithID(remoteID)).toJson()),
                                    QStringLiteral("2025-03-10"), *entry, *link, catalogue);
        provider().queuePendingDay(QStringLiteral("2025-03-03"));
        f.commit();
        // Built again with the connection stored, as a launch builds it, so the change is recorded.
        f.model.setSync(&owner);
        if (deleted) {
            if (!f.model.deleteEntry(entry))
                return {};
        } else {
            entry->setNotes(QStringLiteral("Plan, reviewed"));
            if (!f.model.save())
                return {};
        }
        harvest.now = harvest.now.addSecs(60);
        harvest.approveEntry(remoteID);
        return entry->id();
    }

    // Whole passes against the Harvest at `base`, as a launch runs them; what each showed as its error.
    QStringList passes(const QUrl &base, const QString &token, int count)
    {
        api.setBaseURL(base);
        api.setUserAgent(QStringLiteral("Tickwell tests"));
        const QUuid profile = f.model.activeProfileID();
        if (awaitTask(HarvestConfig{profile}.setToken(token)) != 0)
            return {QStringLiteral("no token")};
        f.model.setSync(&owner);
        const auto kept = owner.current();
        auto &provider = static_cast<HarvestSyncProvider &>(*kept);
        QStringList shown;
        for (int i = 0; i < count; ++i) {
            awaitTask(provider.runSync(api, false));
            shown.append(provider.lastError().value_or(QString()));
        }
        return shown;
    }
};
