/*
 * Follows the panel through its stages, from choosing a project to choosing a task to filling in
 * the details, and back again. Each test opens the panel on a fresh scene and drives it with the
 * calls a key press or a list choice would lead to. It then compares the field's text with the
 * pending detail, which holds the part of the line that does not belong to the current stage.
 * Locking remembers the words typed so far, and unlocking puts them back in the field. Other tests
 * cover deletions made elsewhere, the highlighted row and the number of change signals.
 */
#include "QuickEntryScene.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Acme with the tasks Design, Research and Review (all made at one instant, so recommended by
// name), and Globex.
struct StagesScene : QuickEntryScene {
    // The tasks take acme as an argument, so it has to be declared, and thereby initialised,
    // before them.
    std::shared_ptr<StoredProject> acme = project(QStringLiteral("Acme"));
    std::shared_ptr<StoredTask> design = task(QStringLiteral("Design"), acme);
    std::shared_ptr<StoredTask> research = task(QStringLiteral("Research"), acme);
    std::shared_ptr<StoredTask> review = task(QStringLiteral("Review"), acme);
    std::shared_ptr<StoredProject> globex = project(QStringLiteral("Globex"));

    StagesScene() { commit(); }
};

} // namespace

// Choosing and letting go of a project or task: what the field holds, what waits as pending detail.
class QuickEntryStagesTest : public QObject
{
    Q_OBJECT

private slots:
    void oneStepRoundTripCarriesTheDetail()
    {
        StagesScene s;
        QuickEntryModel &panel = s.open(QStringLiteral("9-10 // standup"));
        // Text given on opening does not land in the project field. It waits as pending detail
        // until a project is chosen.
        QCOMPARE(panel.text(), QString());
        QCOMPARE(panel.pendingDetail(), QStringLiteral("9-10 // standup"));

        panel.setText(QStringLiteral("acme"));
        // The focus request is a counter, so the test compares it with its earlier value. Locking
        // has to raise it by exactly one.
        const int focus = panel.focusRequest();
        QVERIFY(panel.submit());
        // The opener's text comes back.
        QCOMPARE(panel.lockedSelection(), (QuickEntryLockedSelection{s.acme->id(), QStringLiteral("acme")}));
        QCOMPARE(panel.text(), QStringLiteral("9-10 // standup"));
        QCOMPARE(panel.pendingDetail(), QString());
        QCOMPARE(panel.focusRequest(), focus + 1);
        QVERIFY(!panel.focusAtStart());

        panel.setText(QStringLiteral("design 9-10 // standup"));
        // Letting go swaps the two parts: the remembered query "acme" returns to the field and the
        // edited line becomes the pending detail. Locking again below reverses the swap without
        // losing anything.
        panel.unlockProject();
        QCOMPARE(panel.text(), QStringLiteral("acme"));
        QCOMPARE(panel.pendingDetail(), QStringLiteral("design 9-10 // standup"));
        QVERIFY(!panel.lockedSelection());

        panel.lockProject(s.acme);
        QCOMPARE(panel.text(), QStringLiteral("design 9-10 // standup"));
    }

    // What was typed beyond the project words goes on: the time typed with them wins over the
    // opener's, whose notes fill in; letting go of the project brings the whole line back.
    void theProjectLineCarriesWhatFollowsTheProjectWords()
    {
        StagesScene s;
        QuickEntryModel &panel = s.open(QStringLiteral("9-10 // standup"));
        panel.setText(QStringLiteral("acme rev 14-15"));
        QVERIFY(panel.submit());
        QCOMPARE(panel.lockedSelection(), (QuickEntryLockedSelection{s.acme->id(), QStringLiteral("acme rev 14-15")}));
        QCOMPARE(panel.text(), QStringLiteral("rev 14-15 // standup"));
        // The task is recognised from "rev" inside the line although no task has been locked.
        QCOMPARE(panel.reading().entry->task, s.review);

        // Backspace only steps back from an empty field, so the line is cleared first. That also
        // discards the carried "// standup", which is why the second submit yields "rev 14-15"
        // without notes.
        panel.setText(QString());
        QVERIFY(panel.handleEmptyBackspace());
        QCOMPARE(panel.text(), QStringLiteral("acme rev 14-15"));
        QVERIFY(panel.submit());
        QCOMPARE(panel.text(), QStringLiteral("rev 14-15"));
    }

