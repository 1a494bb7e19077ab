/*
 * Checks how the quick entry panel interprets its line, given what has been typed, what is already
 * chosen and whether a timer runs. Each test builds its own scene of committed projects, tasks and
 * a timer, opens the panel on it, and compares what panel.reading() returns. Two tests are table
 * driven: one reduces a reading to a single word through shapeOf, the other compares the parsed
 * slash command. Preferences, locks and text are applied step by step, because a lock can itself
 * rewrite the field. The last test watches the store's fetch counter instead, so that typing stays
 * free of store reads.
 */
#include "QuickEntryScene.h"
#include "TestRegistry.h"

#include <QTest>

// Test table columns and QFETCH carry their values through the meta-type system, which has to know
// this type. The macro belongs at global scope, so it stays outside the unnamed namespace.
Q_DECLARE_METATYPE(QuickCommandInput)

namespace {

// Reduces a reading to one word so that a table row can name it. The order of the checks decides:
// a landing wins over everything, a command comes before the project stage, and the details flag
// only counts once a project is locked.
QString shapeOf(const QuickEntryReading &reading)
{
    if (reading.isTimerLanding)
        return QStringLiteral("landing");
    if (reading.command.isCommand())
        return QStringLiteral("command");
    if (!reading.lockedProject)
        return QStringLiteral("project");
    return reading.isDetailsStage ? QStringLiteral("details") : QStringLiteral("task");
}

// Acme with the tasks Design and Review, Globex without tasks, and a timer on Globex since 9:00.
struct ReadingScene : QuickEntryScene {
    // Members are initialised in the order they are declared, so acme has to stand above the two
    // tasks that take it, and globex above the timer.
    std::shared_ptr<StoredProject> acme = project(QStringLiteral("Acme"));
    std::shared_ptr<StoredTask> design = task(QStringLiteral("Design"), acme);
    std::shared_ptr<StoredTask> review = task(QStringLiteral("Review"), acme);
    std::shared_ptr<StoredProject> globex = project(QStringLiteral("Globex"));
    std::shared_ptr<StoredEntry> timer = running(globex, nullptr, berlin(10, 9));

    // The body runs after all member initialisers, so this one commit covers the projects, the
    // tasks and the running timer.
    ReadingScene() { commit(); }
};

} // namespace

// The one reading of the line: its shape, its candidates and what it would save.
class QuickEntryReadingTest : public QObject
{
    Q_OBJECT

private slots:
    void shapes_data()
    {
        QTest::addColumn<QString>("initialText");
        QTest::addColumn<bool>("restartDraft");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("locks"); // none, project, task
        QTest::addColumn<bool>("yesterday");
        QTest::addColumn<bool>("timerRuns");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("showsRecommendations");

        // The one landing row: nothing typed, nothing chosen, today selected and a timer running.
        // The next rows change one condition at a time, and each of them ends in the project
        // stage.
        QTest::newRow("untouched, today, a timer runs") << "" << false << ""
                                                        << "none" << false << true << "landing" << false;
        QTest::newRow("yesterday selected") << "" << false << ""
                                            << "none" << true << true << "project" << true;
        QTest::newRow("no timer") << "" << false << ""
                                  << "none" << false << false << "project" << true;
        QTest::newRow("one space") << "" << false << " "
                                   << "none" << false << true << "project" << true;
        QTest::newRow("a digit") << "" << false << "- 9"
                                 << "none" << false << true << "project" << false;
        QTest::newRow("a word") << "" << false << "acme"
                                << "none" << false << true << "project" << false;
        // The field is empty here too and a timer runs, but opening with "9-10" is enough to rule
        // out the landing.
        QTest::newRow("opened with text") << "9-10" << false << ""
                                          << "none" << false << true << "project" << true;
        // The "task" in the locks column only describes the outcome in this row. The draft does
        // the locking, and shapes() skips its own lock calls.
        QTest::newRow("restarted task") << "" << true << ""
                                        << "task" << false << true << "details" << false;
        QTest::newRow("lone slash") << "" << false << "/"
                                    << "none" << false << true << "command" << false;
        // A slash makes a command only as the very first character. With a space before it the
        // line is an ordinary project query.
        QTest::newRow("space before slash") << "" << false << " /x"
                                            << "none" << false << true << "project" << false;
        // Once a project is locked, a slash no longer starts a command. The same "/" that gives
        // "command" above gives "task" here, with recommendations still showing.
        QTest::newRow("slash with a project chosen") << "" << false << "/"
                                                     << "project" << false << true << "task" << true;
        QTest::newRow("project chosen") << "" << false << ""
                                        << "project" << false << true << "task" << true;
        // Recommendations disappear as soon as words are typed in the task stage, whether they
        // match a task, as "desi" does, or none, as "zzz" in the next row.
        QTest::newRow("words name a task") << "" << false << "desi 9-10"
                                           << "project" << false << true << "task" << false;
        QTest::newRow("words name no task") << "" << false << "zzz"
                                            << "project" << false << true << "task" << false;
        QTest::newRow("task chosen") << "" << false << "9-10"
                                     << "task" << false << true << "details" << false;
    }

