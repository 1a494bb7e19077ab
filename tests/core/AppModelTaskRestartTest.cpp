/*
 * Exercises restartTask() on a three-day-old entry and checks its outcomes: a draft for a panel, a
 * timer started at once, or a refusal with a reason key. Each test builds its own RestartScene,
 * adjusts preferences, entry or provider capabilities, and then makes a single restart call. The
 * scene leaves a past day selected, so isSelectedDateToday() shows whether the restart moved the
 * selection. The draft and refusal tests take their rows from the matching _data() slots.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "core/TaskRestartResult.h"

#include <QTest>

namespace {

// Mid-afternoon UTC keeps short offsets on the same day: the timer begun 600 seconds earlier
// starts at 13:50.
const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(14, 0), Qt::UTC);

// Members initialise in declaration order, so f must precede the project, task and entry made
// through it, and old must come last because it takes both project and task.
struct RestartScene {
    FixedClock clock{now};
    AppModelFixture f;
    std::shared_ptr<StoredProject> project = f.project(QStringLiteral("Acme"));
    std::shared_ptr<StoredTask> task = f.task(QStringLiteral("Build"), project);
    std::shared_ptr<StoredEntry> old = f.entry(now.addDays(-3), 1800, project, task);

    RestartScene()
    {
        old->setNotes(QStringLiteral("review"));
        f.commit();
        f.model.selectDay(now.addDays(-3));
    }
};

} // namespace

// Restarting an entry's task at once or as a draft.
class AppModelTaskRestartTest : public QObject
{
    Q_OBJECT

private slots:
    void draft_data()
    {
        QTest::addColumn<bool>("preferQuickEntry");
        QTest::addColumn<bool>("copyNotes");
        QTest::addColumn<bool>("withTask");
        // The kind travels as a plain int, which is why draft() casts result->kind before
        // comparing.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("prefill");

        const int quickEntry = int(TaskRestartResult::Kind::quickEntry);
        const int timerPanel = int(TaskRestartResult::Kind::timerPanel);
        QTest::newRow("quick entry with notes") << true << true << true << quickEntry << QStringLiteral("// review");
        // A null QString compares equal to an empty one, so this row accepts either as the
        // prefill.
        QTest::newRow("quick entry without copying") << true << false << true << quickEntry << QString();
        QTest::newRow("timer panel") << false << true << true << timerPanel << QStringLiteral("// review");
        QTest::newRow("entry without task") << true << true << false << quickEntry << QStringLiteral("// review");
    }

    void draft()
    {
        QFETCH(bool, preferQuickEntry);
        QFETCH(bool, copyNotes);
        QFETCH(bool, withTask);
        QFETCH(int, kind);
        QFETCH(QString, prefill);

        RestartScene s;
        s.f.prefs.setTaskRestartBehavior(TaskRestartBehavior::entryPanel);
        s.f.prefs.setAlwaysPreferQuickEntry(preferQuickEntry);
        s.f.prefs.setCopyNoteOnTaskRestart(copyNotes);
        // The entry loses its task but keeps its project, so the draft must still carry the
        // project ID while taskID is nullopt.
        if (!withTask) {
            s.old->setTask(nullptr);
            s.f.commit();
        }

        const auto result = s.f.model.restartTask(s.old);
        // QVERIFY returns from the test on failure, so the dereferences below run only with a
        // result present.
        QVERIFY(result);
        QCOMPARE(int(result->kind), kind);
        QVERIFY(result->draft);
        QCOMPARE(result->draft->projectID, s.project->id());
        QCOMPARE(result->draft->taskID, withTask ? std::optional(s.task->id()) : std::nullopt);
        QCOMPARE(result->draft->prefillText(), prefill);
        // Nothing is started or saved, but today is selected for the draft.
        QVERIFY(!s.f.model.caches().runningEntry());
        QVERIFY(s.f.provider().recordedChanges.isEmpty());
        QVERIFY(s.f.model.isSelectedDateToday());
    }

    void startsAtOnce()
    {
        // Restart preferences stay as the fixture provides them; under those, the timer starts
        // directly and the notes are carried over.
        RestartScene s;
        auto timer = s.f.running(now.addSecs(-600));
        s.f.commit();

        const auto result = s.f.model.restartTask(s.old);
        QVERIFY(result);
        QCOMPARE(result->kind, TaskRestartResult::Kind::started);
        const auto running = s.f.model.caches().runningEntry();
        QVERIFY(running);
        QCOMPARE(result->entryID, running->id());
        QCOMPARE(running->notes(), QStringLiteral("review"));
        // The earlier timer ends at the fixed now, 600 seconds after its start, instead of running
        // on beside the new one.
        QCOMPARE(timer->durationSeconds(), qint64(600));
        QVERIFY(s.f.model.isSelectedDateToday());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no project") << "no project"
                                    << "entry.refusal.no_project";
        QTest::newRow("time entries read-only") << "time entries"
                                                << "entry.refusal.time_entries_read_only";
        QTest::newRow("running timers unavailable") << "running timers"
                                                    << "entry.refusal.running_timers_read_only";
        QTest::newRow("task not usable") << "task"
                                         << "entry.refusal.task_not_usable";
    }

    // The condition string picks one obstacle to set up, with the final else serving the "task"
    // row. The reason is read from the result's outcome, while the model's pending error message
    // must stay unset and the past day stay selected.
    void refusals()
    {
        QFETCH(QString, condition);
        QFETCH(QString, reason);
        RestartScene s;
        // The provider's answer comes before the preference is read.
        s.f.prefs.setTaskRestartBehavior(TaskRestartBehavior::entryPanel);
        FakeSyncProvider &provider = s.f.provider();
        if (condition == u"no project")
            s.old->setProject(nullptr);
        else if (condition == u"time entries")
            provider.capabilitiesValue.timeEntries = FeatureAccess::readOnly;
        else if (condition == u"running timers")
            provider.capabilitiesValue.runningTimers = FeatureAccess::unavailable;
        else
            provider.notUsable = {*SyncRecordReference::of(*s.task)};

        const auto result = s.f.model.restartTask(s.old);
        QVERIFY(!result);
        QCOMPARE(result.outcome().reasonKey(), reason);
        QVERIFY(!s.f.model.isSelectedDateToday());
        QVERIFY(!s.f.model.pending().errorMessage);
    }
};

// Because the Q_OBJECT class is defined in a .cpp file, its moc output has to be included after
// the class definition.
TICKWELL_TEST(AppModelTaskRestartTest)
#include "AppModelTaskRestartTest.moc"