    // The onboarding's own line, and a partial project word beside a project named like a task:
    // each saves what it says, with or without the separate task step.
    void oneLineSavesWhatItSays_data()
    {
        QTest::addColumn<bool>("separateTaskStep");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("span");
        QTest::addColumn<QString>("notes");
        for (const bool separate : {false, true}) {
            const QString step = separate ? QStringLiteral(", separate task step") : QString();
            // A length without a clock time still has to give a full span: "1h" becomes
            // 09:17-10:17 here.
            QTest::addRow("a task and a length%s", qPrintable(step)) << separate << "website design 1h"
                                                                     << "Design"
                                                                     << "09:17-10:17"
                                                                     << "";
            // "web" is enough for Website, and "dev" must then pick the Development task inside
            // it, not the project that is also called Development.
            QTest::addRow("a partial word, a task, a range and notes%s", qPrintable(step))
                << separate << "web dev 7-7:30 // standup"
                << "Development"
                << "07:00-07:30"
                << "standup";
            // Words that match no task are not lost. "call with Bob" becomes the notes and the
            // entry has no task.
            QTest::addRow("words that name no task%s", qPrintable(step)) << separate << "website call with Bob 9-10"
                                                                         << ""
                                                                         << "09:00-10:00"
                                                                         << "call with Bob";
        }
    }
    void oneLineSavesWhatItSays()
    {
        QFETCH(bool, separateTaskStep);
        QFETCH(QString, line);
        QFETCH(QString, task);
        QFETCH(QString, span);
        QFETCH(QString, notes);
        StagesScene s;
        const auto website = s.project(QStringLiteral("Website"));
        s.task(QStringLiteral("Design"), website);
        s.task(QStringLiteral("Development"), website);
        // The rival project has the same name as one of Website's tasks, which makes the partial
        // word rows a real choice.
        s.project(QStringLiteral("Development"));
        s.commit();
        s.f.prefs.setQuickEntrySeparateTaskStep(separateTaskStep);

        QuickEntryModel &panel = s.open();
        panel.setText(line);
        // How many returns are needed depends on the separate step, so the loop submits until the
        // host closes. The bound of three makes a panel that never closes fail at the checks below
        // instead of hanging.
        for (int returns = 0; returns < 3 && !s.host.closed(); ++returns)
            QVERIFY(panel.submit());
        const auto saved = s.saved();
        // QCOMPARE leaves the function when it fails, so front() below is not reached with an
        // empty list.
        QCOMPARE(saved.size(), size_t(1));
        const StoredEntry &entry = *saved.front();
        QCOMPARE(entry.project(), website);
        QCOMPARE(entry.task() ? entry.task()->name() : QString(), task);
        // A running entry has no end, so this has to hold before endedAt() is dereferenced below.
        QVERIFY(!entry.isRunning());
        const auto clock = [](const QDateTime &instant) {
            return instant.toLocalTime().toString(QStringLiteral("HH:mm"));
        };
        QCOMPARE(clock(*entry.startedAt()) + u'-' + clock(*entry.endedAt()), span);
        QCOMPARE(entry.notes().value_or(QString()), notes);
    }

