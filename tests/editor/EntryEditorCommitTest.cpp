/*
 * Runs the entry editor's commit, stop, delete, discard and cancel against a real store and checks
 * both what was stored and what the form still holds. A typical test saves its records, opens an
 * editor on a target, edits fields, acts, and reads the store back. Refusals are checked from
 * three sides: the action returns false, refusalText gives the reason, and the typed values
 * survive for another try. EditorProbe counts close requests and callbacks apart from each other,
 * because not every way of closing is a save.
 */
#include "EditorScene.h"
#include "TestRegistry.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"
#include "prefs/Preferences.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// The editor's close requests and its save callback, counted.
struct EditorProbe {
    int saves = 0;
    int discards = 0;
    // Null until watch is called, so a test must watch its editor before it reads the count.
    std::unique_ptr<QSignalSpy> closes;

    void watch(EntryEditorModel &editor)
    {
        closes = std::make_unique<QSignalSpy>(&editor, &EntryEditorModel::closeRequested);
    }
    // The returned callback points back to this probe. Declare the probe before the editor, so
    // that it is destroyed after it.
    std::function<void()> onSave()
    {
        return [this] { ++saves; };
    }
    std::function<void()> onDiscard()
    {
        return [this] { ++discards; };
    }
};

// Fields a refusal must leave exactly as typed.
struct TypedForm {
    std::optional<QUuid> projectId;
    std::optional<QUuid> taskId;
    QString notes;
    QDate day;
    QString start;
    QString end;
    bool fromHome;
    // Compares all fields, so a field added to the struct joins the comparison by itself, but it
    // must also be filled in by of.
    bool operator==(const TypedForm &) const = default;

    static TypedForm of(const EntryEditorModel &editor)
    {
        // Filled by position, so the order must match the fields above. Start and end are both
        // QString, and swapping them would still compile.
        return {editor.projectId(), editor.taskId(),  editor.notes(),   editor.day(),
                editor.startText(), editor.endText(), editor.fromHome()};
    }
};

} // namespace

// What the editor's actions store, when it asks to close, and what a refusal keeps.
class EntryEditorCommitTest : public QObject
{
    Q_OBJECT

private slots:
    void newTimerStartsAtTheTypedTime()
    {
        EditorScene s;
        EditorProbe probe;
        auto editor = s.editor(EditTarget::newEntry(), EntryEditorModel::Presentation::sheet, probe.onSave());
        probe.watch(*editor);
        editor->setProjectId(s.project->id());
        editor->setTaskId(s.task->id());
        // A start without an end makes commit create a running timer that begins at the typed
        // time.
        editor->setStartText(QStringLiteral("09:00"));
        // Notes of nothing but white space are stored as no notes at all, not as an empty or blank
        // string.
        editor->setNotes(QStringLiteral(" \n\t "));

        QVERIFY(editor->commit());
        QCOMPARE(probe.saves, 1);
        QCOMPARE(probe.closes->count(), 1);
        const auto entries = s.entries();
        QCOMPARE(entries.size(), size_t(1));
        QVERIFY(entries.front()->isRunning());
        QCOMPARE(entries.front()->startedAt(), EditorScene::local(10, 9));
        QCOMPARE(entries.front()->spentDate(), QStringLiteral("2026-03-10"));
        QVERIFY(!entries.front()->notes());
        QCOMPARE(entries.front()->task(), s.task);
    }

