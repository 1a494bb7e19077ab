#pragma once

#include "AppModelFixture.h"
#include "AwaitTask.h"
#include "FakeKeychain.h"
#include "FixedClock.h"
#include "HarvestProviderOwner.h"
#include "TimeZoneGuard.h"
#include "model/HarvestConfig.h"
#include "model/StoredHarvestPendingDay.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredHarvestSyncState.h"
#include "prefs/AppDefaults.h"
#include "sync/harvest/HarvestSyncProvider.h"
#include "text/UuidText.h"
#include "time/AppClock.h"
#include "time/DayKey.h"

#include <QNetworkAccessManager>
#include <QTest>

// The application model on an in-memory store with a Harvest provider behind a sync model, so
// edits go through the model's real save. Berlin time, Monday 10 March 2025, 14:00. `connect`
// stores a connection in timestamps mode and a token; `linkedCatalogue` a project and a task
// linked to Harvest. Passes run by themselves only with a launch that lets them.
struct HarvestProviderScene {
    // With `storeFolder` the model's stores are files in that folder.
    explicit HarvestProviderScene(const QByteArray &zone = "Europe/Berlin",
                                  LaunchEnvironment launch = launchWithoutPasses(),
                                  const std::optional<QString> &storeFolder = std::nullopt)
        : zoneGuard(zone),
          f(AppModel::Options{std::move(launch)}, StoreCoordinator::Options{!storeFolder, storeFolder, 0})
    {
    }
    ~HarvestProviderScene() { f.model.setSync(nullptr); }
    HarvestProviderScene(const HarvestProviderScene &) = delete;
    HarvestProviderScene &operator=(const HarvestProviderScene &) = delete;

    TimeZoneGuard zoneGuard;
    FixedClock clock{at(10, 14)};
    FakeKeychain keychain;
    QNetworkAccessManager session;
    AppModelFixture f;
    HarvestAPI api{&session};
    // Builds with `api` as it is then, so a test may change it before `build`.
    HarvestProviderOwner owner{[this](SyncHost &host) { return HarvestSyncProvider::factory(api)(host); }, f.model};
    std::shared_ptr<StoredProject> project;
    std::shared_ptr<StoredTask> task;

    static QDateTime at(int day, int hour, int minute = 0)
    {
        return QDateTime(QDate(2025, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
    }
    QUuid profile() const { return f.model.activeProfileID(); }
    StoreContext &context() { return f.context(); }
    // Builds (again) the provider, as a profile activation does.
    HarvestSyncProvider &build()
    {
        f.model.setSync(&owner);
        return provider();
    }
    HarvestSyncProvider &provider() { return static_cast<HarvestSyncProvider &>(owner.provider()); }

    void setToken(const std::optional<QString> &token)
    {
        QCOMPARE(awaitTask(HarvestConfig{profile()}.setToken(token)), 0);
    }
    std::shared_ptr<StoredHarvestSyncState> storeConnection(std::optional<HarvestTimeTrackingMode> mode,
                                                            const std::optional<QString> &zone = std::nullopt)
    {
        auto state = StoredHarvestSyncState::init(profile(), 4242, QStringLiteral("Marovane Studio"), 7001,
                                                  QStringLiteral("Ada Lovelace"));
        state->setTimeTrackingMode(mode);
        state->setUserTimeZoneIdentifier(zone);
        context().insert(state);
        f.commit();
        return state;
    }
    HarvestSyncProvider &connect(std::optional<HarvestTimeTrackingMode> mode = HarvestTimeTrackingMode::timestamps,
                                 const std::optional<QString> &zone = std::nullopt)
    {
        storeConnection(mode, zone);
        setToken(QStringLiteral("hv-secret"));
        return build();
    }

    std::shared_ptr<StoredHarvestRecordLink> link(HarvestRecordKind kind, const QUuid &localID,
                                                  std::optional<qint64> remoteID, bool active = true)
    {
        auto link = StoredHarvestRecordLink::init(profile(), kind, localID, remoteID, std::nullopt, false, active);
        context().insert(link);
        return link;
    }
    void linkedCatalogue(std::optional<qint64> projectRemote = 10, std::optional<qint64> taskRemote = 20)
    {
        project = f.project(QStringLiteral("Website"));
        task = f.task(QStringLiteral("Design"), project);
        link(HarvestRecordKind::project, project->id(), projectRemote);
        link(HarvestRecordKind::task, task->id(), taskRemote);
        f.commit();
    }
    // A saved entry of the linked catalogue, linked in step with Harvest entry `remoteID` (none:
    // not linked).
    std::shared_ptr<StoredEntry> entry(const QDateTime &start, std::optional<qint64> seconds,
                                       std::optional<qint64> remoteID = 900,
                                       const std::optional<QString> &notes = QStringLiteral("First"))
    {
        auto record = seconds ? f.entry(start, *seconds, project, task) : f.running(start);
        record->setProject(project);
        record->setTask(task);
        record->setNotes(notes);
        if (remoteID)
            link(HarvestRecordKind::entry, record->id(), remoteID);
        f.commit();
        return record;
    }
    std::shared_ptr<StoredHarvestRecordLink> entryLink(const QUuid &entryID)
    {
        const auto found = context().fetch<StoredHarvestRecordLink>(FetchDescriptor(
            field("id") == StoredHarvestRecordLink::makeID(profile(), HarvestRecordKind::entry, entryID), {}, 1));
        return found.empty() ? nullptr : found.front();
    }
    QStringList pendingDays()
    {
        QStringList days;
        for (const auto &day : context().fetch<StoredHarvestPendingDay>(FetchDescriptor()))
            days << day.get()->day();
        return days;
    }
};