    void shapes()
    {
        QFETCH(QString, initialText);
        QFETCH(bool, restartDraft);
        QFETCH(QString, text);
        QFETCH(QString, locks);
        QFETCH(bool, yesterday);
        QFETCH(bool, timerRuns);
        QFETCH(QString, shape);
        QFETCH(bool, showsRecommendations);

        ReadingScene s;
        s.f.prefs.setQuickEntrySeparateTaskStep(true);
        // The scene starts with a running timer, so the rows without one have to stop it and
        // commit before the panel opens.
        if (!timerRuns) {
            s.timer->stop(berlin(10, 10));
            s.commit();
        }
        if (yesterday)
            s.selectYesterday();
        std::optional<TaskRestartDraft> draft;
        if (restartDraft)
            draft = TaskRestartDraft{s.acme->id(), s.design->id(), std::nullopt};
        QuickEntryModel &panel = s.open(initialText, draft);
        // This covers "project" and "task" alike, since a task row needs its project locked first.
        // A restart draft brings its own locks and must not be locked twice.
        if (!restartDraft && locks != u"none")
            panel.lockProject(s.acme);
        if (!restartDraft && locks == u"task")
            panel.lockTask(s.design);
        // The text goes in after the locks because locking replaces what the field holds.
        panel.setText(text);

        const QuickEntryReading reading = panel.reading();
        QCOMPARE(shapeOf(reading), shape);
        QCOMPARE(reading.showsRecommendations, showsRecommendations);
        // An entry exists exactly when a project is locked, so landing, command and project rows
        // must have none.
        QCOMPARE(reading.entry.has_value(), reading.lockedProject != nullptr);
    }

    void commandClassification_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QuickCommandInput>("input");

