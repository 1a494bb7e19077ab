#pragma once

#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TimeZoneGuard.h"
#include "editor/EntryEditorModel.h"
#include "editor/ProjectTaskPickerModel.h"
#include "model/StoredClient.h"

#include <QSignalSpy>
#include <memory>

// Berlin, Tuesday 10 March 2026 at 14:00, a model over an in-memory store with a fake provider,
// and a saved project "Acme" with the task "Build".
struct EditorScene {
    // Local wall time in Berlin, as UTC.
    static QDateTime local(int day, int hour, int minute = 0, int second = 0, int month = 3)
    {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), Qt::LocalTime).toUTC();
    }
    static QDate date(int day, int month = 3) { return QDate(2026, month, day); }

    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock{local(10, 14)};
    AppModelFixture f;
    std::shared_ptr<StoredProject> project = f.project(QStringLiteral("Acme"));
    std::shared_ptr<StoredTask> task = f.task(QStringLiteral("Build"), project);

    EditorScene() { save(); }

    AppModel &model() { return f.model; }
    FakeSyncProvider &provider() { return f.provider(); }

    // Commits what the test inserted and lets the caches read it.
    void save()
    {
        f.commit();
        f.model.reloadFromStore();
    }

    std::shared_ptr<StoredClient> client(const QString &name)
    {
        auto record = StoredClient::init(name, std::nullopt, QUuid::createUuid());
        f.context().insert(record);
        return record;
    }
    std::shared_ptr<StoredProject> clientProject(const QString &name, const std::shared_ptr<StoredClient> &owner)
    {
        auto record = f.project(name);
        record->setClient(owner);
        return record;
    }

    std::unique_ptr<EntryEditorModel>
    editor(const EditTarget &target,
           EntryEditorModel::Presentation presentation = EntryEditorModel::Presentation::sheet,
           std::function<void()> onSave = {}, std::function<void()> onDiscard = {})
    {
        return std::make_unique<EntryEditorModel>(f.model, target, presentation, std::move(onSave),
                                                  std::move(onDiscard));
    }
    // A new entry on `day` with Acme / Build chosen and the two texts typed.
    std::unique_ptr<EntryEditorModel> typed(QDate day, const QString &start, const QString &end)
    {
        auto editor = this->editor(EditTarget::newEntry());
        editor->setDay(day);
        editor->setProjectId(project->id());
        editor->setTaskId(task->id());
        editor->setStartText(start);
        editor->setEndText(end);
        return editor;
    }

    std::vector<std::shared_ptr<StoredEntry>> entries() { return f.context().fetch<StoredEntry>(); }
    SyncRecordReference referenceOf(const Record &record) const { return *SyncRecordReference::of(record); }
};
