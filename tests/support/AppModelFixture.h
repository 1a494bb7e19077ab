#pragma once

#include "EphemeralDefaults.h"
#include "FakeSyncProvider.h"
#include "RecordingSampleData.h"
#include "RecordingServices.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/store/StoreContext.h"
#include "prefs/Preferences.h"
#include "time/DayKey.h"

#include <QDateTime>
#include <QUuid>
#include <functional>
#include <memory>

// A model on an in-memory store (or the store options given) with empty preferences, recording
// services and generated data, and a fake sync provider. Fix the clock (FixedClock) before building one.
struct AppModelFixture {
    explicit AppModelFixture(AppModel::Options options = {LaunchEnvironment{}},
                             StoreCoordinator::Options store = {true, std::nullopt, 0})
        : AppModelFixture([store] { return std::make_unique<StoreCoordinator>(store); }, std::move(options))
    {
    }
    // `makeStore` runs once the fixture's settings suites are in place. The model's own start-up
    // steps then run on the store (its registry and caches), and the services and the sync model bind.
    AppModelFixture(const std::function<std::unique_ptr<StoreCoordinator>()> &makeStore, AppModel::Options options)
        : model(makeStore(), prefs, std::move(options))
    {
        model.copyRegistry();
        model.reloadCaches();
        AppModelServices bound = services.all();
        bound.sampleData = &sampleData;
        model.setServices(bound);
        model.setSync(&sync);
    }

    StoreContext &context() { return model.store().context(); }
    FakeSyncProvider &provider() { return sync.fake; }

    std::shared_ptr<StoredProject> project(const QString &name, bool active = true)
    {
        auto record = StoredProject::init(QUuid::createUuid(), name, std::nullopt, nullptr, active, std::nullopt);
        context().insert(record);
        return record;
    }
    std::shared_ptr<StoredTask> task(const QString &name, const std::shared_ptr<StoredProject> &owner)
    {
        auto record = StoredTask::init(QUuid::createUuid(), name, owner);
        context().insert(record);
        return record;
    }
    std::shared_ptr<StoredEntry> entry(const QDateTime &start, qint64 seconds,
                                       const std::shared_ptr<StoredProject> &owner = nullptr,
                                       const std::shared_ptr<StoredTask> &task = nullptr)
    {
        auto record = StoredEntry::init(QUuid::createUuid(), dayKey(start), start, start.addSecs(seconds));
        record->setProject(owner);
        record->setTask(task);
        context().insert(record);
        return record;
    }
    std::shared_ptr<StoredEntry> running(const QDateTime &start)
    {
        auto record = StoredEntry::initRunning(QUuid::createUuid(), dayKey(start), start);
        context().insert(record);
        return record;
    }
    // Saves straight through the context, bypassing the model.
    void commit() { context().save(); }

    EphemeralDefaults defaults;
    Preferences prefs{LaunchEnvironment{}};
    RecordingServices services;
    RecordingSampleData sampleData;
    FakeSyncProviderOwner sync;
    AppModel model;
};
