/*
 * Drives the model's entry operations against a prepared scene and checks both the returned
 * Outcome and what is left in the store. Two kinds of failure are told apart: a permission refusal
 * only returns its reason key, while a bad time or a failed save is also reported through
 * pending().errorMessage. Either way the stored entries must stay as they were. At most one entry
 * may run at a time, so an operation that makes one running has to end the other, and the tests
 * follow this in the store and in the cache of the running entry.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "core/WorkFromHomeReading.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// Tuesday 10 March 2026 in Berlin.
QDateTime local(int day, int hour, int minute = 0, int second = 0)
{
    // The wall time is read in the zone in force, so the scene's guard must be set before the
    // first call. Until 29 March Berlin is one hour ahead of UTC: local(10, 14) is 13:00 UTC.
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second), Qt::LocalTime).toUTC();
}

// Queries the context and not the model's running-entry cache, so a stale cache cannot hide a
// second running entry.
std::vector<std::shared_ptr<StoredEntry>> runningEntries(AppModelFixture &f)
{
    return f.context().fetch<StoredEntry>(FetchDescriptor(StoredEntry::runningPredicate()));
}

std::vector<std::shared_ptr<StoredEntry>> allEntries(AppModelFixture &f)
{
    return f.context().fetch<StoredEntry>(FetchDescriptor());
}

// A saved project with a task, a second project, a closed entry of the morning and a timer that
// runs since noon, both on the second project. Now is 14:00.
struct EntriesScene {
    // Members are built in the order they are declared, and that order matters: the zone before
    // local() is called for the clock, the clock before the fixture, and the fixture before the
    // records it creates.
    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock{local(10, 14)};
    AppModelFixture f;
    std::shared_ptr<StoredProject> project = f.project(QStringLiteral("Acme"));
    std::shared_ptr<StoredTask> task = f.task(QStringLiteral("Build"), project);
    std::shared_ptr<StoredProject> other = f.project(QStringLiteral("Other"));
    // Runs from 08:00 to 08:30. It is the entry that the tests update and delete.
    std::shared_ptr<StoredEntry> closed = f.entry(local(10, 8), 1800, other);
    // Two hours old at the scene's 14:00, so ending it now gives 7200 s.
    std::shared_ptr<StoredEntry> timer = f.running(local(10, 12));

    // The timer is created without a project and gets one here. loadRunning() comes after the
    // commit so that the model's cache knows the timer before a test starts.
    EntriesScene()
    {
        timer->setProject(other);
        f.commit();
        f.model.caches().loadRunning();
    }

    // Dereferences the result unchecked, so it is only for records that have a sync reference,
    // here projects, tasks and entries.
    SyncRecordReference referenceOf(const Record &record) const { return *SyncRecordReference::of(record); }
};

// Lets a test decide the answer; startTimer takes an entry's from-home flag from it.
struct FixedWorkFromHome final : WorkFromHomeReading {
    bool atHome = true;
    bool isWorkingFromHome() const override { return atHome; }
};

} // namespace

// Starting, stopping, adding, changing and deleting entries under the provider's permissions.
class AppModelEntriesTest : public QObject
{
    Q_OBJECT

private slots:
    void permissionMatrix_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("withTask");
        QTest::addColumn<QString>("reason"); // empty: carried out

        // The reason lists further down are matched to this list by position, so each needs
        // exactly seven items in this order.
        const QStringList operations{"start",          "add closed", "add running", "update closed",
                                     "update running", "delete",     "stop"};
        // Adds one row per operation for a condition. The task variant is part of the row name,
        // which keeps the two "task required" groups apart.
        const auto rows = [&](const QString &condition, bool withTask, const QStringList &reasons) {
            for (qsizetype i = 0; i < operations.size(); ++i) {
                const QString name =
                    QStringLiteral("%1 / %2%3")
                        .arg(condition, operations.at(i), withTask ? QStringLiteral(" with task") : QString());
                QTest::newRow(qPrintable(name)) << operations.at(i) << condition << withTask << reasons.at(i);
            }
        };
        const QString none;
        const QString timeEntries = QStringLiteral("entry.refusal.time_entries_read_only");
        const QString timers = QStringLiteral("entry.refusal.running_timers_read_only");
        const QString taskRequired = QStringLiteral("entry.refusal.task_required");
        const QString locked = QStringLiteral("entry.refusal.locked");
        const QString runningLocked = QStringLiteral("entry.refusal.running_locked");
        const QString projectUnusable = QStringLiteral("entry.refusal.project_not_usable");
        const QString taskUnusable = QStringLiteral("entry.refusal.task_not_usable");

        rows(QStringLiteral("all allowed"), false, {none, none, none, none, none, none, none});
        // Read-only time entries also refuse starting and adding a running entry, and with this
        // reason, not the one for timers. Stopping stays possible, so a timer that is already
        // running can still be ended.
        rows(QStringLiteral("time entries read-only"), true,
             {timeEntries, timeEntries, timeEntries, timeEntries, timeEntries, timeEntries, none});
        rows(QStringLiteral("time entries unavailable"), true,
             {timeEntries, timeEntries, timeEntries, timeEntries, timeEntries, timeEntries, none});
        // Only the operations that leave a running entry behind are refused. Deleting concerns the
        // closed entry, and a stop is allowed here too.
        rows(QStringLiteral("running timers read-only"), true, {timers, none, timers, none, timers, none, none});
        // Deleting and stopping assign nothing, so a missing task cannot block them. The same
        // holds for the unusable project and task below.
        rows(QStringLiteral("task required"), false,
             {taskRequired, taskRequired, taskRequired, taskRequired, taskRequired, none, none});
        rows(QStringLiteral("task required"), true, {none, none, none, none, none, none, none});
        // Both entries are locked. Starting or adding a running entry would have to end the locked
        // timer, hence the separate reason; adding a closed entry touches neither. Updating to
        // running hits both locks, and the lock of the entry itself is the one named.
        rows(QStringLiteral("entries locked"), true,
             {runningLocked, none, runningLocked, locked, locked, locked, locked});
        rows(QStringLiteral("project not usable"), false,
             {projectUnusable, projectUnusable, projectUnusable, projectUnusable, projectUnusable, none, none});
        rows(QStringLiteral("task not usable"), true,
             {taskUnusable, taskUnusable, taskUnusable, taskUnusable, taskUnusable, none, none});
    }

    void permissionMatrix()
    {
        QFETCH(QString, operation);
        QFETCH(QString, condition);
        QFETCH(bool, withTask);
        QFETCH(QString, reason);

        EntriesScene s;
        FakeSyncProvider &provider = s.f.provider();
        // Each condition changes one setting of the provider and leaves the others at their
        // defaults. "all allowed" matches no branch.
        if (condition == u"time entries read-only")
            provider.capabilitiesValue.timeEntries = FeatureAccess::readOnly;
        else if (condition == u"time entries unavailable")
            provider.capabilitiesValue.timeEntries = FeatureAccess::unavailable;
        else if (condition == u"running timers read-only")
            provider.capabilitiesValue.runningTimers = FeatureAccess::readOnly;
        else if (condition == u"task required")
            provider.capabilitiesValue.requiresTaskForTimeEntries = true;
        else if (condition == u"entries locked")
            provider.notEditable = {s.referenceOf(*s.closed), s.referenceOf(*s.timer)};
        else if (condition == u"project not usable")
            provider.notUsable = {s.referenceOf(*s.project)};
        else if (condition == u"task not usable")
            provider.notUsable = {s.referenceOf(*s.task)};

        const auto task = withTask ? s.task : nullptr;
        const QDateTime today = local(10, 12);
        AppModel &model = s.f.model;
        Outcome outcome = Outcome::done();
        if (operation == u"start")
            outcome = model.startTimer(s.project, task, std::nullopt);
        else if (operation == u"add closed")
            outcome = model.addEntry(s.project, task, std::nullopt, today, local(10, 9), local(10, 10), false);
        else if (operation == u"add running")
            outcome = model.addEntry(s.project, task, std::nullopt, today, local(10, 13), std::nullopt, false);
        else if (operation == u"update closed")
            outcome =
                model.updateEntry(s.closed, s.project, task, std::nullopt, today, local(10, 9), local(10, 10), false);
        else if (operation == u"update running")
            outcome =
                model.updateEntry(s.closed, s.project, task, std::nullopt, today, local(10, 13), std::nullopt, false);
        else if (operation == u"delete")
            outcome = model.deleteEntry(s.closed);
        else if (operation == u"stop")
            outcome = model.stopEntry(s.timer);

        QCOMPARE(outcome.reasonKey(), reason);
        if (!reason.isEmpty()) {
            // A refusal is left to the caller to show: it has a text but is not marked as
            // reported, and no pending message is set.
            QVERIFY(!outcome.isReported());
            QVERIFY(!outcome.reasonText().isEmpty());
            QVERIFY(!s.f.context().hasChanges());
            // The two entries of the scene. A refused operation may neither add nor remove one.
            QCOMPARE(allEntries(s.f).size(), size_t(2));
            QVERIFY(s.timer->isRunning());
            // The updates would have moved the entry to s.project, so its old project shows that
            // nothing was assigned before the refusal.
            QCOMPARE(s.closed->project(), s.other);
            QVERIFY(provider.recordedChanges.isEmpty());
            QVERIFY(provider.recordedDeletions.isEmpty());
            QVERIFY(!model.pending().errorMessage);
        } else {
            QVERIFY(!s.f.context().hasChanges());
            // After a stop nothing runs; after the other operations one entry does, either the old
            // timer or its successor.
            QVERIFY(runningEntries(s.f).size() <= 1);
            QVERIFY(!model.pending().errorMessage);
        }
    }

    void timeComposition_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("end"); // invalid: running
        QTest::addColumn<QString>("error");
        QTest::addColumn<QDateTime>("startedAt");
        QTest::addColumn<qint64>("duration"); // -1: running

        const QString sameMinute = QStringLiteral("entry.error.same_start_and_end");
        const QString notToday = QStringLiteral("entry.error.running_requires_today");
        // 22:00 in Berlin is 21:00 UTC. An end earlier than the start belongs to the next day, so
        // the entry lasts 3 * 3600 = 10800 s and still counts for 9 March.
        QTest::newRow("22:00 to 01:00 lasts three hours on its day")
            << 9 << QTime(22, 0) << QTime(1, 0) << QString() << QDateTime(QDate(2026, 3, 9), QTime(21, 0), Qt::UTC)
            << qint64(10800);
        QTest::newRow("same start and end")
            << 4 << QTime(9, 0) << QTime(9, 0) << sameMinute << QDateTime() << qint64(0);
        // Times are cut to the minute before they are compared, so 09:00:00 to 09:00:40 counts as
        // the same time and not as an entry of 40 seconds.
        QTest::newRow("seconds dropped to the same minute")
            << 4 << QTime(9, 0) << QTime(9, 0, 40) << sameMinute << QDateTime() << qint64(0);
        QTest::newRow("running on yesterday") << 9 << QTime(9, 0) << QTime() << notToday << QDateTime() << qint64(0);
        QTest::newRow("running today") << 10 << QTime(13, 30) << QTime() << QString()
                                       << QDateTime(QDate(2026, 3, 10), QTime(12, 30), Qt::UTC) << qint64(-1);
        // Berlin moves its clocks forward at 02:00 on 29 March 2026: the night is an hour shorter.
        QTest::newRow("overnight across the clock change")
            << 28 << QTime(22, 0) << QTime(6, 0) << QString() << QDateTime(QDate(2026, 3, 28), QTime(21, 0), Qt::UTC)
            << qint64(7 * 3600);
    }

    void timeComposition()
    {
        QFETCH(int, day);
        QFETCH(QTime, start);
        QFETCH(QTime, end);
        QFETCH(QString, error);
        QFETCH(QDateTime, startedAt);
        QFETCH(qint64, duration);

        EntriesScene s;
        // Puts start and end on the same day, so an overnight end reaches the model before its
        // start. For 28 March the model has to move 06:00 by a calendar day, to 04:00 UTC on the
        // 29th, which is 7 h after 21:00 UTC. Adding 24 hours to the instant would give 8 h.
        const auto at = [&](QTime time) { return QDateTime(QDate(2026, 3, day), time, Qt::LocalTime).toUTC(); };
        const Outcome outcome = s.f.model.addEntry(s.project, nullptr, QStringLiteral("n"), at(QTime(12, 0)), at(start),
                                                   end.isValid() ? std::optional(at(end)) : std::nullopt, true);
        QCOMPARE(outcome.reasonKey(), error);
        if (!error.isEmpty()) {
            // Unlike a permission refusal, a wrong time is reported to the user by the model
            // itself.
            QVERIFY(outcome.isReported());
            QCOMPARE(s.f.model.pending().errorMessage, localizedText(error));
            QCOMPARE(allEntries(s.f).size(), size_t(2));
            QVERIFY(s.timer->isRunning());
            return;
        }
        // The note "n" tells the new entry from the scene's two, which have none.
        const auto added = s.f.context().fetch<StoredEntry>(FetchDescriptor(field("notes") == QStringLiteral("n")));
        QCOMPARE(added.size(), size_t(1));
        QCOMPARE(added.front()->spentDate(), QStringLiteral("2026-03-%1").arg(day, 2, 10, QChar(u'0')));
        QCOMPARE(added.front()->startedAt(), startedAt);
        QCOMPARE(added.front()->durationSeconds().value_or(-1), duration);
        QVERIFY(added.front()->fromHome());
        QCOMPARE(added.front()->project(), s.project);
        // Only a running result ends the other timer.
        QCOMPARE(s.timer->isRunning(), duration >= 0);
    }

    void startEndsTheRunningEntryAtNow()
    {
        EntriesScene s;
        FixedWorkFromHome home;
        // Takes the fixture's full set of services and replaces just one, so the model keeps the
        // rest. home has to outlive the calls that use it.
        AppModelServices services = s.f.services.all();
        services.workFromHome = &home;
        s.f.model.setServices(services);
        // The odd 999 ms show how a duration is rounded: 12:00:00 to 14:00:30.999 must give 7230
        // s, not 7231.
        s.clock.set(local(10, 14, 0, 30).addMSecs(999));

        QVERIFY(s.f.model.startTimer(s.project, s.task, QStringLiteral("notes")).succeeded());

        QCOMPARE(s.timer->durationSeconds(), qint64(2 * 3600 + 30));
        const auto running = runningEntries(s.f);
        QCOMPARE(running.size(), size_t(1));
        QCOMPARE(running.front()->startedAt(), AppClock::now());
        QCOMPARE(running.front()->spentDate(), QStringLiteral("2026-03-10"));
        QCOMPARE(running.front()->task(), s.task);
        QVERIFY(running.front()->fromHome());
        // The cache has to follow the start without another loadRunning().
        QCOMPARE(s.f.model.caches().runningEntry(), running.front());
    }

    void closedEntriesLeaveTheRunningOneAlone()
    {
        EntriesScene s;
        // Overlaps the timer, which keeps running.
        QVERIFY(s.f.model.addEntry(s.project, nullptr, std::nullopt, local(10, 12), local(10, 12, 30), local(10, 13),
                                   false));
        // 11:00 to 13:00 overlaps the timer running since noon as well; an overlap neither refuses
        // an update nor ends the timer.
        QVERIFY(s.f.model.updateEntry(s.closed, s.other, nullptr, std::nullopt, local(10, 12), local(10, 11),
                                      local(10, 13), false));
        QVERIFY(s.timer->isRunning());

        // Giving the running entry itself an end stops it.
        QVERIFY(s.f.model.updateEntry(s.timer, s.other, nullptr, std::nullopt, local(10, 12), local(10, 12),
                                      local(10, 13, 15), false));
        QVERIFY(runningEntries(s.f).empty());
        // 12:00 to 13:15 is 75 minutes, or 4500 s: the given end counts, not the current time.
        QCOMPARE(s.timer->durationSeconds(), qint64(4500));
    }

    void updateWithoutEndMovesTheTimer()
    {
        EntriesScene s;
        // Reopens the closed entry with a start at 13:00 and no end, which makes it the running
        // one.
        QVERIFY(s.f.model.updateEntry(s.closed, s.project, s.task, QStringLiteral("now running"), local(10, 12),
                                      local(10, 13), std::nullopt, false));
        const auto running = runningEntries(s.f);
        QCOMPARE(running.size(), size_t(1));
        QCOMPARE(running.front(), s.closed);
        QCOMPARE(s.closed->startedAt(), local(10, 13));
        // The old timer ends at the current time, 14:00, and not at 13:00 where the new one
        // begins, so the two overlap by an hour.
        QCOMPARE(s.timer->durationSeconds(), qint64(2 * 3600));
        // The entry is already running now and must not end itself as "the other timer". Passing
        // no notes clears the old ones.
        QVERIFY(s.f.model.updateEntry(s.closed, s.project, s.task, std::nullopt, local(10, 12), local(10, 13),
                                      std::nullopt, false));
        QVERIFY(!s.closed->notes());
        QCOMPARE(runningEntries(s.f).size(), size_t(1));
    }

    void timerLeftRunningSinceYesterday()
    {
        EntriesScene s;
        auto overnight = s.f.running(local(9, 20));
        overnight->setProject(s.other);
        // Ends the scene's timer so that the overnight entry is the only one running.
        s.timer->stop(local(10, 12, 30));
        s.f.commit();

        // A running entry normally has to be on today. The exception is an entry that already runs
        // on the day asked for: a closed entry does not qualify, nor does a new one, passed as
        // nullptr.
        QVERIFY(s.f.model.isRunningStartAllowed(local(9, 12), overnight.get()));
        QVERIFY(!s.f.model.isRunningStartAllowed(local(9, 12), s.closed.get()));
        QVERIFY(!s.f.model.isRunningStartAllowed(local(9, 12), nullptr));
        QVERIFY(s.f.model.updateEntry(overnight, s.other, nullptr, QStringLiteral("late"), local(9, 12), local(9, 20),
                                      std::nullopt, false));
        QVERIFY(overnight->isRunning());
        QCOMPARE(overnight->spentDate(), QStringLiteral("2026-03-09"));

        // 8 March is neither today nor the day the entry already runs on, so the exception does
        // not cover it.
        const Outcome moved = s.f.model.updateEntry(overnight, s.other, nullptr, std::nullopt, local(8, 12),
                                                    local(8, 20), std::nullopt, false);
        QCOMPARE(moved.reasonKey(), QStringLiteral("entry.error.running_requires_today"));
        // The refused call passed no notes; that the old ones remain shows the check comes before
        // any field is changed.
        QCOMPARE(overnight->notes(), QStringLiteral("late"));
        QVERIFY(overnight->isRunning());
    }

    void unreadableRunningEntriesRefuseTheStart()
    {
        EntriesScene s;
        // Without the table the query for running entries fails. The model must not read that as
        // "nothing is running", or it could start a second timer beside one it failed to see.
        QSqlQuery(s.f.model.store().container().database()).exec(QStringLiteral("DROP TABLE \"StoredEntry\""));

        const Outcome outcome = s.f.model.startTimer(s.project, nullptr, std::nullopt);
        QCOMPARE(outcome.reasonKey(), QStringLiteral("entry.refusal.running_unreadable"));
        QVERIFY(!s.f.context().hasChanges());
        QVERIFY(s.f.provider().recordedChanges.isEmpty());
        QCOMPARE(s.f.model.addEntry(s.project, nullptr, std::nullopt, local(10, 12), local(10, 13), std::nullopt, false)
                     .reasonKey(),
                 QStringLiteral("entry.refusal.running_unreadable"));
    }

    void canAssignKeepsWhatTheEntryHas()
    {
        EntriesScene s;
        auto assigned = s.f.entry(local(10, 9), 600, s.project, s.task);
        s.f.commit();
        FakeSyncProvider &provider = s.f.provider();
        // Under these settings a new entry could use neither the project nor the task, yet an
        // entry that already has both may keep them. Otherwise even its notes or times could no
        // longer be changed.
        provider.notUsable = {s.referenceOf(*s.project), s.referenceOf(*s.task)};
        provider.capabilitiesValue.requiresTaskForTimeEntries = true;

        QVERIFY(s.f.model.canAssign(*s.project, s.task.get(), assigned.get()));
        QVERIFY(!s.f.model.canAssign(*s.project, s.task.get(), nullptr));
        // Dropping the task is a change, so the rule that a task is required applies again.
        QVERIFY(!s.f.model.canAssign(*s.project, nullptr, assigned.get()));
        QVERIFY(s.f.model.updateEntry(assigned, s.project, s.task, QStringLiteral("renamed"), local(10, 12),
                                      local(10, 9), local(10, 9, 20), false));
        // 09:00 to 09:20, in place of the 600 s it had.
        QCOMPARE(assigned->durationSeconds(), qint64(1200));

        // A task of another project is refused before the provider is asked.
        auto foreign = s.f.task(QStringLiteral("Elsewhere"), s.other);
        s.f.commit();
        // With the provider's objections gone, only the mismatch of task and project can cause the
        // refusal.
        provider.notUsable.clear();
        QVERIFY(!s.f.model.canAssign(*s.project, foreign.get(), nullptr));
        const Outcome outcome = s.f.model.updateEntry(assigned, s.project, foreign, std::nullopt, local(10, 12),
                                                      local(10, 9), local(10, 10), false);
        QCOMPARE(outcome.reasonKey(), QStringLiteral("entry.refusal.task_not_in_project"));
        QCOMPARE(assigned->task(), s.task);
        QVERIFY(!s.f.model.pending().errorMessage);
    }

    void withoutSyncModelEverythingIsAllowed()
    {
        EntriesScene s;
        // Without a sync model there is nobody to ask for permission, and the model has to allow
        // the operation instead of refusing it.
        s.f.model.setSync(nullptr);
        QVERIFY(s.f.model.isEntryEditable(*s.closed));
        QVERIFY(s.f.model.canAssign(*s.project, nullptr, nullptr));
        QVERIFY(s.f.model.startTimer(s.project, nullptr, std::nullopt));
        QVERIFY(s.f.model.deleteEntry(s.closed));
    }

    void startTimerFromEntry_data()
    {
        QTest::addColumn<bool>("copyNotes");
        QTest::newRow("notes copied") << true;
        QTest::newRow("notes not copied") << false;
    }

    void startTimerFromEntry()
    {
        QFETCH(bool, copyNotes);
        EntriesScene s;
        s.f.prefs.setCopyNoteOnTaskRestart(copyNotes);
        s.closed->setNotes(QStringLiteral("write report"));
        s.closed->setProject(s.project);
        s.closed->setTask(s.task);
        s.f.commit();
        // Selects another day first, so that the jump back to today can be seen.
        s.f.model.selectDay(local(2, 12));

        const auto started = s.f.model.startTimerFromEntry(s.closed);
        QVERIFY(started);
        // The restart makes a new entry; the one it was started from stays closed.
        QVERIFY(started.value() != s.closed && started.value()->isRunning());
        QCOMPARE(started.value()->task(), s.task);
        QCOMPARE(started.value()->notes(), copyNotes ? std::optional(QStringLiteral("write report")) : std::nullopt);
        QVERIFY(s.f.model.isSelectedDateToday());
        QVERIFY(!s.timer->isRunning());
    }

    void startTimerFromEntryRefusals()
    {
        EntriesScene s;
        s.f.model.selectDay(local(2, 12));
        // An entry without a project gives a timer nothing to run on, so it is refused for that
        // reason first.
        QCOMPARE(s.f.model.startTimerFromEntry(s.f.entry(local(10, 7), 60)).outcome().reasonKey(),
                 QStringLiteral("entry.refusal.no_project"));
        s.f.provider().capabilitiesValue.runningTimers = FeatureAccess::readOnly;
        QCOMPARE(s.f.model.startTimerFromEntry(s.closed).outcome().reasonKey(),
                 QStringLiteral("entry.refusal.running_timers_read_only"));
        // The selected day may move only after a successful start, so both refusals leave it on 2
        // March.
        QVERIFY(!s.f.model.isSelectedDateToday());
        QVERIFY(s.timer->isRunning());
    }

    void stopAndDelete()
    {
        EntriesScene s;
        // 12:00:00 to 14:00:59 makes 7259 s; the stop keeps seconds, unlike the times entered by
        // hand, which are cut to the minute.
        s.clock.advance(59);
        QVERIFY(s.f.model.stopEntry(s.timer));
        QCOMPARE(s.timer->durationSeconds(), qint64(2 * 3600 + 59));

        // An entry without a start keeps its duration; it is only saved.
        auto durationOnly = StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2026-03-10"), 900);
        s.f.context().insert(durationOnly);
        QVERIFY(s.f.model.stopEntry(durationOnly));
        QCOMPARE(durationOnly->durationSeconds(), qint64(900));
        QVERIFY(!s.f.context().hasChanges());

        // Taken before the deletion, to compare with what the provider is told afterwards.
        const SyncRecordReference reference = s.referenceOf(*s.closed);
        QVERIFY(s.f.model.deleteEntry(s.closed));
        QCOMPARE(s.f.provider().recordedDeletions, QList<SyncRecordReference>{reference});
        QVERIFY(s.closed->isDeleted());
        // The timer and the duration-only entry remain.
        QCOMPARE(allEntries(s.f).size(), size_t(2));
    }

    void failedSaveIsReportedAndRolledBack()
    {
        EntriesScene s;
        // Replaces the step that writes to the store with one that throws, so the start fails
        // after it has ended the old timer and added the new entry. Both have to be undone
        // together.
        s.f.model.commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };
        const Outcome outcome = s.f.model.startTimer(s.project, nullptr, std::nullopt);
        QCOMPARE(outcome.reasonKey(), QStringLiteral("store.refusal.not_saved"));
        QVERIFY(outcome.isReported());
        QVERIFY(s.f.model.pending().errorMessage);
        QVERIFY(s.timer->isRunning());
        QCOMPARE(allEntries(s.f).size(), size_t(2));
    }

    // The file made read-only under the application: the engine refuses the stop, the timer keeps
    // running, the user reads why in their words, and the stop goes through once the file takes writes.
    void aStopTheEngineRefusesLeavesTheTimerRunning()
    {
        EntriesScene s;
        QSqlDatabase database = s.f.model.store().container().database();
        QVERIFY(QSqlQuery(database).exec(QStringLiteral("PRAGMA query_only=ON")));
        LogCapture log;

        QVERIFY(!s.f.model.stopEntry(s.timer));
        QVERIFY(s.timer->isRunning());
        // The cache must still hold the timer as well, or the model would take it for stopped
        // while the store has it running.
        QVERIFY(s.f.model.caches().runningEntry());
        // The engine's own wording goes to the log, while the user gets the translated text and
        // never sees "readonly".
        QVERIFY(log.contains(QStringLiteral("attempt to write a readonly database")));
        const auto shown = s.f.model.pending().errorMessage;
        QVERIFY(shown);
        QVERIFY2(shown->contains(localizedText(QStringLiteral("store.error.in_use.read_only")))
                     && !shown->contains(QStringLiteral("readonly")),
                 qPrintable(*shown));

        QVERIFY(QSqlQuery(database).exec(QStringLiteral("PRAGMA query_only=OFF")));
        // Works on the same object again, which shows that the failed attempt left it in a state
        // that can still be stopped and saved.
        QVERIFY(s.f.model.stopEntry(s.timer));
        QVERIFY(!s.timer->isRunning());
        QVERIFY(!s.f.model.caches().runningEntry());
    }
};

TICKWELL_TEST(AppModelEntriesTest)
#include "AppModelEntriesTest.moc"