    // With tracking on, the form decides. With tracking off, an existing entry keeps its stored
    // flag and a new one gets false. Stored and form differ in every row, so the result shows
    // which of the two was used.
    void workFromHomeRules_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("tracking");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("form");
        QTest::addColumn<bool>("expected");
        QTest::newRow("existing, tracking on: the form") << true << true << true << false << false;
        QTest::newRow("existing, tracking off: as stored") << true << false << true << false << true;
        QTest::newRow("existing, tracking off, stored off") << true << false << false << true << false;
        QTest::newRow("new, tracking on") << false << true << false << true << true;
        QTest::newRow("new, tracking off: never") << false << false << false << true << false;
    }
    void workFromHomeRules()
    {
        QFETCH(bool, existing);
        QFETCH(bool, tracking);
        QFETCH(bool, stored);
        QFETCH(bool, form);
        QFETCH(bool, expected);

        EditorScene s;
        s.f.prefs.setWfhTrackingEnabled(tracking);
        std::shared_ptr<StoredEntry> entry;
        if (existing) {
            entry = s.f.entry(EditorScene::local(10, 9), 3600, s.project, s.task);
            entry->setFromHome(stored);
            s.save();
        }
        auto editor = existing ? s.editor(EditTarget::existing(entry)) : s.typed(EditorScene::date(10), "9", "10");
        editor->setFromHome(form);
        // Marks the record, so that the same fetch finds it whether it was edited or newly
        // created.
        editor->setNotes(QStringLiteral("saved"));
        QVERIFY(editor->commit());
        const auto saved = s.f.context().fetch<StoredEntry>(FetchDescriptor(field("notes") == QStringLiteral("saved")));
        QCOMPARE(saved.size(), size_t(1));
        QCOMPARE(saved.front()->fromHome(), expected);
    }

    // The rows are entries whose stored times cannot be rebuilt from the day and the hour and
    // minute texts in the form. Saving a change of the notes must therefore leave the times alone
    // instead of composing them again.
    void untouchedTimesStayAsStored_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("start with seconds") << "seconds";
        QTest::newRow("duration only") << "duration";
        QTest::newRow("25 hours") << "long";
        QTest::newRow("day key apart from the start") << "apart";
        QTest::newRow("after a time-zone change") << "zone";
    }
    void untouchedTimesStayAsStored()
    {
        QFETCH(QString, kind);
        EditorScene s;
        std::shared_ptr<StoredEntry> entry;
        // The 40 seconds matter: the form shows 09:00, and a start composed from that text would
        // lose them.
        const QDateTime start = EditorScene::local(9, 9, 0, 40);
        // What composing again would break: a duration-only entry has no start to show; 25 hours
        // from 09:00 end at 10:00 and would read as one hour; "apart" is booked on the 8th but
        // starts on the 9th; 3617 s would shrink to 3600 s between the texts 09:00 and 10:00.
        if (kind == u"duration")
            entry = StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2026-03-09"), 5400);
        else if (kind == u"long")
            entry =
                StoredEntry::init(QUuid::createUuid(), QStringLiteral("2026-03-09"), start, start.addSecs(25 * 3600));
        else if (kind == u"apart")
            entry = StoredEntry::init(QUuid::createUuid(), QStringLiteral("2026-03-08"), start, start.addSecs(3600));
        else
            entry = StoredEntry::init(QUuid::createUuid(), QStringLiteral("2026-03-09"), start, start.addSecs(3617));
        entry->setProject(s.project);
        entry->setTask(s.task);
        s.f.context().insert(entry);
        s.save();
        // Taken before the zone changes and before the editor opens, so it holds the values as
        // they were recorded.
        const auto before = std::tuple(entry->spentDate(), entry->startedAt(), entry->durationSeconds());

        // Empty except in the "zone" row. There the entry is recorded in one zone and the editor
        // opens in another, so its texts differ from those of the recording while the instants
        // must not move.
        std::optional<TimeZoneGuard> elsewhere;
        if (kind == u"zone")
            elsewhere.emplace("America/New_York");
        auto editor = s.editor(EditTarget::existing(entry));
        if (kind == u"long")
            QCOMPARE(editor->durationText(), std::optional(QStringLiteral("25:00")));
        editor->setNotes(QStringLiteral("only the notes"));
        QVERIFY(editor->canSave());
        QVERIFY(editor->commit());

        QCOMPARE(entry->notes(), std::optional(QStringLiteral("only the notes")));
        QCOMPARE(std::tuple(entry->spentDate(), entry->startedAt(), entry->durationSeconds()), before);
        // The commit has also written the change; nothing is left waiting in the context.
        QVERIFY(!s.f.context().hasChanges());
    }

    void changedTextComposesTheTimes_data()
    {
        // The start values in the rows are computed while this function runs, so the zone has to
        // be in place here already.
        TimeZoneGuard zone("Europe/Berlin");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<qint64>("duration");
        // The start is cut to 09:00, and up to 11:30 that makes 2.5 hours, or 9000 s. The next row
        // runs from 03:35 to 05:00, which is 85 minutes or 5100 s.
        QTest::newRow("start on its day") << EditorScene::local(9, 9, 0, 40) << "11:30" << qint64(9000);
        // Recorded in New York at 22:35 on the 9th: the next day in Berlin.
        QTest::newRow("start on the next local day") << EditorScene::local(10, 3, 35) << "05:00" << qint64(5100);
    }
    void changedTextComposesTheTimes()
    {
        QFETCH(QDateTime, start);
        QFETCH(QString, end);
        QFETCH(qint64, duration);
        EditorScene s;
        auto entry = s.f.entry(start, 3617, s.project, s.task);
        // Books the entry on the 9th in both rows. In the second one the start lies on the 10th,
        // so the typed end has to be placed on the day of the start; 05:00 on the booked day would
        // lie before it.
        entry->setSpentDate(QStringLiteral("2026-03-09"));
        s.save();
        auto editor = s.editor(EditTarget::existing(entry));
        // Only the end is typed. That is enough to have the times composed again, though the start
        // was never touched.
        editor->setEndText(end);
        QVERIFY(editor->commit());
        // The untouched start keeps its instant, to the minute.
        QCOMPARE(entry->startedAt(), start.addSecs(-start.time().second()));
        QCOMPARE(entry->durationSeconds(), std::optional(duration));
        // The booked day survives the change, even where the start falls on the next local day.
        QCOMPARE(entry->spentDate(), QStringLiteral("2026-03-09"));
    }

    void stopThenSaveKeepsTheStopInstant()
    {
        EditorScene s;
        auto timer = s.f.running(EditorScene::local(10, 12));
        timer->setProject(s.project);
        timer->setTask(s.task);
        s.save();
        // Set before the stop and with 30 odd seconds, so that the stored stop can be told from
        // its minute text.
        s.clock.set(EditorScene::local(10, 14, 0, 30));

        EditorProbe probe;
        auto editor = s.editor(EditTarget::existing(timer), EntryEditorModel::Presentation::timelinePopover);
        probe.watch(*editor);
        QVERIFY(editor->stopTimer());
        QCOMPARE(editor->endText(), QStringLiteral("14:00"));
        QVERIFY(!editor->showsStopTimerButton());
        // Stopping fills in the end but leaves the editor open for further changes; only the later
        // commit finishes it.
        QCOMPARE(probe.closes->count(), 0);

        editor->setNotes(QStringLiteral("stopped"));
        QVERIFY(editor->commit());
        // The untouched end text says 14:00, yet 7230 s are stored: from 12:00 to 14:00:30.
        // Composing the end from the text would lose the 30 seconds.
        QCOMPARE(timer->durationSeconds(), std::optional<qint64>(2 * 3600 + 30));
        QCOMPARE(timer->notes(), std::optional(QStringLiteral("stopped")));
    }

    void vanishedChoicesStoreNothing_data()
    {
        QTest::addColumn<bool>("projectGone");
        QTest::newRow("project deleted") << true;
        QTest::newRow("task moved to another project") << false;
    }
    void vanishedChoicesStoreNothing()
    {
        QFETCH(bool, projectGone);
        EditorScene s;
        EditorProbe probe;
        auto editor = s.typed(EditorScene::date(10), QStringLiteral("9"), QStringLiteral("10"));
        probe.watch(*editor);
        if (projectGone) {
            // The records change directly in the context while the editor holds their ids, so
            // commit has to look the choices up again instead of relying on what was valid when
            // they were made.
            s.f.context().deleteRecord(s.project);
        } else {
            auto other = s.f.project(QStringLiteral("Other"));
            // The project still exists here, but the chosen task no longer belongs to it.
            s.task->setProject(other);
        }
        s.save();

        QVERIFY(!editor->commit());
        QVERIFY(s.entries().empty());
        QCOMPARE(probe.closes->count(), 0);
        QVERIFY(!editor->taskId());
        // Only the choice that no longer holds is cleared. A missing project takes its task with
        // it, while a moved task leaves the project selected.
        QCOMPARE(editor->projectId().has_value(), !projectGone);
        QCOMPARE(editor->refusalText(), localizedText(projectGone ? QStringLiteral("entry.editor.project_missing")
                                                                  : QStringLiteral("entry.editor.task_missing")));
        // The text stays "9" as typed and is not turned into "09:00".
        QCOMPARE(editor->startText(), QStringLiteral("9"));
    }

    void refusalKeepsTheFormAndTakesOverTheAlert_data()
    {
        // The rows cover two paths of refusal. A reason the editor can name itself is compared in
        // full, while a failed write is reported through the model's message, of which only the
        // part in the last column is checked.
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("text"); // empty: the model's pending message
        QTest::addColumn<QString>("reason"); // what that message says
        QTest::newRow("running timer locked")
            << "locked timer" << localizedText(QStringLiteral("entry.refusal.running_locked")) << QString();
        QTest::newRow("save failed") << "save failed" << QString() << "disk full";
        QTest::newRow("store file read-only")
            << "read-only" << QString() << localizedText(QStringLiteral("store.error.in_use.read_only"));
    }
    void refusalKeepsTheFormAndTakesOverTheAlert()
    {
        QFETCH(QString, cause);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        EditorScene s;
        QSqlDatabase database = s.model().store().container().database();
        if (cause == u"locked timer") {
            // The form below has a start and no end, so its commit would start a new timer while
            // this locked one is running.
            auto timer = s.f.running(EditorScene::local(10, 12));
            s.save();
            s.provider().notEditable = {s.referenceOf(*timer)};
        } else if (cause == u"read-only") {
            // The engine itself refuses the write, as for a file made read-only under the application.
            QVERIFY(QSqlQuery(database).exec(QStringLiteral("PRAGMA query_only=ON")));
        } else {
            s.model().commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };
        }
        EditorProbe probe;
        auto editor = s.editor(EditTarget::newEntry(), EntryEditorModel::Presentation::sheet, probe.onSave());
        probe.watch(*editor);
        editor->setProjectId(s.project->id());
        editor->setTaskId(s.task->id());
        editor->setNotes(QStringLiteral("keep me"));
        editor->setStartText(QStringLiteral("13:00"));
        editor->setFromHome(true);
        const TypedForm typed = TypedForm::of(*editor);
        // Created after the set-up, so it counts only the changes that commit causes.
        QSignalSpy pending(&s.model(), &AppModel::pendingChanged);

        QVERIFY(editor->canSave());
        QVERIFY(!editor->commit());
        QCOMPARE(TypedForm::of(*editor), typed);
        QCOMPARE(probe.saves, 0);
        QCOMPARE(probe.closes->count(), 0);
        QVERIFY(editor->refusalText().has_value());
        if (!text.isEmpty())
            QCOMPARE(*editor->refusalText(), text);
        else
            QVERIFY2(editor->refusalText()->contains(reason), qPrintable(*editor->refusalText()));
        // No alert repeats what the editor shows.
        QVERIFY(!s.model().pending().errorMessage);
        // With a failed write the model's message is set and then taken away again by the editor,
        // which makes two changes. The locked timer is refused without touching the pending state.
        QCOMPARE(pending.count(), text.isEmpty() ? 2 : 0);
        // The refused entry must not linger in the context, where a later save could store it
        // after all.
        QCOMPARE(s.f.context().fetchCount<StoredEntry>(FetchDescriptor(field("notes") == QStringLiteral("keep me"))),
                 0);

        // The next change of the form clears the reason.
        editor->setNotes(QStringLiteral("changed"));
        QVERIFY(!editor->refusalText());

        // Once the store takes writes again, the same form saves what was typed.
        if (text.isEmpty()) {
            s.model().commitPersistOverride = nullptr;
            QVERIFY(QSqlQuery(database).exec(QStringLiteral("PRAGMA query_only=OFF")));
            QVERIFY(editor->commit());
            QCOMPARE(probe.saves, 1);
            // Exactly one record: the retry stores the entry without bringing back a copy from the
            // failed attempt.
            QCOMPARE(
                s.f.context().fetchCount<StoredEntry>(FetchDescriptor(field("notes") == QStringLiteral("changed"))), 1);
        }
    }

    void deletedBehindTheEditorsBack()
    {
        EditorScene s;
        auto entry = s.f.entry(EditorScene::local(10, 9), 3600, s.project, s.task);
        s.save();
        EditorProbe probe;
        auto editor = s.editor(EditTarget::existing(entry), EntryEditorModel::Presentation::timelinePopover);
        probe.watch(*editor);
        editor->setNotes(QStringLiteral("typed meanwhile"));
        // Deletes through the model while the editor is open; the editor only learns of it at the
        // next commit.
        QVERIFY(s.model().deleteEntry(entry).succeeded());

        // The first commit refuses and turns the form into one for a new entry: Delete goes away
        // and the main action becomes Create. Saving again is thus a deliberate second step, and
        // the deleted entry does not come back unasked.
        QVERIFY(!editor->commit());
        QCOMPARE(editor->refusalText(), localizedText(QStringLiteral("entry.editor.entry_deleted")));
        QVERIFY(s.entries().empty());
        QCOMPARE(probe.closes->count(), 0);
        QCOMPARE(editor->notes(), QStringLiteral("typed meanwhile"));
        QVERIFY(!editor->showsDeleteButton());
        QCOMPARE(editor->primaryActionTitle(), localizedText(QStringLiteral("entry.action.create")));

        QVERIFY(editor->commit());
        const auto entries = s.entries();
        QCOMPARE(entries.size(), size_t(1));
        // A new record with an id of its own. The local pointer keeps the deleted entry's object
        // alive for this comparison.
        QVERIFY(entries.front()->id() != entry->id());
        QCOMPARE(entries.front()->notes(), std::optional(QStringLiteral("typed meanwhile")));
        // The times were never typed, yet they carry over from the deleted entry, so the new
        // record runs from 9 for 3600 s as before.
        QCOMPARE(entries.front()->startedAt(), EditorScene::local(10, 9));
        QCOMPARE(entries.front()->durationSeconds(), std::optional<qint64>(3600));
        QCOMPARE(probe.closes->count(), 1);
    }

    void stopAndDeleteRefuseADeletedEntry_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("stop") << true;
        QTest::newRow("delete") << false;
    }
    void stopAndDeleteRefuseADeletedEntry()
    {
        QFETCH(bool, stop);
        EditorScene s;
        auto timer = s.f.running(EditorScene::local(10, 12));
        s.save();
        auto editor = s.editor(EditTarget::existing(timer), EntryEditorModel::Presentation::timelinePopover);
        // Removed in the context and not through the editor, so the editor still takes the timer
        // for a running one until the action looks it up.
        s.f.context().deleteRecord(timer);
        s.save();

        // Each row runs one of the two actions, and both must return false with the same reason.
        QVERIFY(stop ? !editor->stopTimer() : !editor->performDelete());
        QCOMPARE(editor->refusalText(), localizedText(QStringLiteral("entry.editor.entry_deleted")));
        QVERIFY(!editor->showsStopTimerButton());
        QVERIFY(s.entries().empty());
    }

    void deleteAsksFirstAndClosesWithoutSaveCallback()
    {
        EditorScene s;
        auto entry = s.f.entry(EditorScene::local(10, 9), 3600, s.project);
        s.save();
        EditorProbe probe;
        auto editor = s.editor(EditTarget::existing(entry), EntryEditorModel::Presentation::sheet, probe.onSave());
        probe.watch(*editor);
        QCOMPARE(editor->deleteConfirmationMessage(),
                 localizedText(QStringLiteral("entry.delete.message"), {QStringLiteral("Acme")}));

        // Only opens the question. The entry is still there after cancelDelete; performDelete is
        // the step that removes it.
        editor->requestDelete();
        QVERIFY(editor->isConfirmingDelete());
        editor->cancelDelete();
        QVERIFY(!editor->isConfirmingDelete());
        QCOMPARE(s.entries().size(), size_t(1));

        editor->requestDelete();
        QVERIFY(editor->performDelete());
        QVERIFY(s.entries().empty());
        // The save callback stands for a stored form, so a delete closes the editor without
        // calling it.
        QCOMPARE(probe.saves, 0);
        QCOMPARE(probe.closes->count(), 1);
    }

    void lockedEntryChangesNothing()
    {
        EditorScene s;
        auto timer = s.f.running(EditorScene::local(10, 12));
        s.save();
        // The lock is in place before the editor opens, so the disabled buttons can be checked
        // without an action first.
        s.provider().notEditable = {s.referenceOf(*timer)};
        auto editor = s.editor(EditTarget::existing(timer), EntryEditorModel::Presentation::timelinePopover);
        QVERIFY(!editor->isDeleteEnabled());
        QVERIFY(!editor->isStopTimerEnabled());
        // A locked entry does not even get the question, while a stop goes through to a refusal
        // with a reason. Both must hold without the buttons, since the methods can be called
        // directly.
        editor->requestDelete();
        QVERIFY(!editor->isConfirmingDelete());
        QVERIFY(!editor->stopTimer());
        QVERIFY(timer->isRunning());
        QCOMPARE(editor->refusalText(), localizedText(QStringLiteral("entry.refusal.locked")));
        // The refused stop must not leave an end time in the form, where the next save could take
        // it over.
        QVERIFY(editor->endText().isEmpty());
    }

    void timeMendsRefuseAtCommit_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("end before now without a start") << ""
                                                        << "13:00";
        QTest::newRow("timer from the future") << "15:00"
                                               << "";
    }
    void timeMendsRefuseAtCommit()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        EditorScene s;
        auto editor = s.typed(EditorScene::date(10), start, end);
        QVERIFY(!editor->canSave());
        // Each row leaves one of the two texts empty. The echo checked is that of the typed one:
        // the end when the start is empty, otherwise the start.
        QVERIFY(!(start.isEmpty() ? editor->endEcho() : editor->startEcho()).recognized);
        // Commit checks the times itself and does not depend on the caller having asked canSave.
        QVERIFY(!editor->commit());
        QVERIFY(s.entries().empty());
    }

    // An entry without a task, as quick entry saves one on a project without tasks: a change of
    // its notes is saved; where a task is needed, the editor says so instead of a silent Save.
    void aTaskIsNeededOnlyWhereThereIsOne_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("projectHasTasks");
        QTest::addColumn<bool>("providerWantsTasks");
        QTest::addColumn<QString>("refusalKey"); // empty: saved

        QTest::newRow("project without tasks") << true << false << false << "";
        QTest::newRow("new entry, project without tasks") << false << false << false << "";
        QTest::newRow("project with a task to choose") << true << true << false << "entry.refusal.choose_task";
        QTest::newRow("new entry, project with a task to choose")
            << false << true << false << "entry.refusal.choose_task";
        QTest::newRow("profile that needs a task for every entry")
            << true << false << true << "entry.refusal.task_required";
    }
    void aTaskIsNeededOnlyWhereThereIsOne()
    {
        QFETCH(bool, existing);
        QFETCH(bool, projectHasTasks);
        QFETCH(bool, providerWantsTasks);
        QFETCH(QString, refusalKey);
        EditorScene s;
        // A project of its own, because the number of its tasks has to be under the control of the
        // row.
        const auto globex = s.f.project(QStringLiteral("Globex"));
        if (projectHasTasks)
            s.f.task(QStringLiteral("Support"), globex);
        std::shared_ptr<StoredEntry> entry;
        if (existing)
            entry = s.f.entry(EditorScene::local(10, 9), 3600, globex);
        s.save();
        s.provider().capabilitiesValue.requiresTaskForTimeEntries = providerWantsTasks;

        auto editor = s.editor(existing ? EditTarget::existing(entry) : EditTarget::newEntry());
        if (!existing) {
            editor->setProjectId(globex->id());
            editor->setStartText(QStringLiteral("9"));
            editor->setEndText(QStringLiteral("10"));
        }
        editor->setNotes(QStringLiteral("call with the client"));

        if (!refusalKey.isEmpty()) {
            QVERIFY(!editor->canSave());
            // This reason is there before any commit, so the user can learn why saving is not
            // possible without trying it.
            QCOMPARE(editor->saveRefusalText(), std::optional(localizedText(refusalKey)));
            QVERIFY(!editor->commit());
            QCOMPARE(editor->notes(), QStringLiteral("call with the client"));
            // An existing entry shows by its missing notes that nothing was written; for a new one
            // the store must still be empty.
            if (entry)
                QVERIFY(!entry->notes());
            else
                QVERIFY(s.entries().empty());
            return;
        }
        QVERIFY(editor->canSave());
        QVERIFY(!editor->saveRefusalText());
        QVERIFY(editor->commit());
        const auto entries = s.entries();
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries.front()->notes(), std::optional(QStringLiteral("call with the client")));
        QCOMPARE(entries.front()->project(), globex);
        QVERIFY(!entries.front()->task());
        QCOMPARE(entries.front()->startedAt(), EditorScene::local(10, 9));
        // Holds for both kinds of row: the existing entry runs 3600 s from 9, and the new one was
        // typed as 9 to 10.
        QCOMPARE(entries.front()->endedAt(), EditorScene::local(10, 10));
    }

    void closings()
    {
        EditorScene s;
        EditorProbe probe;
        auto editor = s.editor(EditTarget::prefilled(EditorScene::local(10, 9), EditorScene::local(10, 10)),
                               EntryEditorModel::Presentation::timelinePopover, probe.onSave(), probe.onDiscard());
        probe.watch(*editor);
        editor->discard();
        QCOMPARE(probe.discards, 1);
        // Counts are running totals: discard calls its callback and asks to close, cancel asks
        // once more, so the sum is two. Neither of them stores the prefilled span.
        editor->cancel();
        QCOMPARE(probe.closes->count(), 2);
        QCOMPARE(probe.saves, 0);
        QVERIFY(s.entries().empty());

        // Another profile's store: the editor goes.
        s.model().setStoreGeneration(s.model().storeGeneration() + 1);
        QCOMPARE(probe.closes->count(), 3);
    }
};

TICKWELL_TEST(EntryEditorCommitTest)
#include "EntryEditorCommitTest.moc"
