/*
 * Builds a fixed world for quick-entry tests and reads back what the panel stored. A test makes
 * its records with the helpers, calls `commit` so the model's caches hold them, then calls `open`
 * and works the panel. `saved` then compares the store with the ids noted at opening.
 */
#pragma once

#include "AppModelFixture.h"
#include "FixedClock.h"
#include "RecordingQuickEntryHost.h"
#include "TimeZoneGuard.h"
#include "core/WorkFromHomeReading.h"
#include "model/StoredClient.h"
#include "model/StoredFavorite.h"
#include "quickentry/QuickEntryModel.h"

#include <QDateTime>
#include <memory>

// Local wall time in March 2026 (Berlin in the scene): the 10th is a Tuesday.
inline QDateTime berlin(int day, int hour, int minute = 0)
{
    // Needs the Berlin zone in force when called. In the scene `berlin(10, 10, 17)` is 09:17 UTC,
    // while from the 29th, in summer time, `berlin(30, 10)` is 08:00 UTC.
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
}

struct SettableWorkFromHome final : WorkFromHomeReading {
    bool atHome = false;
    bool isWorkingFromHome() const override { return atHome; }
};

// A model on an in-memory store at 10:17 on Tuesday 10 March 2026 in Berlin with today selected, a
// recording shell and a quick-entry panel made by `open`. Records made with the helpers are saved
// and cached by `commit`.
struct QuickEntryScene {
    // Stands first because members are initialised in order of declaration, and the clock's local
    // time below is converted with the zone then in force.
    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock{berlin(10, 10, 17)};
    AppModelFixture f;
    SettableWorkFromHome home;
    RecordingQuickEntryHost host;
    // Declared after the model and the host it is built on, so it is destroyed before them.
    std::unique_ptr<QuickEntryModel> panel;

    QuickEntryScene()
    {
        // The fixture's services stay as they are except for work from home, which the test
        // switches through `home.atHome`.
        AppModelServices services = f.services.all();
        services.workFromHome = &home;
        f.model.setServices(services);
    }

    std::shared_ptr<StoredClient> client(const QString &name)
    {
        auto record = StoredClient::init(name, std::nullopt, QUuid::createUuid());
        f.context().insert(record);
        return record;
    }
    std::shared_ptr<StoredProject> project(const QString &name, const std::optional<QString> &code = std::nullopt,
                                           const std::shared_ptr<StoredClient> &owner = nullptr,
                                           const std::optional<QString> &colorHex = std::nullopt)
    {
        auto record = StoredProject::init(QUuid::createUuid(), name, code, owner, true, colorHex);
        f.context().insert(record);
        return record;
    }
    std::shared_ptr<StoredTask> task(const QString &name, const std::shared_ptr<StoredProject> &owner)
    {
        return f.task(name, owner);
    }
    std::shared_ptr<StoredFavorite> favorite(const std::shared_ptr<StoredTask> &task, const QDateTime &createdAt)
    {
        auto record = StoredFavorite::init(QUuid::createUuid(), task);
        record->setCreatedAt(createdAt);
        f.context().insert(record);
        return record;
    }
    std::shared_ptr<StoredEntry> entry(const std::shared_ptr<StoredProject> &owner,
                                       const std::shared_ptr<StoredTask> &task, const QDateTime &start)
    {
        return f.entry(start, 1800, owner, task);
    }
    std::shared_ptr<StoredEntry> running(const std::shared_ptr<StoredProject> &owner,
                                         const std::shared_ptr<StoredTask> &task, const QDateTime &start)
    {
        auto record = f.running(start);
        record->setProject(owner);
        record->setTask(task);
        return record;
    }
    // Saves first and reloads the caches afterwards. Records added later need another call.
    void commit()
    {
        f.commit();
        f.model.caches().reloadProjects();
        f.model.caches().reloadFavorites();
        f.model.caches().loadRunning();
    }

    QuickEntryModel &open(const QString &initialText = {}, const std::optional<TaskRestartDraft> &draft = {})
    {
        // The ids are noted before the panel exists, so an entry made during its set-up counts as
        // saved too. Opening again replaces the panel, which leaves an earlier returned reference
        // dangling, and starts the count anew.
        entriesBefore.clear();
        for (const auto &record : entries())
            entriesBefore.insert(record->id());
        panel = std::make_unique<QuickEntryModel>(f.model, host, initialText, draft);
        panel->setUp();
        return *panel;
    }
    // Noon keeps the moment on the 9th both in Berlin and in UTC, where it is 11:00.
    void selectYesterday() { f.model.selectDay(berlin(9, 12)); }

    std::vector<std::shared_ptr<StoredEntry>> entries() { return f.context().fetch<StoredEntry>(FetchDescriptor()); }
    // The entries made since the panel opened.
    std::vector<std::shared_ptr<StoredEntry>> saved()
    {
        std::vector<std::shared_ptr<StoredEntry>> result;
        for (auto &record : entries()) {
            // Entries are told apart by id alone, so one that existed before and was only edited
            // is not among them.
            if (!entriesBefore.contains(record->id()))
                result.push_back(record);
        }
        return result;
    }

    QSet<QUuid> entriesBefore;
};
