/*
 * Checks what the editor holds when it opens on an existing, prefilled, restarted or new entry,
 * and which buttons it then offers. The form is filled in two steps: building the editor takes
 * over what the target carries, and prefillOnAppear adds the selected day, the last used project
 * and task and the place of work where the target leaves them open. The second step must not
 * overwrite existing entries or choices made since, so its sources are set to values that would
 * show up if it did. The order is therefore records and model state first, then the editor, then
 * its appearance.
 */
#include "EditorScene.h"
#include "TestRegistry.h"
#include "core/WorkFromHomeReading.h"
#include "platform/LocalizedText.h"

#include <QTest>

namespace {

// Answers with whatever the test puts in atHome. The services get its address, so it has to be
// alive whenever prefillOnAppear may read it.
struct FixedWorkFromHome final : WorkFromHomeReading {
    bool atHome = true;
    bool isWorkingFromHome() const override { return atHome; }
};

} // namespace

// How each target fills the form, and the one fill when the editor appears.
class EntryEditorFillTest : public QObject
{
    Q_OBJECT

private slots:
    void existingTimeTexts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("dayKey");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        // An entry with only a duration has no clock times, so the form starts it at 09:00; 5400 s
        // later gives 10:30.
        QTest::newRow("duration only") << "duration"
                                       << "2026-03-05" << EditorScene::date(5) << "09:00"
                                       << "10:30";
        QTest::newRow("running") << "running"
                                 << "2026-03-10" << EditorScene::date(10) << "12:15"
                                 << "";
        QTest::newRow("closed") << "closed"
                                << "2026-03-10" << EditorScene::date(10) << "12:15"
                                << "13:45";
        // This key cannot be read as a date, so the day comes from the start instead and the entry
        // can still be opened.
        QTest::newRow("unreadable day key") << "closed"
                                            << "10.3.2026" << EditorScene::date(10) << "12:15"
                                            << "13:45";
    }
    void existingTimeTexts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, dayKey);
        QFETCH(QDate, day);
        QFETCH(QString, start);
        QFETCH(QString, end);

        EditorScene s;
        std::shared_ptr<StoredEntry> entry;
        // The closed entry runs from 12:15:40 to 13:45:10. Seconds are cut and not rounded in the
        // texts, or the start would read 12:16.
        if (kind == u"duration")
            entry = StoredEntry::initDuration(QUuid::createUuid(), dayKey, 5400);
        else if (kind == u"running")
            entry = StoredEntry::initRunning(QUuid::createUuid(), dayKey, EditorScene::local(10, 12, 15));
        else
            entry = StoredEntry::init(QUuid::createUuid(), dayKey, EditorScene::local(10, 12, 15, 40),
                                      EditorScene::local(10, 13, 45, 10));
        s.f.context().insert(entry);
        s.save();

        auto editor = s.editor(EditTarget::existing(entry));
        QCOMPARE(editor->day(), day);
        QCOMPARE(editor->startText(), start);
        QCOMPARE(editor->endText(), end);
        // An existing entry counts as filled from the start, without prefillOnAppear having been
        // called.
        QVERIFY(editor->didPrefill());
    }

    void existingFillsChoicesNotesAndPlace()
    {
        EditorScene s;
        auto entry = s.f.entry(EditorScene::local(10, 9), 3600, s.project, s.task);
        entry->setNotes(QStringLiteral("first line\nsecond line"));
        entry->setFromHome(true);
        s.save();

        auto editor = s.editor(EditTarget::existing(entry));
        QCOMPARE(editor->projectId(), std::optional(s.project->id()));
        QCOMPARE(editor->taskId(), std::optional(s.task->id()));
        QCOMPARE(editor->notes(), QStringLiteral("first line\nsecond line"));
        // Two lines of notes open the field at the larger height; notesHeightOpensByLineBreaks has
        // the cases.
        QCOMPARE(editor->notesHeight(), 160.0);
        QVERIFY(editor->fromHome());
        QCOMPARE(editor->title(), localizedText(QStringLiteral("entry.editor.edit_title")));

        // The fill on appearance does nothing for an existing entry.
        FixedWorkFromHome office;
        // The opposite of the stored flag, so a fill that wrongly ran would turn fromHome off.
        office.atHome = false;
        // Starts from the scene's full set and changes one member, because setServices takes the
        // whole set.
        AppModelServices services = s.f.services.all();
        services.workFromHome = &office;
        s.model().setServices(services);
        editor->prefillOnAppear();
        QVERIFY(editor->fromHome());
    }

    // One break of any of these kinds opens the field at 160 instead of 64. Notes from elsewhere
    // may carry a carriage return or a line separator, so looking for line feeds alone would not
    // do.
    void notesHeightOpensByLineBreaks_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<double>("height");
        QTest::newRow("one line") << "one line" << 64.0;
        QTest::newRow("line feed") << "a\nb" << 160.0;
        QTest::newRow("carriage return") << "a\rb" << 160.0;
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << 160.0;
        QTest::newRow("none") << "" << 64.0;
    }
    void notesHeightOpensByLineBreaks()
    {
        QFETCH(QString, notes);
        QFETCH(double, height);
        EditorScene s;
        // A restart draft brings notes into the form directly, with no stored entry needed.
        auto editor = s.editor(EditTarget::restarting(TaskRestartDraft{s.project->id(), s.task->id(), notes}));
        QCOMPARE(editor->notesHeight(), height);
    }

    void prefilledSpanOpensOnTheDayOfItsStart()
    {
        EditorScene s;
        auto editor = s.editor(EditTarget::prefilled(EditorScene::local(10, 23, 30), EditorScene::local(11, 0, 15)));
        QCOMPARE(editor->day(), EditorScene::date(10));
        QCOMPARE(editor->startText(), QStringLiteral("23:30"));
        QCOMPARE(editor->endText(), QStringLiteral("00:15"));
        // The form has one day and two clock times. An end of 00:15 after a start of 23:30 is read
        // as the next day, which gives 45 minutes and not a negative span.
        QCOMPARE(editor->durationText(), std::optional(QStringLiteral("0:45")));
    }

    void newEntryTakesTheSelectedDayAndTheLastUsedPairOnce()
    {
        EditorScene s;
        s.f.entry(EditorScene::local(9, 9), 3600, s.project, s.task);
        s.save();
        // Three different days keep the sources apart: the last entry is on the 9th, the selected
        // day is the 6th, and the form opens on the 10th before it appears.
        s.model().selectDay(EditorScene::local(6, 12));
        FixedWorkFromHome home;
        AppModelServices services = s.f.services.all();
        services.workFromHome = &home;
        s.model().setServices(services);

        auto editor = s.editor(EditTarget::newEntry());
        // Building a new-entry editor alone takes neither the selected day nor the last used pair;
        // both wait for prefillOnAppear.
        QCOMPARE(editor->day(), EditorScene::date(10));
        QVERIFY(!editor->projectId());
        QVERIFY(!editor->fromHome());

        editor->prefillOnAppear();
        QCOMPARE(editor->day(), EditorScene::date(6));
        QCOMPARE(editor->projectId(), std::optional(s.project->id()));
        QCOMPARE(editor->taskId(), std::optional(s.task->id()));
        QVERIFY(editor->fromHome());
        QCOMPARE(editor->title(), localizedText(QStringLiteral("entry.editor.new_title")));

        // A second appearance changes nothing the user chose meanwhile.
        editor->setProjectId(std::nullopt);
        editor->setDay(EditorScene::date(8));
        editor->setFromHome(false);
        editor->prefillOnAppear();
        QVERIFY(!editor->projectId());
        QCOMPARE(editor->day(), EditorScene::date(8));
        QVERIFY(!editor->fromHome());
    }

    // Project and task are taken over as a pair or not at all. If the provider refuses only the
    // task, the project stays empty too. A required task is no obstacle, because the pair brings
    // one.
    void lastUsedPairOnlyWhenTheProviderAllowsIt_data()
    {
        QTest::addColumn<QString>("refused"); // project, task, task required, none
        QTest::addColumn<bool>("filled");
        QTest::newRow("allowed") << "none" << true;
        QTest::newRow("project not usable") << "project" << false;
        QTest::newRow("task not usable") << "task" << false;
        QTest::newRow("allowed with a required task") << "task required" << true;
    }
    void lastUsedPairOnlyWhenTheProviderAllowsIt()
    {
        QFETCH(QString, refused);
        QFETCH(bool, filled);
        EditorScene s;
        s.f.entry(EditorScene::local(9, 9), 3600, s.project, s.task);
        s.save();
        if (refused == u"project")
            s.provider().notUsable = {s.referenceOf(*s.project)};
        else if (refused == u"task")
            s.provider().notUsable = {s.referenceOf(*s.task)};
        else if (refused == u"task required")
            s.provider().capabilitiesValue.requiresTaskForTimeEntries = true;

        // A prefilled span fixes only the times, so the last used pair may still fill the project
        // and the task.
        auto editor = s.editor(EditTarget::prefilled(EditorScene::local(10, 9), EditorScene::local(10, 10)));
        editor->prefillOnAppear();
        QCOMPARE(editor->projectId().has_value(), filled);
        QCOMPARE(editor->taskId().has_value(), filled);
        // A prefilled span keeps its own day.
        QCOMPARE(editor->startText(), QStringLiteral("09:00"));
    }

    void restartingKeepsItsDraftOverTheLastUsedPair()
    {
        EditorScene s;
        auto other = s.f.project(QStringLiteral("Other"));
        // Makes another project the last used one, so the check shows that the draft's own choice
        // wins.
        s.f.entry(EditorScene::local(10, 9), 3600, other);
        s.save();
        s.model().selectDay(EditorScene::local(6, 12));

        auto editor =
            s.editor(EditTarget::restarting(TaskRestartDraft{s.project->id(), s.task->id(), QStringLiteral("n")}));
        editor->prefillOnAppear();
        QCOMPARE(editor->projectId(), std::optional(s.project->id()));
        QCOMPARE(editor->taskId(), std::optional(s.task->id()));
        QCOMPARE(editor->notes(), QStringLiteral("n"));
        // The draft also keeps its day; the selected 6th is taken over only for a new entry.
        QCOMPARE(editor->day(), EditorScene::date(10));
        // A restart carries no times. The focus therefore goes to the start field, and the main
        // action offers to start a timer.
        QVERIFY(editor->startText().isEmpty() && editor->endText().isEmpty());
        QCOMPARE(editor->initialFocus(), EntryEditorModel::InitialFocus::start);
        QCOMPARE(editor->primaryActionTitle(), localizedText(QStringLiteral("entry.action.start_timer")));
    }

    void targetIds()
    {
        EditorScene s;
        auto entry = s.f.entry(EditorScene::local(10, 9), 3600);
        s.save();
        const EditTarget existing = EditTarget::existing(entry);
        // Only the UUID is put in upper case, not the prefix, since the method call binds before
        // the plus.
        QCOMPARE(existing.id(), QStringLiteral("existing-") + entry->id().toString(QUuid::WithoutBraces).toUpper());
        // The id follows the record and not the way it was reached, so opening the same entry
        // twice gives equal ids. Another entry with the same start still gets its own.
        QCOMPARE(EditTarget::existing(s.entries().front()).id(), existing.id());
        QVERIFY(EditTarget::existing(s.f.entry(EditorScene::local(10, 9), 60)).id() != existing.id());

        // 2026-03-10 08:00 UTC is 794822400 s after 2001-01-01.
        const QDateTime start(QDate(2026, 3, 10), QTime(8, 0), Qt::UTC);
        // Both ends are written as seconds with at least one decimal: a whole number keeps its
        // ".0", and 1500 ms later ends in "1.5".
        QCOMPARE(EditTarget::prefilled(start, start.addMSecs(1500)).id(),
                 QStringLiteral("prefill-794822400.0-794822401.5"));
        QCOMPARE(EditTarget::restarting(TaskRestartDraft{}).id(), QStringLiteral("restarting"));
        QCOMPARE(EditTarget::newEntry().id(), QStringLiteral("new"));
    }

    void layoutFollowsTargetAndPresentation()
    {
        EditorScene s;
        auto running = s.f.running(EditorScene::local(10, 12));
        s.save();

        auto sheet = s.editor(EditTarget::newEntry());
        QVERIFY(sheet->showsQuickEntryButton());
        QVERIFY(sheet->showsTimeOptionsSection());
        QVERIFY(!sheet->showsOptionsButton());
        QVERIFY(!sheet->showsDeleteButton());
        QVERIFY(!sheet->showsDiscardButton());
        QCOMPARE(sheet->initialFocus(), EntryEditorModel::InitialFocus::notes);

        auto existingSheet = s.editor(EditTarget::existing(running));
        QVERIFY(!existingSheet->showsQuickEntryButton());
        QVERIFY(existingSheet->showsDeleteButton());
        // The timer is running, but the sheet offers no stop button; the timeline popover below
        // does for the same entry.
        QVERIFY(!existingSheet->showsStopTimerButton());

        auto popover = s.editor(EditTarget::existing(running), EntryEditorModel::Presentation::timelinePopover);
        QVERIFY(popover->showsStopTimerButton());
        QVERIFY(!popover->showsTimeOptionsSection());
        QCOMPARE(popover->optionsButtonTitle(), localizedText(QStringLiteral("entry.editor.more_options")));
        // The popover starts with the time options folded away. The toggle changes the section and
        // the button's title together.
        popover->toggleTimeOptions();
        QVERIFY(popover->showsTimeOptionsSection());
        QCOMPARE(popover->optionsButtonTitle(), localizedText(QStringLiteral("entry.editor.fewer_options")));

        // Discard is offered for a drawn span in the popover with a discard callback passed; the
        // sheet for a new entry above has none of these and no such button.
        auto drawn = s.editor(
            EditTarget::prefilled(EditorScene::local(10, 9), EditorScene::local(10, 10)),
            EntryEditorModel::Presentation::timelinePopover, [] {}, [] {});
        QVERIFY(drawn->showsDiscardButton());
        QVERIFY(!drawn->showsQuickEntryButton());
    }
};

TICKWELL_TEST(EntryEditorFillTest)
#include "EntryEditorFillTest.moc"