        QTest::newRow("lone slash") << "/" << QuickCommandInput::choosing(QString());
        // While a command is still being chosen, the text after the slash keeps its capitals. Once
        // a space follows an unknown keyword, as in "/SW it" below, the expected text is the
        // lower-case "sw" and the rest is dropped.
        QTest::newRow("partly typed, as typed") << "/Sw" << QuickCommandInput::choosing(QStringLiteral("Sw"));
        QTest::newRow("keyword in capitals")
            << "/STATS" << QuickCommandInput::command(QuickCommandKind::stats, QString());
        // Only the first space separates keyword and argument. Of the two spaces in "/switch
        // Work" the second stays, which gives " Work".
        QTest::newRow("argument keeps its spaces")
            << "/switch  Work" << QuickCommandInput::command(QuickCommandKind::switchProfile, QStringLiteral(" Work"));
        QTest::newRow("unknown keyword before a space")
            << "/SW it" << QuickCommandInput::choosing(QStringLiteral("sw"));
        // The whole of "stop\tnow" counts as the keyword, so the stop command must not be
        // recognised here.
        QTest::newRow("a tab does not end the keyword")
            << "/stop\tnow" << QuickCommandInput::choosing(QStringLiteral("stop\tnow"));
        QTest::newRow("space first") << " /x" << QuickCommandInput::notACommand();
    }

    void commandClassification()
    {
        QFETCH(QString, text);
        QFETCH(QuickCommandInput, input);
        ReadingScene s;
        QuickEntryModel &panel = s.open();
        panel.setText(text);
        QCOMPARE(panel.reading().command, input);
    }

    void taskStageParsesTheLineWithThePendingDetail()
    {
        ReadingScene s;
        QuickEntryModel &panel = s.open(QStringLiteral("9-10 // standup"));
        // The preference changes after the panel has opened and still has to apply to the lock
        // that follows. Without the separate step, locking would move "9-10 // standup" into the
        // field, and the empty text below would fail.
        s.f.prefs.setQuickEntrySeparateTaskStep(true);
        panel.lockProject(s.acme);
        QCOMPARE(panel.text(), QString());
        panel.setText(QStringLiteral("rev"));

        const QuickEntryReading reading = panel.reading();
        // The entry joins two sources: "rev" in the field names the task, while the pending "9-10
        // // standup" supplies start, end and notes.
        QCOMPARE(reading.entry->task, s.review);
        QCOMPARE(reading.entry->project, s.acme);
        QCOMPARE(reading.entry->start, berlin(10, 9));
        QCOMPARE(reading.entry->end, berlin(10, 10));
        QCOMPARE(reading.entry->notes, QStringLiteral("standup"));
        QCOMPARE(reading.taskCandidates.size(), 1);
    }

    void restartedTaskOfAnInactiveProjectIsStillFound()
    {
        ReadingScene s;
        s.acme->setIsActive(false);
        s.commit();
        // Confirms the premise first: the inactive project is gone from the cached list, so the
        // draft's ids have to be resolved without it.
        QVERIFY(std::none_of(s.f.model.caches().projects().begin(), s.f.model.caches().projects().end(),
                             [&s](const auto &project) { return project == s.acme; }));
        QuickEntryModel &panel =
            s.open(QString(), TaskRestartDraft{s.acme->id(), s.review->id(), QStringLiteral("follow up")});
        const QuickEntryReading reading = panel.reading();
        QCOMPARE(reading.lockedProject, s.acme);
        QCOMPARE(reading.lockedTask, s.review);
        QCOMPARE(panel.text(), QStringLiteral("// follow up"));
        QCOMPARE(reading.entry->notes, QStringLiteral("follow up"));
    }

    void typingReadsNoStore()
    {
        ReadingScene s;
        // Twenty more tasks beside Design and Review give the matching enough candidates for a
        // fetch per row to show up in the counter.
        for (int i = 0; i < 20; ++i)
            s.task(QStringLiteral("Task %1").arg(i), s.acme);
        s.commit();
        QuickEntryModel &panel = s.open();
        StoreContext &context = s.f.context();

        // Read after opening, so that fetches made by opening the panel do not count against
        // typing.
        quint64 before = context.fetchesMade();
        for (const QString &line : QStringList{"a", "ac", "acm", "acme 9", "acme 9-1", "acme 9-10", "acme 9-10 // x"}) {
            panel.setText(line);
            (void)panel.display();
        }
        QCOMPARE(context.fetchesMade(), before);

        panel.setText(QString());
        panel.lockProject(s.acme);
        // Locking the project may fetch, so the baseline is taken again before the task stage is
        // measured.
        before = context.fetchesMade();
        for (const QString &line : QStringList{"t", "ta", "task 1", "task 1 9-10", "zzz 9-10 // notes"}) {
            panel.setText(line);
            // Moving the highlight belongs to the measured work. It may fail only when the line
            // matches no task.
            QVERIFY(panel.moveSelection(+1) || panel.reading().taskCandidates.isEmpty());
            (void)panel.display();
        }
        QCOMPARE(context.fetchesMade(), before);
    }
};

TICKWELL_TEST(QuickEntryReadingTest)
#include "QuickEntryReadingTest.moc"