    void separateStepKeepsTheDetailPendingAndBackspaceStepsBack()
    {
        StagesScene s;
        s.f.prefs.setQuickEntrySeparateTaskStep(true);
        QuickEntryModel &panel = s.open(QStringLiteral("9-10 // standup"));
        panel.setText(QStringLiteral("acme"));
        // Tab chooses the project just as return does. With the separate step the detail stays
        // pending and the field is empty for the task words.
        QVERIFY(panel.handleTab());
        QCOMPARE(panel.text(), QString());
        QCOMPARE(panel.pendingDetail(), QStringLiteral("9-10 // standup"));

        panel.setText(QStringLiteral("des"));
        QVERIFY(panel.submit());
        // The locked task remembers both the words that chose it and the detail that was pending
        // at that moment.
        QCOMPARE(panel.lockedTaskSelection(), (QuickEntryLockedTaskSelection{s.design->id(), QStringLiteral("des"),
                                                                             QStringLiteral("9-10 // standup")}));
        QCOMPARE(panel.text(), QStringLiteral("9-10 // standup"));
        QCOMPARE(panel.pendingDetail(), QString());

        // The field still holds the detail, so backspace is declined and the task stays locked.
        QVERIFY(!panel.handleEmptyBackspace());
        QVERIFY(panel.lockedTaskSelection());
        panel.setText(QString());
        QVERIFY(panel.handleEmptyBackspace());
        QVERIFY(!panel.lockedTaskSelection());
        QVERIFY(panel.lockedSelection());
        QCOMPARE(panel.text(), QStringLiteral("des"));
        // The field was cleared before stepping back, yet the detail returns, because it comes
        // from the copy kept with the locked task.
        QCOMPARE(panel.pendingDetail(), QStringLiteral("9-10 // standup"));

        panel.setText(QString());
        QVERIFY(panel.handleEmptyBackspace());
        QVERIFY(!panel.lockedSelection());
        QCOMPARE(panel.text(), QStringLiteral("acme"));
        QCOMPARE(panel.pendingDetail(), QStringLiteral("9-10 // standup"));

        panel.setText(QString());
        // With neither a task nor a project locked, backspace has nothing to let go of and reports
        // that it was not handled.
        QVERIFY(!panel.handleEmptyBackspace());
    }

    void unlockingAnEditedTaskKeepsTheEditedDetail()
    {
        StagesScene s;
        s.f.prefs.setQuickEntrySeparateTaskStep(true);
        QuickEntryModel &panel = s.open();
        panel.lockProject(s.acme);
        panel.setText(QStringLiteral("rev 9-10"));
        panel.lockTask(s.review);
        panel.setText(QStringLiteral("11-12 // later"));
        panel.unlockTask();
        // The whole query "rev 9-10" comes back, including its time. The detail edited after the
        // lock takes the pending place, in contrast to an emptied field, which falls back on the
        // remembered detail.
        QCOMPARE(panel.text(), QStringLiteral("rev 9-10"));
        QCOMPARE(panel.pendingDetail(), QStringLiteral("11-12 // later"));
    }

    void restartedTaskOpensInTheDetailsStageWithTheCaretAtTheStart()
    {
        StagesScene s;
        QuickEntryModel &panel =
            s.open(QString(), TaskRestartDraft{s.acme->id(), s.review->id(), QStringLiteral("notes")});
        // The notes are written with their "//" marker, so that the line parses back into the same
        // notes. The caret goes in front of it, where a time can be typed.
        QCOMPARE(panel.text(), QStringLiteral("// notes"));
        QVERIFY(panel.focusAtStart());
        QCOMPARE(panel.focusRequest(), 1);
        QVERIFY(panel.reading().isDetailsStage);
        QVERIFY(!panel.preferredTasks().isEmpty());
        QVERIFY(!panel.display().pill);

        StagesScene other;
        // Without a task in the draft only the project is locked, and empty notes must not leave a
        // bare "//" in the field.
        QuickEntryModel &empty = other.open(QString(), TaskRestartDraft{other.acme->id(), std::nullopt, QString()});
        QCOMPARE(empty.text(), QString());
        QCOMPARE(empty.reading().lockedTask, nullptr);
    }

    void projectDeletedElsewhereLetsGoAndRestoresTheQuery()
    {
        StagesScene s;
        QuickEntryModel &panel = s.open();
        panel.setText(QStringLiteral("acme"));
        panel.lockProject(s.acme);
        panel.setText(QStringLiteral("design 9-10"));
        // The spy is attached after the setup, so the signals it records come from the deletion.
        QSignalSpy changed(&panel, &QuickEntryModel::changed);

        QVERIFY(s.f.model.deleteProject(s.acme));
        // The panel lets go in response to the model's change, with no call to the panel itself.
        // The result matches unlocking by hand: the query returns and the typed line is kept as
        // pending detail.
        QVERIFY(!panel.lockedSelection());
        QCOMPARE(panel.text(), QStringLiteral("acme"));
        QCOMPARE(panel.pendingDetail(), QStringLiteral("design 9-10"));
        QVERIFY(!changed.isEmpty());
        QVERIFY(!panel.reading().lockedProject);
    }

    void taskDeletedElsewhereLetsGoOfTheTask()
    {
        StagesScene s;
        s.f.prefs.setQuickEntrySeparateTaskStep(true);
        QuickEntryModel &panel = s.open();
        panel.lockProject(s.acme);
        panel.setText(QStringLiteral("rev"));
        panel.lockTask(s.review);

        QVERIFY(s.f.model.deleteTask(s.review));
        QVERIFY(!panel.lockedTaskSelection());
        QVERIFY(panel.lockedSelection());
        QCOMPARE(panel.text(), QStringLiteral("rev"));
        // Review was the only task matching "rev", so the list is now empty while the project
        // stays locked.
        QVERIFY(panel.reading().taskCandidates.isEmpty());

        // A task added elsewhere is offered at once.
        QVERIFY(s.f.model.addTask(s.acme, QStringLiteral("Revision")));
        QCOMPARE(panel.reading().taskCandidates.size(), 1);
    }

    void highlightedTaskKeepsItsRowWhileTheListChanges()
    {
        StagesScene s;
        QuickEntryModel &panel = s.open();
        panel.lockProject(s.acme);
        QVERIFY(panel.moveSelection(+1));
        // The tasks are listed by name, so one step down from Design reaches Research.
        QCOMPARE(panel.highlightedTaskID(), s.research->id());

        panel.setText(QStringLiteral("re"));
        QCOMPARE(panel.reading().taskCandidates.size(), 2);
        // "re" removes Design and moves Research from row 1 to row 0. The highlight follows the
        // task's id, not its row number.
        QCOMPARE(panel.selection(), 0);
        QCOMPARE(panel.highlightedTaskIndex(panel.reading().taskCandidates), 0);

        panel.setText(QStringLiteral("rev"));
        // "rev" filters Research out. The highlight is dropped and the selection falls back to the
        // first row.
        QVERIFY(!panel.highlightedTaskID());
        QCOMPARE(panel.selection(), 0);
    }

    void typingInTheProjectStageResetsTheSelection()
    {
        StagesScene s;
        QuickEntryModel &panel = s.open();
        QVERIFY(panel.moveSelection(+1));
        QCOMPARE(panel.selection(), 1);
        // In the project stage the selection does not follow an item through the filtering, so
        // each edit starts again at the top.
        panel.setText(QStringLiteral("a"));
        QCOMPARE(panel.selection(), 0);
    }

    void oneOperationSignalsOnce()
    {
        StagesScene s;
        QuickEntryModel &panel = s.open();
        panel.setText(QStringLiteral("acme"));
        QSignalSpy changed(&panel, &QuickEntryModel::changed);
        // Submitting locks the project, changes the text and requests focus, yet listeners must
        // see one signal for the whole operation.
        QVERIFY(panel.submit());
        QCOMPARE(changed.count(), 1);
        // Setting the text the field already holds is no change and must not signal.
        panel.setText(panel.text());
        QCOMPARE(changed.count(), 1);
    }
};

TICKWELL_TEST(QuickEntryStagesTest)
#include "QuickEntryStagesTest.moc"
