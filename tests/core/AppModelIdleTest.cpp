#include "AppModelFixture.h"
#include "AwaitTask.h"
#include "FixedClock.h"
#include "RecordingQuickEntryHost.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "backup/BackupService.h"
#include "core/DayFiling.h"
#include "core/OvernightRun.h"
#include "editor/EditTarget.h"
#include "editor/EntryEditorModel.h"
#include "editor/IdleQuestion.h"
#include "model/StoredBreak.h"
#include "platform/LocalizedText.h"
#include "prefs/ProfileLastSeen.h"
#include "quickentry/QuickEntryModel.h"
#include "services/ClockController.h"
#include "services/IdleMonitor.h"
#include "time/LocalCalendar.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(IdleEvent::Reason)
Q_DECLARE_METATYPE(IdleThreshold)
Q_DECLARE_METATYPE(IdleQuestion::Answer)

namespace {

QDateTime local(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
}

// A timer that runs since 09:00 on 10 March in Berlin.
struct IdleScene {
    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock{local(10, 12, 10)};
    AppModelFixture f;
    std::shared_ptr<StoredEntry> timer = f.running(local(10, 9));

    IdleScene()
    {
        f.commit();
        f.model.caches().loadRunning();
    }

    std::vector<std::shared_ptr<StoredBreak>> breaks() { return f.context().fetch<StoredBreak>(FetchDescriptor()); }
};

// Berlin in March 2026 with the clock at `day` and `hour`, and the work a run's parts may be moved
// between: Acme's Design and Review, and Own projects' Admin.
struct WorkScene {
    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock;
    AppModelFixture f;
    std::shared_ptr<StoredProject> acme = f.project(QStringLiteral("Acme"));
    std::shared_ptr<StoredTask> design = f.task(QStringLiteral("Design"), acme);
    std::shared_ptr<StoredTask> review = f.task(QStringLiteral("Review"), acme);
    std::shared_ptr<StoredProject> own = f.project(QStringLiteral("Own projects"));
    std::shared_ptr<StoredTask> admin = f.task(QStringLiteral("Admin"), own);

    WorkScene(int day, int hour) : clock(local(day, hour)) { f.commit(); }
};

// Timer A from 08:00 asked at 12:00 about 10:00-12:00; with that question up, a pull brings
// timer B from 12:05, shown from 12:10.
std::pair<std::shared_ptr<StoredEntry>, std::shared_ptr<StoredEntry>> questionOnATimerAPullThenHides(WorkScene &s)
{
    const auto timerA = s.f.running(local(10, 8));
    s.f.commit();
    s.f.model.caches().loadRunning();
    s.f.model.checkOvernightTimer();
    s.f.model.noteUserAtWork(local(10, 10));
    s.clock.set(local(10, 12));
    s.f.model.presentIdleEvent(local(10, 10), local(10, 12), IdleEvent::Reason::idle);
    s.clock.set(local(10, 12, 10));
    const auto timerB = s.f.running(local(10, 12, 5));
    s.f.commit();
    s.f.model.reloadFromStore();
    return {timerA, timerB};
}

// A timer on Acme/Design from Monday 21:00, carried over midnight by the clock: its part running
// from Tuesday 00:00, the clock a second after; none if the timer did not start.
std::shared_ptr<StoredEntry> timerCarriedOverMidnight(WorkScene &s)
{
    s.f.model.checkOvernightTimer();
    if (!s.f.model.startTimer(s.acme, s.design, std::nullopt))
        return nullptr;
    ClockController midnights(s.f.model);
    s.clock.set(local(10, 0).addSecs(1));
    midnights.handleDayChange(local(10, 0), std::nullopt, 1.0);
    return s.f.model.caches().runningEntry();
}

// Timer A (Tuesday 10 March 2026 at 08:00, Berlin) running here behind timer B, which a pull brought
// (09:00), the user last seen with A at 09:50: at work beside it from 10:00, away from 11:00 to 12:30
// as the idle monitor watches, then at work again at five to each hour of `hours`. Returns A and B.
std::pair<std::shared_ptr<StoredEntry>, std::shared_ptr<StoredEntry>>
awayBehindAnotherTimer(WorkScene &s, std::initializer_list<int> hours)
{
    const auto timerA = s.f.running(local(10, 8));
    const auto timerB = s.f.running(local(10, 9));
    s.f.commit();
    s.f.model.caches().reloadProjects();
    ProfileLastSeen::note(s.f.model.activeProfileID(), local(10, 9, 50), timerA->id(), true, {});
    s.f.model.caches().loadRunning();
    s.f.model.checkOvernightTimer();
    s.f.model.noteUserAtWork(local(10, 10));
    s.clock.set(local(10, 11));
    s.f.model.noteUserAtWork(local(10, 11));
    s.f.services.openIdleStart = local(10, 11);
    s.clock.set(local(10, 12, 30));
    s.f.model.noteUserAtWork(local(10, 12, 30));
    s.f.services.openIdleStart.reset();
    for (const int hour : hours) {
        s.clock.set(local(10, hour, 55));
        s.f.model.noteUserAtWork(local(10, hour, 55));
    }
    return {timerA, timerB};
}

// A timer of `task` started at `start` and carried over by the clock at each midnight up to `until`:
// its parts, first to last, the last running from `until`.
std::vector<std::shared_ptr<StoredEntry>> carriedRun(AppModelFixture &f, const QDateTime &start,
                                                     const QDateTime &until, const std::shared_ptr<StoredTask> &task)
{
    std::vector parts{f.running(start)};
    parts.back()->setProject(task->project());
    parts.back()->setTask(task);
    for (QDateTime midnight = LocalCalendar::startOfDay(LocalCalendar::localDate(start).addDays(1));
         midnight <= until; midnight = LocalCalendar::startOfDay(LocalCalendar::localDate(midnight).addDays(1)))
        parts.push_back(continueOnDay(f.context(), *parts.back(), midnight));
    return parts;
}

// Spans of minutes, each from its first to its second.
using MinuteSpans = QList<QPair<int, int>>;

// What the entries stored other than `other`'s hold of the span from `from` to `until`.
qint64 keptBesideOf(AppModelFixture &f, const QUuid &other, const QDateTime &from, const QDateTime &until)
{
    qint64 kept = 0;
    for (const auto &entry : f.context().fetch<StoredEntry>(FetchDescriptor())) {
        if (entry->isDeleted() || entry->id() == other || !entry->startedAt())
            continue;
        const QDateTime start = std::max(*entry->startedAt(), from);
        const QDateTime end = std::min(entry->endedAt().value_or(AppClock::now()), until);
        kept += std::max<qint64>(0, start.secsTo(end));
    }
    return kept;
}

// The time every entry stored holds.
qint64 keptSeconds(AppModelFixture &f)
{
    qint64 total = 0;
    for (const auto &entry : f.context().fetch<StoredEntry>(FetchDescriptor()))
        total += entry->isDeleted() ? 0 : entry->durationSeconds().value_or(0);
    return total;
}

// The time the entries stored hold, a running one up to `now`, and how they read: " [Mon 23:50 – Tue 00:40]".
struct StoredRuns {
    qint64 seconds = 0;
    QString read;
};

StoredRuns storedRuns(AppModelFixture &f, const QDateTime &now)
{
    StoredRuns runs;
    const auto shown = [](const QDateTime &at) { return at.toLocalTime().toString(QStringLiteral("ddd HH:mm")); };
    for (const auto &entry : f.context().fetch<StoredEntry>(FetchDescriptor())) {
        if (entry->isDeleted())
            continue;
        runs.seconds += entry->startedAt()->secsTo(entry->endedAt().value_or(now));
        runs.read += QStringLiteral(" [%1 – %2]")
                         .arg(shown(*entry->startedAt()),
                              entry->endedAt() ? shown(*entry->endedAt()) : QStringLiteral("running"));
    }
    return runs;
}

// Types `line` into quick entry and saves it as the user does: true once the panel closes.
bool typeLine(AppModel &model, const QString &line)
{
    RecordingQuickEntryHost host;
    QuickEntryModel panel(model, host);
    panel.setUp();
    panel.setLengthConfirmationSettle(std::chrono::milliseconds(0));
    panel.setText(line);
    for (int returns = 0; returns < 3 && !host.closed(); ++returns)
        panel.submit();
    return host.closed();
}

// At 00:20 on Tuesday the user typed «acme design 23:50»: the timer it started, running from Monday
// 23:50 as one entry; none when the line was not saved.
std::shared_ptr<StoredEntry> timerTypedBeforeMidnight(WorkScene &s)
{
    s.f.model.caches().reloadProjects();
    s.clock.set(local(10, 0, 20));
    s.f.model.checkOvernightTimer();
    if (!typeLine(s.f.model, QStringLiteral("acme design 23:50")))
        return nullptr;
    return s.f.model.caches().runningEntry();
}

// The user at work until Tuesday 01:00, then away until 08:00: the question asked about the timer.
std::optional<IdleEvent> awayFromOneUntilEight(WorkScene &s)
{
    s.clock.set(local(10, 1));
    s.f.model.noteUserAtWork(local(10, 1));
    s.clock.set(local(10, 8));
    s.f.model.presentIdleEvent(local(10, 1), local(10, 8), IdleEvent::Reason::idle);
    return s.f.model.pending().idle;
}

// The timer `editor` shows, typed to start before midnight, split there by the editor's Stop, or, with
// `question`, by a Discard of it: the part the editor no longer shows; none when the split failed.
std::shared_ptr<StoredEntry> otherPartOnceSplit(WorkScene &s, EntryEditorModel &editor,
                                                const std::optional<IdleEvent> &question)
{
    if (!(question ? bool(s.f.model.discardIdleTime(*question)) : editor.stopTimer()))
        return nullptr;
    const auto shown = editor.target().entry();
    for (const auto &entry : s.f.context().fetch<StoredEntry>(FetchDescriptor())) {
        if (!entry->isDeleted() && entry->id() != shown->id())
            return entry;
    }
    return nullptr;
}

// The records saved and timer A's question about time away on Monday 9 March 2026 from 11:30 to 12:10,
// left unanswered by a quit, then a launch.
void launchWithQuestionOfALeftOpen(AppModelFixture &f, const std::shared_ptr<StoredEntry> &timerA)
{
    f.commit();
    ProfileLastSeen::noteUnanswered(f.model.activeProfileID(), {timerA->id(), local(9, 11, 30), QStringLiteral("idle"),
                                                                std::optional(local(9, 12, 10))});
    f.model.caches().loadRunning();
    f.model.checkOvernightTimer();
}

// The rows of a test answering with Discard, then with Break: "asBreak".
void discardedOrABreak()
{
    QTest::addColumn<bool>("asBreak");
    QTest::newRow("discarded") << false;
    QTest::newRow("a break") << true;
}

// Answers the question asked with Discard or Break while the save fails (a full disk): true when the
// failure is reported.
bool answerAsSaveFails(AppModel &model, bool asBreak)
{
    const auto asked = model.pending().idle;
    if (!asked)
        return false;
    model.commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };
    const bool reported = (asBreak ? model.resolveIdleAsBreak(*asked) : model.discardIdleTime(*asked)).isReported();
    model.commitPersistOverride = {};
    return reported;
}

} // namespace

// The away-period question: when it is asked, and its three answers.
class AppModelIdleTest : public QObject
{
    Q_OBJECT

private slots:
    void threshold_data()
    {
        QTest::addColumn<IdleThreshold>("threshold");
        QTest::addColumn<IdleEvent::Reason>("reason");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("asked");

        const auto standard = IdleThreshold::fifteenMinutes;
        QTest::newRow("899 s idle ignored") << standard << IdleEvent::Reason::idle << 899 << false;
        QTest::newRow("900 s idle asked") << standard << IdleEvent::Reason::idle << 900 << true;
        QTest::newRow("10 min sleep ignored") << standard << IdleEvent::Reason::sleep << 600 << false;
        QTest::newRow("overnight always asked") << standard << IdleEvent::Reason::overnight << 1 << true;
        QTest::newRow("five hours: 3 h sleep ignored")
            << IdleThreshold::fiveHours << IdleEvent::Reason::sleep << 10800 << false;
        QTest::newRow("five minutes: 300 s asked")
            << IdleThreshold::fiveMinutes << IdleEvent::Reason::idle << 300 << true;
    }

    void threshold()
    {
        QFETCH(IdleThreshold, threshold);
        QFETCH(IdleEvent::Reason, reason);
        QFETCH(int, seconds);
        QFETCH(bool, asked);

        IdleScene s;
        s.f.prefs.setIdleThreshold(threshold);
        QSignalSpy windows(&s.f.model, &AppModel::mainWindowRequested);
        const QDateTime end = AppClock::now();
        s.f.model.presentIdleEvent(end.addSecs(-seconds), end, reason);

        QCOMPARE(s.f.model.pending().idle.has_value(), asked);
        QCOMPARE(windows.count(), asked ? 1 : 0);
        if (asked) {
            const IdleEvent &event = *s.f.model.pending().idle;
            QCOMPARE(event.entry, s.timer);
            QCOMPARE(event.idleStart, end.addSecs(-seconds));
            QCOMPARE(event.idleEnd, end);
            QCOMPARE(event.reason, reason);
        }
    }

    void awayTimeBeforeTheEntryStartedIsNotAskedAbout_data()
    {
        QTest::addColumn<IdleThreshold>("threshold");
        QTest::addColumn<int>("fromMinute");
        QTest::addColumn<int>("toMinute");
        // Minutes from the entry's start at 09:00; -1 for no question.
        QTest::addColumn<int>("askedFromMinute");
        const auto standard = IdleThreshold::fifteenMinutes;
        QTest::newRow("stretch across the start, long enough after it") << standard << -10 << 20 << 0;
        QTest::newRow("stretch across the start, too short after it") << standard << -20 << 10 << -1;
        QTest::newRow("short threshold, from the start") << IdleThreshold::fiveMinutes << -20 << 10 << 0;
        QTest::newRow("wholly before the start") << standard << -60 << -20 << -1;
        QTest::newRow("after the start, unchanged") << standard << 30 << 50 << 30;
    }

    void awayTimeBeforeTheEntryStartedIsNotAskedAbout()
    {
        QFETCH(IdleThreshold, threshold);
        QFETCH(int, fromMinute);
        QFETCH(int, toMinute);
        QFETCH(int, askedFromMinute);
        IdleScene s;
        s.f.prefs.setIdleThreshold(threshold);
        const QDateTime entryStart = local(10, 9);
        s.f.model.presentIdleEvent(entryStart.addSecs(fromMinute * 60), entryStart.addSecs(toMinute * 60),
                                   IdleEvent::Reason::idle);
        QCOMPARE(s.f.model.pending().idle.has_value(), askedFromMinute >= 0);
        if (askedFromMinute < 0)
            return;
        QCOMPARE(s.f.model.pending().idle->idleStart, entryStart.addSecs(askedFromMinute * 60));
        // The "break" answer then ends the entry no earlier than it began; away from its start, it
        // would keep nothing and goes.
        QVERIFY(s.f.model.resolveIdleAsBreak(*s.f.model.pending().idle));
        if (askedFromMinute == 0)
            QVERIFY(s.timer->isDeleted());
        else
            QCOMPARE(s.timer->durationSeconds(), qint64(askedFromMinute * 60));
    }

    void onlyOneQuestionAndOnlyWhileRunning()
    {
        IdleScene s;
        const QDateTime now = AppClock::now();
        s.f.model.presentIdleEvent(now.addSecs(-1000), now, IdleEvent::Reason::idle);
        const QUuid first = s.f.model.pending().idle->id;
        s.f.model.presentIdleEvent(now.addSecs(-5000), now, IdleEvent::Reason::sleep);
        QCOMPARE(s.f.model.pending().idle->id, first);
        s.f.model.dismissIdleEvent();
        QVERIFY(!s.f.model.pending().idle);

        QVERIFY(s.f.model.stopEntry(s.timer));
        QSignalSpy windows(&s.f.model, &AppModel::mainWindowRequested);
        s.f.model.presentIdleEvent(now.addSecs(-5000), now, IdleEvent::Reason::overnight);
        QVERIFY(!s.f.model.pending().idle);
        QCOMPARE(windows.count(), 0);
    }

    void simulatedPeriods()
    {
        IdleScene s;
        s.f.prefs.setIdleThreshold(IdleThreshold::twentyFiveMinutes);
        s.f.model.simulateIdle();
        QVERIFY(!s.f.model.pending().idle);
        s.f.model.simulateSleepReturn();
        QVERIFY(s.f.model.pending().idle);
        QCOMPARE(s.f.model.pending().idle->idleStart.secsTo(s.f.model.pending().idle->idleEnd), 10800);
        QCOMPARE(s.f.model.pending().idle->reason, IdleEvent::Reason::sleep);
    }

    void breakAnswerSplitsTheEntry()
    {
        IdleScene s;
        s.f.model.presentIdleEvent(local(10, 11, 30), local(10, 12, 10), IdleEvent::Reason::idle);
        QVERIFY(s.f.model.resolveIdleAsBreak(*s.f.model.pending().idle));

        QVERIFY(!s.timer->isRunning());
        QCOMPARE(s.timer->durationSeconds(), qint64(9000));
        const auto breaks = s.breaks();
        QCOMPARE(breaks.size(), size_t(1));
        QCOMPARE(breaks.front()->startedAt(), local(10, 11, 30));
        QCOMPARE(breaks.front()->endedAt(), local(10, 12, 10));
        QCOMPARE(breaks.front()->spentDate(), QStringLiteral("2026-03-10"));
        QCOMPARE(breaks.front()->kindRaw(), QStringLiteral("break"));
        QVERIFY(!breaks.front()->notes());
        QVERIFY(!s.f.model.pending().idle);
        QVERIFY(!s.f.model.caches().runningEntry());
    }

    void overnightBreakBelongsToTheEarlierDay()
    {
        IdleScene s;
        s.clock.set(local(11, 7));
        s.f.model.presentIdleEvent(local(10, 23), local(11, 7), IdleEvent::Reason::sleep);
        QVERIFY(s.f.model.resolveIdleAsBreak(*s.f.model.pending().idle));
        const auto breaks = s.breaks();
        QCOMPARE(breaks.size(), size_t(1));
        QCOMPARE(breaks.front()->spentDate(), QStringLiteral("2026-03-10"));
        QCOMPARE(breaks.front()->startedAt().secsTo(breaks.front()->endedAt()), 8 * 3600);
    }

    void discardEndsTheEntryAtTheStartOfTheAbsence()
    {
        IdleScene s;
        s.f.model.presentIdleEvent(local(10, 11, 30), local(10, 12, 10), IdleEvent::Reason::idle);
        QVERIFY(s.f.model.discardIdleTime(*s.f.model.pending().idle));
        QCOMPARE(s.timer->durationSeconds(), qint64(9000));
        QVERIFY(s.breaks().empty());
        QVERIFY(!s.f.model.pending().idle);
    }

    // Ending the entry where it began would leave a row of 0:00: such an entry goes, whatever the
    // answer, while one that ran its half minute keeps it.
    void anAnswerLeavesNoEmptyEntry_data()
    {
        QTest::addColumn<int>("startSecond");
        QTest::addColumn<int>("awayFromSecond");
        QTest::addColumn<IdleEvent::Reason>("reason");
        QTest::addColumn<bool>("asBreak");
        // Seconds from midnight between 10 and 11 March; -1 when the entry goes.
        QTest::addColumn<int>("keptSeconds");
        const auto overnight = IdleEvent::Reason::overnight;
        const auto sleep = IdleEvent::Reason::sleep;
        QTest::newRow("carried over midnight, asleep since the evening, discarded")
            << 0 << -3600 << sleep << false << -1;
        QTest::newRow("carried over midnight, asleep since the evening, a break") << 0 << -3600 << sleep << true << -1;
        QTest::newRow("carried over midnight, asked about from midnight") << 0 << 0 << overnight << false << -1;
        QTest::newRow("started twenty seconds before midnight") << -20 << 0 << overnight << false << -1;
        QTest::newRow("started half a minute before midnight") << -30 << 0 << overnight << false << 30;
        QTest::newRow("started at 22:00") << -7200 << 0 << overnight << false << 7200;
        QTest::newRow("started at 22:00, a break") << -7200 << 0 << overnight << true << 7200;
    }

    void anAnswerLeavesNoEmptyEntry()
    {
        QFETCH(int, startSecond);
        QFETCH(int, awayFromSecond);
        QFETCH(IdleEvent::Reason, reason);
        QFETCH(bool, asBreak);
        QFETCH(int, keptSeconds);
        TimeZoneGuard zone("Europe/Berlin");
        const QDateTime midnight = local(11, 0);
        FixedClock clock(local(11, 7));
        AppModelFixture f;
        const auto timer = f.running(midnight.addSecs(startSecond));
        f.commit();
        f.model.caches().loadRunning();
        f.model.presentIdleEvent(midnight.addSecs(awayFromSecond), local(11, 7), reason);
        QVERIFY(f.model.pending().idle);
        const IdleEvent event = *f.model.pending().idle;

        QVERIFY(asBreak ? f.model.resolveIdleAsBreak(event) : f.model.discardIdleTime(event));
        QVERIFY(!f.model.pending().idle);
        QVERIFY(!f.model.caches().runningEntry());
        const auto entries = f.context().fetch<StoredEntry>(FetchDescriptor());
        if (keptSeconds < 0) {
            QVERIFY(timer->isDeleted());
            QVERIFY(entries.empty());
        } else {
            QCOMPARE(entries.size(), size_t(1));
            QCOMPARE(timer->durationSeconds(), qint64(keptSeconds));
        }
        // A break covers the away period whatever became of the entry.
        const auto breaks = f.context().fetch<StoredBreak>(FetchDescriptor());
        QCOMPARE(breaks.size(), size_t(asBreak ? 1 : 0));
        if (asBreak)
            QCOMPARE(breaks.front()->startedAt(), event.idleStart);
    }

    // What the overnight question keeps: every minute up to the last moment the application saw the
    // user at work in the profile, each day under its own day key, whenever and wherever the timer was
    // typed. Times in Berlin as "day key start-end" (end "+1" for the next midnight).
    // A timer started at midnight today, and before it an entry that ended there (Berlin, Monday 9
    // March 2026 at 21:00). Only the clock's carry-over makes one run of them, whatever work each part
    // names now; left running overnight, it is asked about at the 08:00 launch, and Discard keeps the
    // evening. A timer typed later from that midnight is a run of its own.
    void aCarriedOverTimerRunsFromItsFirstPart_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("endsMinutesBeforeMidnight");
        QTest::addColumn<int>("nightsCarried");
        QTest::addColumn<int>("madeMinutesAfterMidnight");
        // Minutes after midnight another project's timer was typed to run from it; 0 for none.
        QTest::addColumn<int>("typedMinutesAfterMidnight");
        QTest::addColumn<bool>("asked");
        QTest::newRow("carried over by the clock") << "same" << 0 << 1 << 0 << 0 << true;
        QTest::newRow("carried over two midnights") << "same" << 0 << 2 << 0 << 0 << true;
        QTest::newRow("the part before midnight moved to another task") << "task" << 0 << 1 << 0 << 0 << true;
        QTest::newRow("the part before midnight moved to another project") << "project" << 0 << 1 << 0 << 0 << true;
        QTest::newRow("another project typed from midnight a minute later") << "same" << 0 << 1 << 0 << 1 << false;
        QTest::newRow("the same work ended a minute before midnight") << "same" << 1 << 1 << 0 << 0 << false;
        QTest::newRow("carried over when the clock noticed the day at 05:30") << "same" << 0 << 1 << 330 << 0 << false;
        // Parts the clock made before it named the part it carries on: read as then, by their work.
        QTest::newRow("carried over before parts were named") << "same, stored before" << 0 << 1 << 0 << 0 << true;
        QTest::newRow("another project's part before parts were named")
            << "project, stored before" << 0 << 1 << 0 << 0 << false;
    }

    void aCarriedOverTimerRunsFromItsFirstPart()
    {
        QFETCH(QString, before);
        QFETCH(int, endsMinutesBeforeMidnight);
        QFETCH(int, nightsCarried);
        QFETCH(int, madeMinutesAfterMidnight);
        QFETCH(int, typedMinutesAfterMidnight);
        QFETCH(bool, asked);
        const bool storedBefore = before.endsWith(QLatin1String(", stored before"));
        before = before.section(QLatin1Char(','), 0, 0);
        TimeZoneGuard zone("Europe/Berlin");
        const QDateTime started(QDate(2026, 3, 9), QTime(21, 0), Qt::LocalTime);
        const QDateTime midnight = LocalCalendar::startOfDay(QDate(2026, 3, 9 + nightsCarried));
        FixedClock clock(midnight.addSecs(8 * 3600));
        AppModelFixture f;
        const auto acme = f.project(QStringLiteral("Acme"));
        const auto design = f.task(QStringLiteral("Design"), acme);
        const auto other = f.project(QStringLiteral("Own projects"));
        const auto earlierTask = before == QLatin1String("task") ? f.task(QStringLiteral("Review"), acme) : design;
        const auto earlierProject = before == QLatin1String("project") ? other : acme;
        std::shared_ptr<StoredEntry> timer;
        if (endsMinutesBeforeMidnight > 0 || storedBefore) {
            for (QDateTime from = started; from < midnight;) {
                const QDateTime to = LocalCalendar::startOfDay(LocalCalendar::localDate(from).addDays(1));
                const qint64 minutesShort = to == midnight ? endsMinutesBeforeMidnight : 0;
                f.entry(from, from.secsTo(to) - 60 * minutesShort, earlierProject,
                        earlierProject == acme ? earlierTask : nullptr);
                from = to;
            }
            timer = f.running(midnight);
            timer->setProject(acme);
            timer->setTask(design);
        } else {
            auto parts = carriedRun(f, started, midnight, design);
            timer = parts.back();
            parts.pop_back();
            for (const auto &part : parts) {
                part->setProject(earlierProject);
                part->setTask(earlierProject == acme ? earlierTask : nullptr);
            }
        }
        timer->setCreatedAt(midnight.addSecs(60 * madeMinutesAfterMidnight));
        if (typedMinutesAfterMidnight > 0) {
            // The clock's continuation, stopped by the timer typed.
            timer->stop(midnight.addSecs(60 * typedMinutesAfterMidnight));
            const auto typed = f.running(midnight);
            typed->setProject(other);
            typed->setCreatedAt(midnight.addSecs(60 * typedMinutesAfterMidnight));
        }
        f.commit();
        f.model.caches().loadRunning();
        f.model.checkOvernightTimer();

        const auto question = f.model.pending().idle;
        QCOMPARE(bool(question), asked);
        if (!question)
            return;
        QCOMPARE(question->idleStart, midnight);
        QVERIFY(f.model.discardIdleTime(*question));
        qint64 total = 0;
        for (const auto &entry : f.context().fetch<StoredEntry>(FetchDescriptor()))
            total += entry->isDeleted() ? 0 : entry->durationSeconds().value_or(0);
        QCOMPARE(total, started.secsTo(midnight));
    }

    void theQuestionAboutACarriedOverTimerNamesWhenTheUserStartedIt_data()
    {
        QTest::addColumn<int>("nightsCarried");
        QTest::newRow("carried over one midnight") << 1;
        QTest::newRow("carried over two midnights") << 2;
    }

    // A timer started Monday at 17:00 runs on with the application over midnight, and the clock carries
    // it on; the user quits in the night. Asked about it the next morning, the user reads when they
    // started the timer, not the midnight the clock split it at.
    void theQuestionAboutACarriedOverTimerNamesWhenTheUserStartedIt()
    {
        QFETCH(int, nightsCarried);
        TimeZoneGuard zone("Europe/Berlin");
        const QDateTime started(QDate(2026, 3, 9), QTime(17, 0), Qt::LocalTime);
        const QDateTime midnight = LocalCalendar::startOfDay(QDate(2026, 3, 9 + nightsCarried));
        FixedClock clock(midnight.addSecs(8 * 3600));
        AppModelFixture f;
        const auto design = f.task(QStringLiteral("Design"), f.project(QStringLiteral("Acme")));
        // Each part made by the clock at its midnight.
        for (const auto &part : carriedRun(f, started, midnight, design))
            part->setCreatedAt(*part->startedAt());
        f.commit();
        f.model.caches().loadRunning();
        f.model.checkOvernightTimer();

        const auto question = f.model.pending().idle;
        QVERIFY(question);
        QCOMPARE(question->idleStart, LocalCalendar::startOfDay(QDate(2026, 3, 10)));
        const QStringList sinceStart{QStringLiteral("Mon"), QStringLiteral("17:00")};
        QCOMPARE(IdleQuestion(f.model, *question).contextText(),
                 localizedText(QStringLiteral("idle.context.overnight"), sinceStart));
    }

    // A timer runs since Friday 6 March 2026 at 17:00 in Berlin and the user works with it until 00:30
    // and quits. At Monday's launch the question asks from 00:30; before answering, the user starts
    // afresh with the own server, which wipes the data and drops the question. The first sync brings
    // the timer back under its id: the question comes back as it was, and Discard keeps the evening
    // up to 00:30.
    void aQuestionDroppedByAFreshStartComesBackWithItsTimer()
    {
        WorkScene s(6, 17);
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto timer = s.f.model.caches().runningEntry();
        const QUuid id = timer->id();
        s.clock.set(local(7, 0, 30));
        s.f.model.noteUserAtWork(AppClock::now());
        s.f.model.noteLeavingProfile();
        s.clock.set(local(9, 9));
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.pending().idle);
        QCOMPARE(s.f.model.pending().idle->idleStart, local(7, 0, 30));

        s.clock.set(local(9, 9, 1));
        QVERIFY(s.f.model.resetLocalData());
        QVERIFY(!s.f.model.pending().idle);
        // As the first pull writes the server's records, then has the model read the store again.
        s.clock.set(local(9, 9, 2));
        auto back = StoredEntry::initRunning(id, dayKey(local(6, 17)), local(6, 17));
        back->setProject(s.f.project(QStringLiteral("Acme")));
        s.f.context().insert(back);
        s.f.commit();
        s.f.model.reloadFromStore();

        const auto question = s.f.model.pending().idle;
        QVERIFY2(question, "the time away is kept as work, unasked");
        QCOMPARE(question->idleStart, local(7, 0, 30));
        QVERIFY(s.f.model.discardIdleTime(*question));
        QCOMPARE(keptSeconds(s.f), local(6, 17).secsTo(local(7, 0, 30)));
    }

    // On Tuesday 10 March 2026 at 00:16 in Berlin the user types the evening's work as a range that ended
    // at 00:15 and starts another project's timer from there, in either order; seen with it until
    // 01:00. A timer started that day has no night to ask about: at a launch later that Tuesday nothing
    // is asked, and an idle spell left unanswered by a quit comes back as an idle spell, with Keep.
    void aStartTypedWhereAnotherProjectEndedIsARunOfItsOwn_data()
    {
        QTest::addColumn<bool>("rangeFirst");
        QTest::addColumn<bool>("idleSpell");
        QTest::newRow("range first, quit, launched at 09:00") << true << false;
        QTest::newRow("start first, quit, launched at 09:00") << false << false;
        QTest::newRow("idle from 01:00 to 01:30, quit, launched at 01:35") << true << true;
    }

    void aStartTypedWhereAnotherProjectEndedIsARunOfItsOwn()
    {
        QFETCH(bool, rangeFirst);
        QFETCH(bool, idleSpell);
        WorkScene s(10, 0);
        s.f.model.caches().reloadProjects();
        s.clock.set(local(10, 0, 16));
        s.f.model.checkOvernightTimer();
        const auto type = [&s](const QString &line) { return typeLine(s.f.model, line); };
        const QString range = QStringLiteral("acme design 23:00-0:15");
        const QString start = QStringLiteral("own admin 0:15");
        QVERIFY(type(rangeFirst ? range : start));
        QVERIFY(type(rangeFirst ? start : range));
        const auto timer = s.f.model.caches().runningEntry();
        QVERIFY(timer);
        QCOMPARE(timer->startedAt(), std::optional(local(10, 0, 15)));
        QCOMPARE(timer->project(), s.own);
        s.clock.set(local(10, 1));
        s.f.model.noteUserAtWork(AppClock::now());
        if (idleSpell) {
            s.clock.set(local(10, 1, 30));
            s.f.model.presentIdleEvent(local(10, 1), local(10, 1, 30), IdleEvent::Reason::idle);
            QVERIFY(s.f.model.pending().idle);
            s.f.model.noteLeavingProfile();
            s.clock.set(local(10, 1, 35));
        } else {
            s.f.model.noteLeavingProfile();
            s.clock.set(local(10, 9));
        }
        // Launched again: nothing on screen yet.
        s.f.model.askAgainAboutTimeAway();

        const auto question = s.f.model.pending().idle;
        QCOMPARE(bool(question), idleSpell);
        if (!question)
            return;
        QCOMPARE(question->idleStart, local(10, 1));
        QVERIFY2(question->reason == IdleEvent::Reason::idle, "asked as overnight, without Keep");
    }

    // A store this version has opened since Monday 9 March 2026 at 22:00 in Berlin: «acme design» runs
    // from 23:00 and is stopped at 00:00; at 00:01, within the minutes the clock takes to carry a run
    // over, the user types «acme design 0:00» and quits. That is a timer of its own, started on
    // Tuesday: at Wednesday's 09:00 launch it is asked about from Wednesday's midnight, and the answer
    // keeps Monday's hour and all of Tuesday.
    // The same when this version first opened the store with the clock a week ahead, set right since:
    // before a launch, or while the application ran on.
    void aStartTypedAtMidnightAfterTheSameWorkIsARunOfItsOwn_data()
    {
        QTest::addColumn<bool>("asBreak");
        QTest::addColumn<int>("firstOpenedDay");
        QTest::addColumn<bool>("launchedAgain");
        QTest::newRow("discarded") << false << 9 << true;
        QTest::newRow("a break") << true << 9 << true;
        QTest::newRow("discarded, first opened with the clock ahead") << false << 16 << true;
        QTest::newRow("a break, first opened with the clock ahead") << true << 16 << true;
        QTest::newRow("discarded, the clock ahead set right while it ran") << false << 16 << false;
        QTest::newRow("a break, the clock ahead set right while it ran") << true << 16 << false;
    }

    void aStartTypedAtMidnightAfterTheSameWorkIsARunOfItsOwn()
    {
        QFETCH(bool, asBreak);
        QFETCH(int, firstOpenedDay);
        QFETCH(bool, launchedAgain);
        WorkScene s(9, 22);
        s.f.model.caches().reloadProjects();
        s.clock.set(local(firstOpenedDay, 22));
        s.f.model.checkOvernightTimer();
        s.clock.set(local(9, 22));
        if (launchedAgain) {
            s.f.model.noteLeavingProfile();
            s.f.model.checkOvernightTimer();
        }
        s.clock.set(local(9, 23));
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto monday = s.f.model.caches().runningEntry();
        s.clock.set(local(10, 0));
        QVERIFY(s.f.model.stopEntry(monday));
        s.f.model.selectToday();
        s.clock.set(local(10, 0, 1));
        QVERIFY(typeLine(s.f.model, QStringLiteral("acme design 0:00")));
        const auto timer = s.f.model.caches().runningEntry();
        QVERIFY(timer && timer != monday);
        QCOMPARE(timer->startedAt(), std::optional(local(10, 0)));
        s.f.model.noteUserAtWork(AppClock::now());
        s.f.model.noteLeavingProfile();
        s.clock.set(local(11, 9));
        s.f.model.askAgainAboutTimeAway();

        const auto question = s.f.model.pending().idle;
        QVERIFY(question);
        QCOMPARE(question->entry, timer);
        QCOMPARE(question->idleStart, local(11, 0));
        QVERIFY(asBreak ? s.f.model.resolveIdleAsBreak(*question) : s.f.model.discardIdleTime(*question));
        QVERIFY(!monday->isDeleted());
        QCOMPARE(monday->startedAt(), std::optional(local(9, 23)));
        QCOMPARE(monday->endedAt(), std::optional(local(10, 0)));
        QCOMPARE(keptSeconds(s.f), local(9, 23).secsTo(local(11, 0)));
    }

    // The machine slept from Monday 9 March 2026 at 23:50 in Berlin, no timer running, until Tuesday at
    // 00:16; within the minute before the application noticed the sleep, the user typed the evening's
    // work as «acme design 23:00-0:15» and started «own admin 0:15». The sleep is the new timer's only
    // from its start: whatever the answer, the evening typed keeps its 75 minutes.
    void theEveningTypedBeforeASleepWasNoticedKeepsItsTime_data()
    {
        discardedOrABreak();
    }

    void theEveningTypedBeforeASleepWasNoticedKeepsItsTime()
    {
        QFETCH(bool, asBreak);
        WorkScene s(10, 0);
        s.f.model.caches().reloadProjects();
        s.clock.set(local(10, 0, 16));
        s.f.model.checkOvernightTimer();
        QVERIFY(typeLine(s.f.model, QStringLiteral("acme design 23:00-0:15")));
        QVERIFY(typeLine(s.f.model, QStringLiteral("own admin 0:15")));
        std::shared_ptr<StoredEntry> evening;
        for (const auto &entry : s.f.context().fetch<StoredEntry>(FetchDescriptor())) {
            if (entry->project() == s.acme)
                evening = entry;
        }
        QVERIFY(evening);
        QCOMPARE(evening->durationSeconds(), std::optional<qint64>(75 * 60));
        s.clock.set(local(10, 0, 16).addSecs(40));
        s.f.model.presentIdleEvent(local(9, 23, 50), AppClock::now(), IdleEvent::Reason::sleep);

        if (const auto question = s.f.model.pending().idle) {
            const QString asked = question->idleStart.toLocalTime().toString(Qt::ISODate);
            QVERIFY(asBreak ? s.f.model.resolveIdleAsBreak(*question) : s.f.model.discardIdleTime(*question));
            QVERIFY2(evening->durationSeconds() == 75 * 60 && !evening->isDeleted(),
                     qPrintable(QStringLiteral("asked about the sleep from %1; the evening now holds %2 min")
                                    .arg(asked)
                                    .arg(evening->durationSeconds().value_or(0) / 60)));
        }
    }

    // Monday 9 March 2026 in Berlin: a design timer runs since 21:00; at 23:45 the user types
    // «own admin 23:30-0:00» and is idle from 23:50. The clock carries the timer over midnight, and
    // on the user's return at 00:30 they are asked about the time away. The answer ends the timer's
    // run where the user went away and leaves the range they typed as it was.
    void anAnswerLeavesARangeEndingAtMidnightAsTyped_data()
    {
        discardedOrABreak();
    }

    void anAnswerLeavesARangeEndingAtMidnightAsTyped()
    {
        QFETCH(bool, asBreak);
        WorkScene s(9, 21);
        s.f.model.caches().reloadProjects();
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        s.clock.set(local(9, 23, 45));
        QVERIFY(typeLine(s.f.model, QStringLiteral("own admin 23:30-0:00")));
        std::shared_ptr<StoredEntry> range;
        for (const auto &entry : s.f.context().fetch<StoredEntry>(FetchDescriptor())) {
            if (entry->project() == s.own)
                range = entry;
        }
        QVERIFY(range);
        QCOMPARE(range->endedAt(), std::optional(local(10, 0)));
        ClockController midnights(s.f.model);
        s.clock.set(local(10, 0).addSecs(1));
        midnights.handleDayChange(local(10, 0), std::nullopt, 1.0);
        QCOMPARE(s.f.model.caches().runningEntry()->startedAt(), std::optional(local(10, 0)));
        s.clock.set(local(10, 0, 30));
        s.f.model.presentIdleEvent(local(9, 23, 50), AppClock::now(), IdleEvent::Reason::idle);
        const auto question = s.f.model.pending().idle;
        QVERIFY(question);
        QCOMPARE(question->idleStart, local(9, 23, 50));
        QVERIFY(asBreak ? s.f.model.resolveIdleAsBreak(*question) : s.f.model.discardIdleTime(*question));
        QCOMPARE(range->durationSeconds(), std::optional<qint64>(30 * 60));
        QCOMPARE(keptSeconds(s.f), local(9, 21).secsTo(local(9, 23, 50)) + 30 * 60);
    }

    // A timer started on Monday 9 March 2026 at 21:00 in Berlin, the application running over two
    // midnights with idle detection off: the clock carried it into Tuesday and into Wednesday. It is
    // killed before the user is back and launched on Wednesday at 08:00. The user was last seen at
    // work with it at `seen` (none: only on Monday): Discard keeps Monday from 21:00 and Tuesday only
    // up to then.
    void aTimerCarriedOverTwoMidnightsKeepsNoDayItWasAway_data()
    {
        QTest::addColumn<int>("seenHourOnTuesday");
        QTest::addColumn<int>("keptHours");
        QTest::newRow("never seen after Monday") << -1 << 3;
        QTest::newRow("seen with it on Tuesday at 15:00") << 15 << 18;
    }

    void aTimerCarriedOverTwoMidnightsKeepsNoDayItWasAway()
    {
        QFETCH(int, seenHourOnTuesday);
        QFETCH(int, keptHours);
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int day, int hour) { return QDateTime(QDate(2026, 3, day), QTime(hour, 0), Qt::LocalTime); };
        FixedClock clock(at(11, 8));
        AppModelFixture f;
        f.prefs.setIdleDetectionEnabled(false);
        const auto acme = f.project(QStringLiteral("Acme"));
        const auto monday = f.entry(at(9, 21), 3 * 3600, acme);
        monday->setCreatedAt(at(9, 21));
        const auto tuesday = f.entry(at(10, 0), at(10, 0).secsTo(at(11, 0)), acme);
        tuesday->setCreatedAt(at(10, 0).addSecs(1));
        const auto timer = f.running(at(11, 0));
        timer->setProject(acme);
        timer->setCreatedAt(at(11, 0).addSecs(1));
        f.commit();
        if (seenHourOnTuesday >= 0)
            ProfileLastSeen::note(f.model.activeProfileID(), at(10, seenHourOnTuesday).toUTC(), tuesday->id());
        f.model.caches().loadRunning();
        f.model.checkOvernightTimer();

        const auto question = f.model.pending().idle;
        QVERIFY(question);
        QVERIFY(f.model.discardIdleTime(*question));
        qint64 total = 0;
        for (const auto &entry : f.context().fetch<StoredEntry>(FetchDescriptor()))
            total += entry->isDeleted() ? 0 : entry->durationSeconds().value_or(0);
        QVERIFY2(total == keptHours * 3600,
                 qPrintable(QStringLiteral("asked from %1; %2 h kept, the user worked %3 h")
                                .arg(question->idleStart.toLocalTime().toString(Qt::ISODate))
                                .arg(double(total) / 3600)
                                .arg(keptHours)));
    }

    // A timer started on Monday 9 March 2026 at 21:00 in Berlin, the application open over midnight:
    // the clock carries it into Tuesday. At 00:10 the user moves the running part to other work and
    // leaves; the next launch is on Wednesday at 08:00. The answer keeps Monday from 21:00 and
    // Tuesday up to 00:10, whatever work the part after midnight names now.
    void aRunMovedToAnotherProjectAfterMidnightKeepsNoDayItWasAway_data()
    {
        QTest::addColumn<QString>("moved");
        QTest::addColumn<bool>("asBreak");
        QTest::newRow("another project, discarded") << "project" << false;
        QTest::newRow("another project, a break") << "project" << true;
        QTest::newRow("another task, discarded") << "task" << false;
    }

    void aRunMovedToAnotherProjectAfterMidnightKeepsNoDayItWasAway()
    {
        QFETCH(QString, moved);
        QFETCH(bool, asBreak);
        WorkScene s(9, 21);
        const auto running = timerCarriedOverMidnight(s);
        QVERIFY(running);
        QCOMPARE(running->startedAt(), std::optional(local(10, 0)));

        s.clock.set(local(10, 0, 10));
        const bool project = moved == QLatin1String("project");
        QVERIFY(s.f.model.updateEntryDetails(running, project ? s.own : s.acme, project ? s.admin : s.review,
                                             std::nullopt, false));
        s.f.model.noteUserAtWork(AppClock::now());
        s.f.model.noteLeavingProfile();
        s.clock.set(local(11, 8));
        s.f.model.checkOvernightTimer();

        const auto question = s.f.model.pending().idle;
        QVERIFY(question);
        QCOMPARE(question->idleStart, local(10, 0, 10));
        QVERIFY(asBreak ? s.f.model.resolveIdleAsBreak(*question) : s.f.model.discardIdleTime(*question));
        QCOMPARE(keptSeconds(s.f), local(9, 21).secsTo(local(10, 0, 10)));
    }

    // «docs 23:10» typed on Tuesday 10 March 2026 at 00:07 in Berlin files the timer under Tuesday; the
    // user is last seen with it at 10:00, and the clock carries it over Wednesday's midnight, which
    // files Tuesday's part then. At Thursday's 08:00 launch the answer keeps Monday from 23:10 and
    // Tuesday up to 10:00, not the rest of Tuesday.
    void aTypedRunCarriedOverLaterKeepsNoDayItWasAway()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 0, 7));
        AppModelFixture f;
        const auto docs = f.project(QStringLiteral("Docs"));
        f.commit();
        f.model.checkOvernightTimer();
        const auto timer = f.running(local(9, 23, 10));
        timer->setProject(docs);
        timer->setSpentDate(QStringLiteral("2026-03-10"));
        f.commit();
        f.model.runningEntryDidChange();
        f.model.noteUserAtWork(AppClock::now());
        clock.set(local(10, 10));
        f.model.noteUserAtWork(AppClock::now());
        ClockController midnights(f.model);
        clock.set(local(11, 0).addSecs(1));
        midnights.handleDayChange(local(11, 0), std::nullopt, 1.0);
        QCOMPARE(f.model.caches().runningEntry()->startedAt(), std::optional(local(11, 0)));
        f.model.noteLeavingProfile();
        clock.set(local(12, 8));
        f.model.checkOvernightTimer();

        const auto question = f.model.pending().idle;
        QVERIFY(question);
        QCOMPARE(question->idleStart, local(10, 10));
        QVERIFY(f.model.discardIdleTime(*question));
        QCOMPARE(keptSeconds(f), local(9, 23, 10).secsTo(local(10, 10)));
    }

    // The same run carried over two midnights by the clock (Monday 21:00 to Wednesday), asked about at
    // Wednesday's 08:00 launch from Tuesday's midnight: an edit of an earlier part, made while the
    // question is up or after a quit left it unanswered, changes nothing of what the answer keeps.
    void anEditWhileAskedKeepsNoDayTheUserWasAway_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("leftByAQuit");
        QTest::addColumn<bool>("asBreak");
        QTest::newRow("Tuesday's notes, discarded") << 1 << "notes" << false << false;
        QTest::newRow("Tuesday's project, discarded") << 1 << "project" << false << false;
        QTest::newRow("Tuesday's task, a break") << 1 << "task" << false << true;
        QTest::newRow("Monday's project, discarded") << 0 << "project" << false << false;
        QTest::newRow("Tuesday's project after a quit, discarded") << 1 << "project" << true << false;
        QTest::newRow("Tuesday's notes after a quit, a break") << 1 << "notes" << true << true;
    }

    void anEditWhileAskedKeepsNoDayTheUserWasAway()
    {
        QFETCH(int, part);
        QFETCH(QString, edit);
        QFETCH(bool, leftByAQuit);
        QFETCH(bool, asBreak);
        WorkScene s(11, 8);
        const auto parts = carriedRun(s.f, local(9, 21), local(11, 0), s.design);
        parts[0]->setCreatedAt(local(9, 21));
        parts[1]->setCreatedAt(local(10, 0).addSecs(1));
        const auto timer = parts[2];
        timer->setCreatedAt(local(11, 0).addSecs(1));
        s.f.commit();
        s.f.model.caches().loadRunning();
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.pending().idle);
        QCOMPARE(s.f.model.pending().idle->idleStart, local(10, 0));
        if (leftByAQuit) {
            s.f.model.noteLeavingProfile();
            s.clock.set(local(11, 8, 5));
            s.f.model.checkOvernightTimer();
        }

        EntryEditorModel editor(s.f.model, EditTarget::existing(parts.at(size_t(part))),
                                EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        if (edit == QLatin1String("notes")) {
            editor.setNotes(QStringLiteral("edited"));
        } else if (edit == QLatin1String("project")) {
            editor.setProjectId(s.own->id());
            editor.setTaskId(s.admin->id());
        } else {
            editor.setTaskId(s.review->id());
        }
        QVERIFY2(editor.commit(), qPrintable(editor.saveRefusalText().value_or(QString())));

        const auto question = s.f.model.pending().idle;
        QVERIFY(question);
        QCOMPARE(question->idleStart, local(10, 0));
        QVERIFY(asBreak ? s.f.model.resolveIdleAsBreak(*question) : s.f.model.discardIdleTime(*question));
        QCOMPARE(keptSeconds(s.f), 3 * 3600);
    }

    // Timer A (Monday 9 March 2026, Berlin) was asked about time away and the question left unanswered
    // by a quit; a sync pull then brought timer B, running on another device. At the Tuesday 08:00
    // launch, instead of answering what is asked (about B, or nothing), the user types «own admin» to
    // start the day's work, which stops both, or stops A from its row. A's time away, shown to the user and never answered, is
    // not stored as work: it is asked about, or A's run ends where it began, keeping what came before.
    // Also when the clock carried A over midnight and its time away began on Monday.
    void aSavedQuestionIsNotLostWhenANewTimerStopsItsTimer_data()
    {
        const TimeZoneGuard zone("Europe/Berlin");
        QTest::addColumn<QDateTime>("startOfA");
        QTest::addColumn<QDateTime>("startOfB");
        QTest::addColumn<QDateTime>("awayFrom");
        QTest::addColumn<QDateTime>("awayUntil");
        QTest::addColumn<bool>("carried");
        QTest::addColumn<bool>("bAsked");
        QTest::addColumn<bool>("stopsA");
        QTest::newRow("A since the morning, B's night asked")
            << local(9, 9) << local(9, 22) << local(9, 11, 30) << local(9, 12, 10) << false << true << false;
        QTest::newRow("A carried over midnight, away since the evening")
            << local(9, 21) << local(10, 0, 5) << local(9, 23, 30) << local(10, 0, 10) << true << false << false;
        QTest::newRow("A since the morning, stopped from its row while B's night is asked")
            << local(9, 9) << local(9, 22) << local(9, 11, 30) << local(9, 12, 10) << false << true << true;
    }

    void aSavedQuestionIsNotLostWhenANewTimerStopsItsTimer()
    {
        QFETCH(QDateTime, startOfA);
        QFETCH(QDateTime, startOfB);
        QFETCH(QDateTime, awayFrom);
        QFETCH(QDateTime, awayUntil);
        QFETCH(bool, carried);
        QFETCH(bool, bAsked);
        QFETCH(bool, stopsA);
        WorkScene s(10, 0);
        const auto partsOfA = carriedRun(s.f, startOfA, carried ? local(10, 0) : startOfA, s.design);
        const auto timerA = partsOfA.back();
        s.clock.set(local(10, 8));
        const auto timerB = s.f.running(startOfB);
        s.f.commit();
        s.f.model.caches().reloadProjects();
        const QUuid profile = s.f.model.activeProfileID();
        ProfileLastSeen::noteUnanswered(profile,
                                        {timerA->id(), awayFrom, QStringLiteral("idle"), std::optional(awayUntil)});
        s.f.model.caches().loadRunning();
        s.f.model.checkOvernightTimer();
        const auto question = s.f.model.pending().idle;
        QCOMPARE(bool(question), bAsked);
        QVERIFY(!question || question->entry == timerB);

        s.clock.set(local(10, 8, 1));
        QVERIFY(stopsA ? s.f.model.stopEntry(timerA) : s.f.model.startTimer(s.own, s.admin, std::nullopt));
        const auto asked = s.f.model.pending().idle;
        if (asked && asked->entry && asked->entry->id() == timerA->id() && asked->idleStart == awayFrom)
            return;
        QString parts;
        bool keptAsAway = true;
        for (const auto &part : partsOfA) {
            const auto end = part->endedAt();
            parts += part->isDeleted() ? QStringLiteral(" gone")
                                       : QStringLiteral(" to %1").arg(end ? end->toLocalTime().toString(Qt::ISODate)
                                                                          : QStringLiteral("running"));
            keptAsAway = keptAsAway && (part->isDeleted() || (end && *end <= awayFrom));
        }
        QVERIFY2(keptAsAway && partsOfA.front()->endedAt() == std::optional(awayFrom),
                 qPrintable(QStringLiteral("nothing asked, A's parts:%1; away from %2")
                                .arg(parts, awayFrom.toLocalTime().toString(Qt::ISODate))));
    }

    // Timer A (acme design, Monday 9 March 2026 at 09:00, Berlin) was asked about time away from 11:30
    // to 12:10 and the question left unanswered by a quit; a sync pull brought timer B (acme review,
    // Monday 22:00) from another device. At the Tuesday 08:00 launch B's night is asked and kept; the
    // application runs on with both timers past Wednesday's midnight, where the clock carries a timer
    // over. At 09:00 the user starts «own admin», stops A from its row, or stops B: A's time away, shown
    // and never answered, is asked about again or left out of the work, whatever part of A runs now.
    void aSavedQuestionOutlivesTheMidnightItsTimerWasCarriedOver_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("a new timer typed") << "type";
        QTest::newRow("A stopped from its row") << "stopA";
        QTest::newRow("B stopped, A asked") << "stopB";
    }

    void aSavedQuestionOutlivesTheMidnightItsTimerWasCarriedOver()
    {
        QFETCH(QString, path);
        WorkScene s(10, 8);
        s.f.model.caches().reloadProjects();
        const auto timerA = s.f.running(local(9, 9));
        timerA->setProject(s.acme);
        timerA->setTask(s.design);
        const auto timerB = s.f.running(local(9, 22));
        timerB->setProject(s.acme);
        timerB->setTask(s.review);
        launchWithQuestionOfALeftOpen(s.f, timerA);
        const auto night = s.f.model.pending().idle;
        QVERIFY(night && night->entry == timerB);
        QVERIFY(s.f.model.keepIdleTime(*night));
        QVERIFY(!s.f.model.pending().idle);

        ClockController midnights(s.f.model);
        s.clock.set(local(11, 0).addSecs(1));
        midnights.handleDayChange(local(11, 0), std::nullopt, 1.0);
        s.clock.set(local(11, 9));
        // Whichever part of the timer of `task` runs now.
        const auto runningOf = [&](const std::shared_ptr<StoredTask> &task) -> std::shared_ptr<StoredEntry> {
            const FetchDescriptor running(StoredEntry::runningPredicate());
            for (const auto &entry : s.f.context().fetch<StoredEntry>(running)) {
                if (entry->task() == task)
                    return entry;
            }
            return nullptr;
        };
        QVERIFY(runningOf(s.design) && runningOf(s.review));
        // Shown as the running timer once carried over, A is asked about at once, whole: a stop with
        // the question on screen is the user's choice, as with any question asked.
        const auto askedAtMidnight = s.f.model.pending().idle;
        if (askedAtMidnight && askedAtMidnight->entry && askedAtMidnight->entry->task() == s.design
            && askedAtMidnight->idleStart == local(9, 11, 30))
            return;
        if (path == QLatin1String("type"))
            QVERIFY(typeLine(s.f.model, QStringLiteral("own admin")));
        else
            QVERIFY(s.f.model.stopEntry(runningOf(path == QLatin1String("stopA") ? s.design : s.review)));
        const auto asked = s.f.model.pending().idle;
        if (asked && asked->entry && asked->entry->task() == s.design && asked->idleStart == local(9, 11, 30))
            return;
        QString parts;
        qint64 keptAfterAway = 0;
        for (const auto &entry : s.f.context().fetch<StoredEntry>(FetchDescriptor())) {
            if (entry->isDeleted() || entry->task() != s.design || !entry->startedAt())
                continue;
            const QDateTime end = entry->endedAt().value_or(AppClock::now());
            parts += QStringLiteral(" %1–%2").arg(entry->startedAt()->toLocalTime().toString(Qt::ISODate),
                                                 entry->endedAt() ? end.toLocalTime().toString(Qt::ISODate)
                                                                  : QStringLiteral("running"));
            keptAfterAway += qMax<qint64>(0, qMax(*entry->startedAt(), local(9, 11, 30)).secsTo(end));
        }
        QVERIFY2(keptAfterAway == 0, qPrintable(QStringLiteral("A not asked again (%1), its parts:%2")
                                                    .arg(asked ? QStringLiteral("another question")
                                                               : QStringLiteral("nothing asked"),
                                                         parts)));
    }

    // Timer A (acme design, Monday 9 March 2026 at 21:00, Berlin) was carried over midnight by the clock;
    // its question about time away from 23:30 was left unanswered by a quit, and a sync pull brought
    // timer B (Tuesday 00:05). At the Tuesday 08:00 launch nothing is asked; the user opens A's running
    // part in the editor and clicks Stop. The part, away from its first minute, is removed by the stop
    // and the Monday part ends at 23:30: the editor must not go on showing the part as stopped now, its
    // Save told the entry was deleted elsewhere and invited to make it anew with the time away as work.
    // Left open, it shows the part A ends in.
    void theEditorsStopOfATimerAwaySinceItsFirstMinuteLeavesNoEntryOnScreen()
    {
        WorkScene s(10, 0);
        const auto partsOfA = carriedRun(s.f, local(9, 21), local(10, 0), s.design);
        const auto timerA = partsOfA.back();
        s.clock.set(local(10, 8));
        s.f.running(local(10, 0, 5));
        s.f.commit();
        s.f.model.caches().reloadProjects();
        ProfileLastSeen::noteUnanswered(s.f.model.activeProfileID(), {timerA->id(), local(9, 23, 30),
                                                                      QStringLiteral("idle"),
                                                                      std::optional(local(10, 0, 10))});
        s.f.model.caches().loadRunning();
        s.f.model.checkOvernightTimer();
        QVERIFY(!s.f.model.pending().idle);

        s.clock.set(local(10, 8, 1));
        EntryEditorModel editor(s.f.model, EditTarget::existing(timerA), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        QSignalSpy closed(&editor, &EntryEditorModel::closeRequested);
        QVERIFY(editor.stopTimer());
        QCOMPARE(partsOfA.front()->endedAt(), std::optional(local(9, 23, 30)));
        const auto keptAfterAway = [&] {
            qint64 kept = 0;
            for (const auto &entry : s.f.context().fetch<StoredEntry>(FetchDescriptor())) {
                if (!entry->isDeleted() && entry->task() == s.design && entry->startedAt() && entry->endedAt())
                    kept += qMax<qint64>(0, qMax(*entry->startedAt(), local(9, 23, 30)).secsTo(*entry->endedAt()));
            }
            return kept;
        };
        if (!timerA->isDeleted() || !closed.isEmpty()) {
            QCOMPARE(keptAfterAway(), 0);
            return;
        }
        // Still open, it must show the part A ends in now: Save, and Save again as a refusal would invite.
        const QString shown = editor.startText() + QStringLiteral(" – ") + editor.endText();
        const bool onRemovedPart = editor.target().entry() == timerA;
        const bool saved = editor.commit() || editor.commit();
        QVERIFY2(!onRemovedPart && keptAfterAway() == 0,
                 qPrintable(QStringLiteral("the editor stays open on %1, shown %2; Save %3, %4 s of A after 23:30 stored")
                                .arg(onRemovedPart ? QStringLiteral("the part the stop removed")
                                                   : QStringLiteral("the part A ends in"),
                                     shown, saved ? QStringLiteral("saves") : QStringLiteral("refused"))
                                .arg(keptAfterAway())));
        QCOMPARE(shown, QStringLiteral("21:00 – 23:30"));
    }

    // As above, but the user opens A's running part on the timeline to write what they did, or to move
    // it onto Review, and then clicks Stop. The stop removes the part, away from its first minute, and
    // closes the editor: what the user typed there must not vanish without a word with it.
    // Away since A started, nothing of A is left: the editor says so, and Save cannot make it anew.
    void theEditorsStopOfATimerAwaySinceItsFirstMinuteKeepsWhatTheUserTyped_data()
    {
        const TimeZoneGuard zone("Europe/Berlin");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QDateTime>("awayFrom");
        QTest::newRow("a note written") << "notes" << local(9, 23, 30);
        QTest::newRow("moved onto Review") << "task" << local(9, 23, 30);
        QTest::newRow("a note written, away since A started") << "notes" << local(9, 21);
        QTest::newRow("moved onto Review, away since A started") << "task" << local(9, 21);
    }

    void theEditorsStopOfATimerAwaySinceItsFirstMinuteKeepsWhatTheUserTyped()
    {
        QFETCH(QString, edit);
        QFETCH(QDateTime, awayFrom);
        WorkScene s(10, 0);
        const auto partsOfA = carriedRun(s.f, local(9, 21), local(10, 0), s.design);
        const auto timerA = partsOfA.back();
        s.clock.set(local(10, 8));
        s.f.running(local(10, 0, 5));
        s.f.commit();
        s.f.model.caches().reloadProjects();
        ProfileLastSeen::noteUnanswered(s.f.model.activeProfileID(),
                                        {timerA->id(), awayFrom, QStringLiteral("idle"), std::optional(local(10, 0, 10))});
        s.f.model.caches().loadRunning();
        s.f.model.checkOvernightTimer();
        QVERIFY(!s.f.model.pending().idle);

        s.clock.set(local(10, 8, 1));
        EntryEditorModel editor(s.f.model, EditTarget::existing(timerA),
                               EntryEditorModel::Presentation::timelinePopover);
        editor.prefillOnAppear();
        const QString note = QStringLiteral("fixed the login form");
        if (edit == QLatin1String("notes"))
            editor.setNotes(note);
        else
            editor.setTaskId(s.review->id());
        QSignalSpy closed(&editor, &EntryEditorModel::closeRequested);
        QVERIFY(editor.showsStopTimerButton());
        QVERIFY(editor.stopTimer());
        const bool stillShown = closed.isEmpty()
                                && (edit == QLatin1String("notes") ? editor.notes() == note
                                                                   : editor.taskId() == std::optional(s.review->id()));
        bool stored = false;
        for (const auto &entry : s.f.context().fetch<StoredEntry>(FetchDescriptor())) {
            if (!entry->isDeleted())
                stored = stored || (edit == QLatin1String("notes") ? entry->notes() == note : entry->task() == s.review);
        }
        QVERIFY2(stillShown || stored,
                 qPrintable(QStringLiteral("Stop closed the editor (%1) and the %2 edited is stored nowhere; A's "
                                           "Monday part %3")
                                .arg(closed.isEmpty() ? QStringLiteral("no") : QStringLiteral("yes"), edit,
                                     partsOfA.front()->isDeleted() ? QStringLiteral("gone")
                                                                   : QStringLiteral("kept"))));
        // Saved, it stays with what is left of A and brings none of the time away back.
        const bool nothingLeft = partsOfA.front()->isDeleted();
        QCOMPARE(editor.saveRefusalText().has_value(), nothingLeft);
        QCOMPARE(editor.commit(), !nothingLeft);
        if (nothingLeft) {
            // Stopped behind the question, the time away runs until the stop.
            QCOMPARE(*editor.saveRefusalText(), localizedText(QStringLiteral("entry.editor.run_gone_with_time_away"),
                                                              {QStringLiteral("Mon 21:00"), QStringLiteral("Tue 08:01")}));
        } else {
            QCOMPARE(partsOfA.front()->endedAt(), std::optional(awayFrom));
            QVERIFY(edit == QLatin1String("notes") ? partsOfA.front()->notes() == note
                                                   : partsOfA.front()->task() == s.review);
        }
        QCOMPARE(keptSeconds(s.f), nothingLeft ? 0 : local(9, 21).secsTo(awayFrom));
    }

    // A timer runs since Monday 9 March 2026 at 21:00 in Berlin and the clock carries it over midnight;
    // at 00:00:15 the user opens the Tuesday part in the editor (the main window's sheet) and walks
    // away from it. Back at 08:00, they answer the question in the day panel: the part, away from its
    // first minute, goes with the answer. The editor must not stay on it, its Save told "deleted
    // elsewhere, perhaps by a sync" and a second Save making it anew, running from midnight, the night
    // as work.
    void anAnswerThatRemovesThePartOpenInTheEditorLeavesNothingToSaveAgain_data() { discardedOrABreak(); }

    void anAnswerThatRemovesThePartOpenInTheEditorLeavesNothingToSaveAgain()
    {
        QFETCH(bool, asBreak);
        WorkScene s(9, 21);
        const auto tuesday = timerCarriedOverMidnight(s);
        QVERIFY(tuesday);
        QCOMPARE(tuesday->startedAt(), std::optional(local(10, 0)));
        s.clock.set(local(10, 0).addSecs(15));
        s.f.model.noteUserAtWork(AppClock::now());
        EntryEditorModel editor(s.f.model, EditTarget::existing(tuesday), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        QSignalSpy closed(&editor, &EntryEditorModel::closeRequested);
        s.clock.set(local(10, 8));
        s.f.model.presentIdleEvent(local(10, 0).addSecs(15), local(10, 8), IdleEvent::Reason::idle);
        const auto question = s.f.model.pending().idle;
        QVERIFY(question);

        QVERIFY(asBreak ? s.f.model.resolveIdleAsBreak(*question) : s.f.model.discardIdleTime(*question));
        QVERIFY(tuesday->isDeleted());
        QCOMPARE(keptSeconds(s.f), 3 * 3600);
        if (!closed.isEmpty())
            return;
        s.clock.set(local(10, 8, 1));
        const bool saved = editor.commit() || editor.commit();
        const auto running = s.f.model.caches().runningEntry();
        QVERIFY2(!running || !running->startedAt() || *running->startedAt() >= local(10, 8),
                 qPrintable(QStringLiteral("the editor stays open on the part the answer removed; Save %1, and a "
                                           "timer runs from %2, the night away as work")
                                .arg(saved ? QStringLiteral("saves") : QStringLiteral("refused"),
                                     running && running->startedAt()
                                         ? running->startedAt()->toLocalTime().toString(Qt::ISODate)
                                         : QString())));
    }

    // As above, but back at 08:00 the user first types in the open editor when they really began
    // (07:30) or when to end the part (08:00), then answers the question. The editor turns to the Monday
    // part A ends in: what the user typed must not be swapped for that part's times without a word.
    void anAnswerThatRemovesThePartOpenInTheEditorKeepsOrNamesTheTimesTyped_data()
    {
        QTest::addColumn<bool>("asBreak");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("start typed, discarded") << false << "start" << "07:30";
        QTest::newRow("start typed, a break") << true << "start" << "07:30";
        QTest::newRow("end typed, discarded") << false << "end" << "08:00";
    }

    void anAnswerThatRemovesThePartOpenInTheEditorKeepsOrNamesTheTimesTyped()
    {
        QFETCH(bool, asBreak);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        WorkScene s(9, 21);
        const auto tuesday = timerCarriedOverMidnight(s);
        QVERIFY(tuesday);
        s.clock.set(local(10, 0).addSecs(15));
        s.f.model.noteUserAtWork(AppClock::now());
        EntryEditorModel editor(s.f.model, EditTarget::existing(tuesday), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        QSignalSpy closed(&editor, &EntryEditorModel::closeRequested);
        s.clock.set(local(10, 8));
        s.f.model.presentIdleEvent(local(10, 0).addSecs(15), local(10, 8), IdleEvent::Reason::idle);
        const auto question = s.f.model.pending().idle;
        QVERIFY(question);
        editor.setNotes(QStringLiteral("sprint planning"));
        if (field == QLatin1String("start"))
            editor.setStartText(typed);
        else
            editor.setEndText(typed);

        QVERIFY(asBreak ? s.f.model.resolveIdleAsBreak(*question) : s.f.model.discardIdleTime(*question));
        QVERIFY(tuesday->isDeleted());
        QVERIFY(closed.isEmpty());
        QCOMPARE(editor.notes(), QStringLiteral("sprint planning"));
        const QString shown = field == QLatin1String("start") ? editor.startText() : editor.endText();
        const auto said = editor.refusalText() ? editor.refusalText() : editor.saveRefusalText();
        QVERIFY2(shown == typed || said,
                 qPrintable(QStringLiteral("the %1 typed, %2, now reads %3 (%4 – %5 on %6) and nothing says so")
                                .arg(field, typed, shown, editor.startText(), editor.endText(),
                                     editor.day().toString(Qt::ISODate))));
    }

    // Back at `back` from time away since `awayFrom`, the user opens the part of the timer that began
    // before it (the Monday part the clock ended at midnight, or the timer itself when it never
    // crossed one) to type when they really began, answers Discard in the day panel, and saves the
    // editor: the part ends where the time away began, and the save must not bring that time back.
    void anAnswerLeavesThePartOpenInTheEditorEndingWhereTheTimeAwayBegan_data()
    {
        // Hours on Monday 9 March; `back` on Tuesday when it is before `started`.
        QTest::addColumn<int>("started");
        QTest::addColumn<int>("awayFromMinute");
        QTest::addColumn<int>("back");
        QTest::addColumn<QString>("typedStart");
        QTest::newRow("Monday part, Tuesday part removed") << 21 << 23 * 60 + 30 << 8 << QStringLiteral("20:45");
        QTest::newRow("a timer of one day") << 9 << 12 * 60 << 14 << QStringLiteral("08:45");
    }

    void anAnswerLeavesThePartOpenInTheEditorEndingWhereTheTimeAwayBegan()
    {
        QFETCH(int, started);
        QFETCH(int, awayFromMinute);
        QFETCH(int, back);
        QFETCH(QString, typedStart);
        WorkScene s(9, started);
        const QDateTime awayFrom = local(9, 0).addSecs(awayFromMinute * 60);
        const QDateTime backAt = back < started ? local(10, back) : local(9, back);
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto opened = s.f.model.caches().runningEntry();
        s.clock.set(awayFrom);
        s.f.model.noteUserAtWork(awayFrom);
        ClockController midnights(s.f.model);
        if (back < started) {
            s.clock.set(local(10, 0).addSecs(1));
            midnights.handleDayChange(local(10, 0), std::nullopt, 1.0);
        }
        s.clock.set(backAt);
        s.f.model.presentIdleEvent(awayFrom, backAt, IdleEvent::Reason::idle);
        const auto question = s.f.model.pending().idle;
        QVERIFY(question);
        EntryEditorModel editor(s.f.model, EditTarget::existing(opened), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        const QString shownBefore = editor.startText() + QStringLiteral(" – ") + editor.endText();
        editor.setStartText(typedStart);

        QVERIFY(s.f.model.discardIdleTime(*question));
        QCOMPARE(opened->endedAt(), std::optional(awayFrom));
        s.clock.set(backAt.addSecs(30));
        const bool saved = editor.commit();
        const QDateTime typedAt = local(9, 0).addSecs(QTime(0, 0).secsTo(QTime::fromString(typedStart, QStringLiteral("HH:mm"))));
        QVERIFY2(saved && opened->startedAt() == std::optional(typedAt) && opened->endedAt() == std::optional(awayFrom)
                     && keptSeconds(s.f) == typedAt.secsTo(awayFrom),
                 qPrintable(QStringLiteral("the editor showed %1, start %2 typed; Save %3; the part reads %4 – %5 "
                                           "(end shown %6), %7 min stored")
                                .arg(shownBefore, typedStart, saved ? QStringLiteral("saves") : QStringLiteral("refused"),
                                     opened->startedAt() ? opened->startedAt()->toLocalTime().toString(QStringLiteral("ddd HH:mm"))
                                                         : QString(),
                                     opened->endedAt() ? opened->endedAt()->toLocalTime().toString(QStringLiteral("ddd HH:mm"))
                                                       : QStringLiteral("running"),
                                     editor.endText())
                                .arg(keptSeconds(s.f) / 60)));
    }

    // A timer runs since Monday 09:00; away from 12:00, the user is back at 14:00, opens it in the editor,
    // types an end, then answers. An end at or before 12:00 is what the user did and stays; one past it
    // lies in the time away: the editor names it and the part keeps ending at 12:00.
    void anEndTypedBeforeAnAnswerStaysOnlyOutsideTheTimeAway_data()
    {
        QTest::addColumn<bool>("asBreak");
        QTest::addColumn<QString>("typedEnd");
        QTest::addColumn<int>("storedEndMinute");
        QTest::addColumn<bool>("named");
        QTest::newRow("before the time away") << false << QStringLiteral("11:30") << 11 * 60 + 30 << false;
        QTest::newRow("where it began") << false << QStringLiteral("12:00") << 12 * 60 << false;
        QTest::newRow("inside it, discarded") << false << QStringLiteral("13:30") << 12 * 60 << true;
        QTest::newRow("inside it, a break") << true << QStringLiteral("13:30") << 12 * 60 << true;
        QTest::newRow("after it") << false << QStringLiteral("14:00") << 12 * 60 << true;
    }

    void anEndTypedBeforeAnAnswerStaysOnlyOutsideTheTimeAway()
    {
        QFETCH(bool, asBreak);
        QFETCH(QString, typedEnd);
        QFETCH(int, storedEndMinute);
        QFETCH(bool, named);
        WorkScene s(9, 9);
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto timer = s.f.model.caches().runningEntry();
        s.clock.set(local(9, 12));
        s.f.model.noteUserAtWork(local(9, 12));
        s.clock.set(local(9, 14));
        s.f.model.presentIdleEvent(local(9, 12), local(9, 14), IdleEvent::Reason::idle);
        const auto question = s.f.model.pending().idle;
        QVERIFY(question);
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        editor.setNotes(QStringLiteral("wireframes"));
        editor.setEndText(typedEnd);

        QVERIFY(asBreak ? s.f.model.resolveIdleAsBreak(*question) : s.f.model.discardIdleTime(*question));
        const QString said = editor.refusalText().value_or(QString());
        QVERIFY2(said.contains(localizedText(QStringLiteral("entry.editor.typed_end_in_time_away"), {typedEnd})) == named,
                 qPrintable(QStringLiteral("end %1 typed; the editor reads %2 and says \"%3\"")
                                .arg(typedEnd, editor.endText(), said)));
        QVERIFY(editor.commit());
        const QDateTime storedEnd = local(9, 0).addSecs(storedEndMinute * 60);
        QCOMPARE(timer->endedAt(), std::optional(storedEnd));
        QCOMPARE(timer->notes(), std::optional(QStringLiteral("wireframes")));
        QCOMPARE(keptSeconds(s.f), local(9, 9).secsTo(storedEnd));
    }

    // As above, with a start typed that the editor cannot read: the answer ends the part at 12:00, and
    // the text the user typed is neither lost unsaid nor read into a start they never gave.
    void anUnreadableStartTypedBeforeAnAnswerIsNotLostUnsaid_data()
    {
        QTest::addColumn<QString>("typedStart");
        QTest::newRow("a slip") << QStringLiteral("9:7x");
        QTest::newRow("no such hour") << QStringLiteral("25:00");
    }

    void anUnreadableStartTypedBeforeAnAnswerIsNotLostUnsaid()
    {
        QFETCH(QString, typedStart);
        WorkScene s(9, 9);
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto timer = s.f.model.caches().runningEntry();
        s.clock.set(local(9, 12));
        s.f.model.noteUserAtWork(local(9, 12));
        s.clock.set(local(9, 14));
        s.f.model.presentIdleEvent(local(9, 12), local(9, 14), IdleEvent::Reason::idle);
        const auto question = s.f.model.pending().idle;
        QVERIFY(question);
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        editor.setStartText(typedStart);

        QVERIFY(s.f.model.discardIdleTime(*question));
        const QString said = editor.refusalText().value_or(QString());
        QVERIFY2(editor.startText() == typedStart || said.contains(typedStart),
                 qPrintable(QStringLiteral("start \"%1\" typed; the editor reads %2 – %3 and says \"%4\"")
                                .arg(typedStart, editor.startText(), editor.endText(), said)));
        // Kept as typed, it is not saved as some other start.
        QVERIFY(!editor.commit());
        QCOMPARE(timer->startedAt(), std::optional(local(9, 9)));
    }

    // At 00:20 on Tuesday the user typed «acme design 23:50»: the timer runs from Monday 23:50 as one
    // entry. At work until 01:00, away until 08:00, they open the timer in the editor, maybe type the
    // end they remember (00:45, before the time away), and Discard. The editor tells where the entry
    // ends now, and Save keeps what they typed, or the run up to 01:00.
    void aTimerStartedBeforeMidnightEndsWhereTheEditorSays_data()
    {
        QTest::addColumn<QString>("typedEnd");
        QTest::addColumn<QString>("saidEnd");
        QTest::addColumn<int>("keptMinutes");
        QTest::newRow("nothing typed") << QString() << QStringLiteral("01:00") << 70;
        QTest::newRow("an end before the time away") << QStringLiteral("00:45") << QStringLiteral("00:45") << 55;
    }

    void aTimerStartedBeforeMidnightEndsWhereTheEditorSays()
    {
        QFETCH(QString, typedEnd);
        QFETCH(QString, saidEnd);
        QFETCH(int, keptMinutes);
        WorkScene s(10, 0);
        const auto timer = timerTypedBeforeMidnight(s);
        QVERIFY(timer);
        QCOMPARE(timer->startedAt(), std::optional(local(9, 23, 50)));
        const auto question = awayFromOneUntilEight(s);
        QVERIFY(question);
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        if (!typedEnd.isEmpty())
            editor.setEndText(typedEnd);

        QVERIFY(s.f.model.discardIdleTime(*question));
        const QString said = editor.refusalText().value_or(QString());
        const QString why = QStringLiteral("end \"%1\" typed; the editor reads %2 – %3 and says \"%4\"; %5 min kept")
                                .arg(typedEnd, editor.startText(), editor.endText(), said)
                                .arg(keptSeconds(s.f) / 60);
        QVERIFY2(!said.contains(QStringLiteral("in the time away")), qPrintable(why));
        QVERIFY2(editor.endText() == saidEnd, qPrintable(why));
        QVERIFY(editor.commit());
        QVERIFY2(keptSeconds(s.f) == keptMinutes * 60,
                 qPrintable(QStringLiteral("%1; after Save %2 min kept").arg(why).arg(keptSeconds(s.f) / 60)));
    }

    // As above, but before answering the user moves the timer to Review and notes what it was: the
    // answer splits the run at midnight under the editor, and Save keeps all of it, Monday's ten minutes
    // too, on Review with the note.
    void aRunSplitAtMidnightUnderTheEditorKeepsTheWorkTypedForAllOfIt_data() { discardedOrABreak(); }

    void aRunSplitAtMidnightUnderTheEditorKeepsTheWorkTypedForAllOfIt()
    {
        QFETCH(bool, asBreak);
        WorkScene s(10, 0);
        const auto timer = timerTypedBeforeMidnight(s);
        QVERIFY(timer);
        const auto question = awayFromOneUntilEight(s);
        QVERIFY(question);
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        editor.setTaskId(s.review->id());
        editor.setNotes(QStringLiteral("wireframes"));

        QVERIFY(asBreak ? s.f.model.resolveIdleAsBreak(*question) : s.f.model.discardIdleTime(*question));
        const QString said = editor.refusalText().value_or(QString());
        QVERIFY(editor.commit());
        qint64 onReviewWithNote = 0;
        QString stored;
        for (const auto &entry : s.f.context().fetch<StoredEntry>(FetchDescriptor())) {
            if (entry->isDeleted())
                continue;
            const bool asTyped = entry->task() == s.review && entry->notes() == std::optional(QStringLiteral("wireframes"));
            onReviewWithNote += asTyped ? entry->durationSeconds().value_or(0) : 0;
            stored += QStringLiteral(" [%1 – %2 %3]")
                          .arg(entry->startedAt()->toLocalTime().toString(QStringLiteral("ddd HH:mm")),
                               entry->endedAt()->toLocalTime().toString(QStringLiteral("ddd HH:mm")),
                               asTyped ? QStringLiteral("Review, noted") : entry->task()->name());
        }
        QVERIFY2(onReviewWithNote == 70 * 60 && keptSeconds(s.f) == 70 * 60,
                 qPrintable(QStringLiteral("the editor said \"%1\"; Save stored%2").arg(said, stored)));
    }

    // As above, but the question about A (Monday 23:50) was left unanswered by a quit and timer B came
    // from another device; at the 08:00 launch the user opens A and clicks Stop: A's run ends at 01:00
    // in its part after midnight, which the editor shows, and Save keeps the 70 minutes.
    void theEditorsStopOfATimerStartedBeforeMidnightShowsThePartWhereItEnds()
    {
        WorkScene s(10, 8);
        s.f.model.caches().reloadProjects();
        const auto timerA = s.f.running(local(9, 23, 50));
        timerA->setProject(s.acme);
        timerA->setTask(s.design);
        s.f.running(local(10, 0, 30));
        s.f.commit();
        ProfileLastSeen::noteUnanswered(
            s.f.model.activeProfileID(),
            {timerA->id(), local(10, 1), QStringLiteral("idle"), std::optional(local(10, 8))});
        s.f.model.caches().loadRunning();
        s.f.model.checkOvernightTimer();
        QVERIFY(!s.f.model.pending().idle || s.f.model.pending().idle->entry != timerA);
        EntryEditorModel editor(s.f.model, EditTarget::existing(timerA),
                                EntryEditorModel::Presentation::timelinePopover);
        editor.prefillOnAppear();

        QVERIFY(editor.stopTimer());
        QCOMPARE(timerA->endedAt(), std::optional(local(10, 0)));
        const QString why = QStringLiteral("the editor reads %1 – %2 on %3 and says \"%4\"")
                                .arg(editor.startText(), editor.endText(), editor.day().toString(Qt::ISODate),
                                     editor.refusalText().value_or(QString()));
        QVERIFY2(editor.target().entry() != timerA && editor.startText() == QStringLiteral("00:00")
                     && editor.endText() == QStringLiteral("01:00"),
                 qPrintable(why));
        QVERIFY2(editor.commit(), qPrintable(why));
        qint64 keptOfA = 0;
        for (const auto &entry : s.f.context().fetch<StoredEntry>(FetchDescriptor())) {
            if (!entry->isDeleted() && entry->task() == s.design)
                keptOfA += entry->durationSeconds().value_or(0);
        }
        QCOMPARE(keptOfA, 70 * 60);
    }

    // As above, with ends typed outside the time away (12:00 to 14:00, the clock at 14:10) that the part
    // cannot keep: the editor names the end it drops, and does not tell the user it lay in the time away.
    void anEndDroppedOutsideTheTimeAwayIsNotSaidToLieInIt_data()
    {
        QTest::addColumn<QString>("typedEnd");
        QTest::newRow("after it") << QStringLiteral("14:05");
        QTest::newRow("before the start") << QStringLiteral("08:30");
    }

    void anEndDroppedOutsideTheTimeAwayIsNotSaidToLieInIt()
    {
        QFETCH(QString, typedEnd);
        WorkScene s(9, 9);
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto timer = s.f.model.caches().runningEntry();
        s.clock.set(local(9, 12));
        s.f.model.noteUserAtWork(local(9, 12));
        s.clock.set(local(9, 14, 10));
        s.f.model.presentIdleEvent(local(9, 12), local(9, 14), IdleEvent::Reason::idle);
        const auto question = s.f.model.pending().idle;
        QVERIFY(question);
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        editor.setEndText(typedEnd);

        QVERIFY(s.f.model.discardIdleTime(*question));
        const QString said = editor.refusalText().value_or(QString());
        const QString why = QStringLiteral("end %1 typed; the editor reads %2 and says \"%3\"").arg(typedEnd, editor.endText(), said);
        QVERIFY2(said.contains(typedEnd), qPrintable(why));
        QVERIFY2(!said.contains(localizedText(QStringLiteral("entry.editor.typed_end_in_time_away"), {typedEnd})), qPrintable(why));
    }

    // Each end the part cannot keep is named with why: it lies in the time away, after it, or before the
    // start, or, cleared on the Monday part of a timer carried over midnight (away from 23:30), it
    // would leave the part running through the time away.
    void aDroppedEndIsSaidWhyItIsNotKept_data()
    {
        QTest::addColumn<QString>("typedEnd");
        QTest::addColumn<QString>("reason");
        QTest::newRow("in it") << QStringLiteral("13:30") << QStringLiteral("entry.editor.typed_end_in_time_away");
        QTest::newRow("where it ends") << QStringLiteral("14:00")
                                       << QStringLiteral("entry.editor.typed_end_in_time_away");
        QTest::newRow("after it") << QStringLiteral("14:05")
                                  << QStringLiteral("entry.editor.typed_end_after_time_away");
        QTest::newRow("before the start")
            << QStringLiteral("08:30") << QStringLiteral("entry.editor.typed_end_before_start");
        QTest::newRow("cleared, over midnight") << QString() << QStringLiteral("entry.editor.typed_running_not_kept");
    }

    void aDroppedEndIsSaidWhyItIsNotKept()
    {
        QFETCH(QString, typedEnd);
        QFETCH(QString, reason);
        const bool overMidnight = typedEnd.isEmpty();
        WorkScene s(9, overMidnight ? 21 : 9);
        const QDateTime awayFrom = overMidnight ? local(9, 23, 30) : local(9, 12);
        const QDateTime back = overMidnight ? local(10, 8) : local(9, 14);
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto opened = s.f.model.caches().runningEntry();
        s.clock.set(awayFrom);
        s.f.model.noteUserAtWork(awayFrom);
        ClockController midnights(s.f.model);
        if (overMidnight) {
            s.clock.set(local(10, 0).addSecs(1));
            midnights.handleDayChange(local(10, 0), std::nullopt, 1.0);
            QCOMPARE(opened->endedAt(), std::optional(local(10, 0)));
        }
        QVERIFY(opened);
        s.clock.set(back.addSecs(10 * 60));
        s.f.model.presentIdleEvent(awayFrom, back, IdleEvent::Reason::idle);
        const auto question = s.f.model.pending().idle;
        QVERIFY(question);
        EntryEditorModel editor(s.f.model, EditTarget::existing(opened), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        editor.setEndText(typedEnd);

        QVERIFY(s.f.model.discardIdleTime(*question));
        const QString said = editor.refusalText().value_or(QString());
        const QString why = QStringLiteral("end \"%1\" typed; the editor reads %2 – %3 and says \"%4\"")
                                .arg(typedEnd, editor.startText(), editor.endText(), said);
        QVERIFY2(said.contains(localizedText(reason, {typedEnd})), qPrintable(why));
        QVERIFY(editor.commit());
        QCOMPARE(opened->endedAt(), std::optional(awayFrom));
        QCOMPARE(keptSeconds(s.f), opened->startedAt()->secsTo(awayFrom));
    }

    // As above, but the user types a start instead (the end left running) and then answers: the part
    // ends at 12:00. A start typed inside the time away or after it must not make Save keep a range that
    // holds the time away or reaches into tomorrow; whatever is stored lies before 12:00 and ends by now.
    void aStartTypedBeforeAnAnswerNeverSavesTheTimeAway_data()
    {
        QTest::addColumn<bool>("asBreak");
        QTest::addColumn<QString>("typedStart");
        QTest::newRow("inside it, discarded") << false << QStringLiteral("13:00");
        QTest::newRow("inside it, a break") << true << QStringLiteral("13:00");
        QTest::newRow("after it") << false << QStringLiteral("14:05");
    }

    void aStartTypedBeforeAnAnswerNeverSavesTheTimeAway()
    {
        QFETCH(bool, asBreak);
        QFETCH(QString, typedStart);
        WorkScene s(9, 9);
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto timer = s.f.model.caches().runningEntry();
        s.clock.set(local(9, 12));
        s.f.model.noteUserAtWork(local(9, 12));
        s.clock.set(local(9, 14, 10));
        s.f.model.presentIdleEvent(local(9, 12), local(9, 14), IdleEvent::Reason::idle);
        const auto question = s.f.model.pending().idle;
        QVERIFY(question);
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        editor.setStartText(typedStart);

        QVERIFY(asBreak ? s.f.model.resolveIdleAsBreak(*question) : s.f.model.discardIdleTime(*question));
        editor.commit();
        const auto shown = [](const std::optional<QDateTime> &at) {
            return at ? at->toLocalTime().toString(QStringLiteral("ddd HH:mm")) : QStringLiteral("running");
        };
        const QString stored = QStringLiteral("start %1 typed; the editor read %2 – %3 and said \"%4\"; stored %5 – %6")
                                   .arg(typedStart, editor.startText(), editor.endText(),
                                        editor.refusalText().value_or(editor.saveRefusalText().value_or(QString())),
                                        shown(timer->startedAt()), shown(timer->endedAt()));
        QVERIFY2(timer->endedAt() && *timer->endedAt() <= local(9, 12), qPrintable(stored));
        QVERIFY2(keptSeconds(s.f) <= local(9, 9).secsTo(local(9, 12)), qPrintable(stored));
    }

    // Timer A (Monday 09:00) left its question about time away from 11:30 to 12:10 unanswered; at the
    // Tuesday 08:00 launch timer B's night is asked. The user opens A in the editor, types a start, and
    // clicks Stop: A ends at 11:30, and the typed start must not make Save keep a range through the time
    // away into Tuesday.
    void theEditorsStopKeepsNoStartTypedPastTheNewEnd_data()
    {
        QTest::addColumn<QString>("typedStart");
        QTest::addColumn<int>("storedStartMinute");
        QTest::newRow("inside the time away") << QStringLiteral("11:45") << 9 * 60;
        QTest::newRow("after it") << QStringLiteral("13:00") << 9 * 60;
        QTest::newRow("before the new end") << QStringLiteral("10:15") << 10 * 60 + 15;
    }

    void theEditorsStopKeepsNoStartTypedPastTheNewEnd()
    {
        QFETCH(QString, typedStart);
        QFETCH(int, storedStartMinute);
        WorkScene s(10, 8);
        s.f.model.caches().reloadProjects();
        const auto timerA = s.f.running(local(9, 9));
        timerA->setProject(s.acme);
        timerA->setTask(s.design);
        s.f.running(local(9, 22));
        launchWithQuestionOfALeftOpen(s.f, timerA);
        QVERIFY(s.f.model.pending().idle && s.f.model.pending().idle->entry != timerA);
        EntryEditorModel editor(s.f.model, EditTarget::existing(timerA),
                                EntryEditorModel::Presentation::timelinePopover);
        editor.prefillOnAppear();
        editor.setStartText(typedStart);

        QVERIFY(editor.stopTimer());
        QCOMPARE(timerA->endedAt(), std::optional(local(9, 11, 30)));
        const QString said = editor.refusalText().value_or(QString());
        QVERIFY(editor.commit());
        const QDateTime storedStart = local(9, 0).addSecs(storedStartMinute * 60);
        const QString why =
            QStringLiteral("start %1 typed; the editor said \"%2\"; stored %3 – %4")
                .arg(typedStart, said, timerA->startedAt()->toLocalTime().toString(QStringLiteral("ddd HH:mm")),
                     timerA->endedAt() ? timerA->endedAt()->toLocalTime().toString(QStringLiteral("ddd HH:mm"))
                                       : QStringLiteral("running"));
        QVERIFY2(timerA->startedAt() == std::optional(storedStart)
                     && timerA->endedAt() == std::optional(local(9, 11, 30)),
                 qPrintable(why));
        QVERIFY2(said.contains(typedStart) == (storedStartMinute == 9 * 60), qPrintable(why));
    }

    // At 00:20 on Tuesday the user typed «acme design 23:50»; at 00:40 they open the timer, maybe
    // type a note, click Stop, then Save. The run is kept where it ran: Monday 23:50 to Tuesday 00:40,
    // nothing moved to a later evening.
    void theEditorsStopOfATimerTypedToStartBeforeMidnightThenSaveKeepsWhereItRan_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::newRow("nothing typed") << QString();
        QTest::newRow("a note typed") << QStringLiteral("wireframes");
    }

    void theEditorsStopOfATimerTypedToStartBeforeMidnightThenSaveKeepsWhereItRan()
    {
        QFETCH(QString, notes);
        WorkScene s(10, 0);
        const auto timer = timerTypedBeforeMidnight(s);
        QVERIFY(timer);
        s.clock.set(local(10, 0, 40));
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        if (!notes.isEmpty())
            editor.setNotes(notes);

        QVERIFY(editor.stopTimer());
        const QString shown = QStringLiteral("after Stop the editor reads %1 – %2 on %3")
                                  .arg(editor.startText(), editor.endText(), editor.day().toString(Qt::ISODate));
        QVERIFY(editor.commit());
        QString stored;
        for (const auto &entry : s.f.context().fetch<StoredEntry>(FetchDescriptor())) {
            if (!entry->isDeleted())
                stored += QStringLiteral(" [%1 – %2]").arg(
                    entry->startedAt()->toLocalTime().toString(QStringLiteral("ddd HH:mm")),
                    entry->endedAt() ? entry->endedAt()->toLocalTime().toString(QStringLiteral("ddd HH:mm"))
                                     : QStringLiteral("running"));
        }
        const QString why = QStringLiteral("%1; Save stored%2").arg(shown, stored);
        QVERIFY2(timer->startedAt() == std::optional(local(9, 23, 50)) && timer->endedAt() == std::optional(local(10, 0)),
                 qPrintable(why));
        QVERIFY2(keptSeconds(s.f) == 50 * 60, qPrintable(why));
    }

    // At 00:20 on Tuesday the user typed «acme design 23:50» and opens the timer in the editor, types a
    // note, and the run is split at midnight under it: by the editor's Stop at 00:40, or by an answer
    // about time away from 01:00 to 08:00. The note goes on both days' parts, and Delete, which names
    // the whole run, takes both.
    void aRunSplitAtMidnightUnderTheEditorStaysOneEntryToTheUser_data()
    {
        QTest::addColumn<QString>("splitBy");
        QTest::addColumn<bool>("deletes");
        QTest::addColumn<QString>("runEnd");
        QTest::addColumn<int>("keptMinutes");
        for (const bool deletes : {false, true}) {
            const char *action = deletes ? "Delete" : "Save";
            QTest::addRow("Stop, %s", action) << QStringLiteral("stop") << deletes << QStringLiteral("Tue 00:40") << 50;
            QTest::addRow("Discard, %s", action)
                << QStringLiteral("discard") << deletes << QStringLiteral("Tue 01:00") << 70;
            QTest::addRow("Break, %s", action)
                << QStringLiteral("break") << deletes << QStringLiteral("Tue 01:00") << 70;
        }
    }

    void aRunSplitAtMidnightUnderTheEditorStaysOneEntryToTheUser()
    {
        QFETCH(QString, splitBy);
        QFETCH(bool, deletes);
        QFETCH(QString, runEnd);
        QFETCH(int, keptMinutes);
        WorkScene s(10, 0);
        const auto timer = timerTypedBeforeMidnight(s);
        QVERIFY(timer);
        std::optional<IdleEvent> question;
        if (splitBy == QStringLiteral("stop")) {
            s.clock.set(local(10, 0, 40));
        } else {
            question = awayFromOneUntilEight(s);
            QVERIFY(question);
        }
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        editor.setNotes(QStringLiteral("wireframes"));
        if (splitBy == QStringLiteral("stop"))
            QVERIFY(editor.stopTimer());
        else
            QVERIFY(splitBy == QStringLiteral("break") ? s.f.model.resolveIdleAsBreak(*question)
                                                       : s.f.model.discardIdleTime(*question));

        if (deletes) {
            editor.requestDelete();
            const QString asked = editor.deleteConfirmationMessage();
            QVERIFY2(asked.contains(QStringLiteral("Mon 23:50")) && asked.contains(runEnd), qPrintable(asked));
            QVERIFY(editor.performDelete());
            QCOMPARE(keptSeconds(s.f), 0);
            return;
        }
        QVERIFY(editor.commit());
        qint64 noted = 0;
        QString stored;
        for (const auto &entry : s.f.context().fetch<StoredEntry>(FetchDescriptor())) {
            if (entry->isDeleted())
                continue;
            noted += entry->notes() == std::optional(QStringLiteral("wireframes")) ? *entry->durationSeconds() : 0;
            stored += QStringLiteral(" [%1 – %2 %3]")
                          .arg(entry->startedAt()->toLocalTime().toString(QStringLiteral("ddd HH:mm")),
                               entry->endedAt()->toLocalTime().toString(QStringLiteral("ddd HH:mm")),
                               entry->notes().value_or(QStringLiteral("no note")));
        }
        QVERIFY2(noted == keptMinutes * 60 && keptSeconds(s.f) == keptMinutes * 60,
                 qPrintable(QStringLiteral("Save stored%1").arg(stored)));
    }

    // As above, the run is split at midnight under the editor; meanwhile another device gives the other
    // part a note of its own, pulled here. The user saves the part shown with no work, note or place
    // touched: the other part, never shown in this editor, keeps what was pulled.
    void aSaveUnderTheEditorLeavesAnotherPartsPulledNoteAlone_data()
    {
        QTest::addColumn<QString>("splitBy");
        QTest::addColumn<QString>("typedStart");
        QTest::newRow("Stop, nothing typed") << QStringLiteral("stop") << QString();
        QTest::newRow("Stop, a start typed") << QStringLiteral("stop") << QStringLiteral("23:55");
        QTest::newRow("Discard, nothing typed") << QStringLiteral("discard") << QString();
        QTest::newRow("Discard, a start typed") << QStringLiteral("discard") << QStringLiteral("00:10");
    }

    void aSaveUnderTheEditorLeavesAnotherPartsPulledNoteAlone()
    {
        QFETCH(QString, splitBy);
        QFETCH(QString, typedStart);
        WorkScene s(10, 0);
        const auto timer = timerTypedBeforeMidnight(s);
        QVERIFY(timer);
        const auto question = splitBy == QStringLiteral("stop") ? std::nullopt : awayFromOneUntilEight(s);
        if (!question)
            s.clock.set(local(10, 0, 40));
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        const auto other = otherPartOnceSplit(s, editor, question);
        QVERIFY(other);
        // As a provider writes what it pulled, then has the model read the store again.
        other->setNotes(QStringLiteral("standup, from the laptop"));
        s.f.commit();
        s.f.model.reloadFromStore();

        if (!typedStart.isEmpty())
            editor.setStartText(typedStart);
        QVERIFY(editor.commit());
        const auto stored = s.f.context().fetch<StoredEntry>(FetchDescriptor(field("id") == other->id(), {}, 1));
        QVERIFY(!stored.empty());
        QCOMPARE(stored.front()->notes().value_or(QStringLiteral("no note")),
                 QStringLiteral("standup, from the laptop"));
    }

    // As above, another device changes one detail of the other part, pulled here; the user then picks
    // another task and types a note for the part shown, and saves: the other part takes what the user
    // changed, except where it no longer held what the editor showed.
    void aSaveUnderTheEditorGivesAnotherPartOnlyWhatTheUserChanged_data()
    {
        QTest::addColumn<QString>("splitBy");
        QTest::addColumn<QString>("pulled");
        QTest::addColumn<QString>("expected");
        for (const char *splitBy : {"stop", "discard"}) {
            const QString by = QString::fromLatin1(splitBy);
            QTest::addRow("%s, a note pulled", splitBy)
                << by << QStringLiteral("note") << QStringLiteral("Review: from the laptop");
            QTest::addRow("%s, other work pulled", splitBy)
                << by << QStringLiteral("work") << QStringLiteral("Admin: notes typed");
        }
    }

    void aSaveUnderTheEditorGivesAnotherPartOnlyWhatTheUserChanged()
    {
        QFETCH(QString, splitBy);
        QFETCH(QString, pulled);
        QFETCH(QString, expected);
        WorkScene s(10, 0);
        const auto timer = timerTypedBeforeMidnight(s);
        QVERIFY(timer);
        const auto question = splitBy == QStringLiteral("stop") ? std::nullopt : awayFromOneUntilEight(s);
        if (!question)
            s.clock.set(local(10, 0, 40));
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        const auto other = otherPartOnceSplit(s, editor, question);
        QVERIFY(other);
        if (pulled == QStringLiteral("note")) {
            other->setNotes(QStringLiteral("from the laptop"));
        } else {
            other->setProject(s.own);
            other->setTask(s.admin);
        }
        s.f.commit();
        s.f.model.reloadFromStore();

        editor.setTaskId(s.review->id());
        editor.setNotes(QStringLiteral("notes typed"));
        QVERIFY(editor.commit());
        const auto stored = s.f.context().fetch<StoredEntry>(FetchDescriptor(field("id") == other->id(), {}, 1));
        QVERIFY(!stored.empty() && stored.front()->task());
        QCOMPARE(stored.front()->task()->name() + QStringLiteral(": ") + stored.front()->notes().value_or(QString()),
                 expected);
    }

    // As above, the run is split at midnight under the editor; meanwhile another device makes the other
    // part work of its own, pulled here: on another project, or moved to the morning. Delete of the part
    // shown, which names Acme's run, leaves that work alone.
    void aDeleteUnderTheEditorLeavesAnotherPartPulledAsOtherWork_data()
    {
        QTest::addColumn<QString>("splitBy");
        QTest::addColumn<QString>("pulled");
        for (const char *splitBy : {"stop", "discard"}) {
            for (const char *pulled : {"another project", "moved to the morning"})
                QTest::addRow("%s, %s", splitBy, pulled) << QString::fromLatin1(splitBy) << QString::fromLatin1(pulled);
        }
    }

    void aDeleteUnderTheEditorLeavesAnotherPartPulledAsOtherWork()
    {
        QFETCH(QString, splitBy);
        QFETCH(QString, pulled);
        WorkScene s(10, 0);
        const auto timer = timerTypedBeforeMidnight(s);
        QVERIFY(timer);
        const auto question = splitBy == QStringLiteral("stop") ? std::nullopt : awayFromOneUntilEight(s);
        if (!question)
            s.clock.set(local(10, 0, 40));
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        const auto other = otherPartOnceSplit(s, editor, question);
        QVERIFY(other);
        // As a provider writes what it pulled, then has the model read the store again.
        if (pulled == QStringLiteral("another project")) {
            other->setProject(s.own);
            other->setTask(s.admin);
        } else {
            const QDate day = LocalCalendar::localDate(*other->startedAt());
            other->setInterval(LocalCalendar::dateAt(day, QTime(9, 0)), LocalCalendar::dateAt(day, QTime(10, 0)));
        }
        s.f.commit();
        s.f.model.reloadFromStore();

        editor.requestDelete();
        const QString asked = editor.deleteConfirmationMessage();
        QVERIFY(editor.performDelete());
        const auto stored = s.f.context().fetch<StoredEntry>(FetchDescriptor(field("id") == other->id(), {}, 1));
        QVERIFY2(!stored.empty() && !stored.front()->isDeleted(),
                 qPrintable(QStringLiteral("asked \"%1\"; the %2 part went with it").arg(asked, pulled)));
        // The part shown goes alone, and the confirmation said so.
        QCOMPARE(asked, QStringLiteral("“Acme · Design” will be deleted. This cannot be undone."));
    }

    // As above, another device moves the other part to the morning, pulled here: work of its own, which
    // Delete of the part shown leaves alone. The user picks another task and types a note for the part
    // shown, and saves: the morning's work keeps its own task and note.
    void aSaveUnderTheEditorLeavesAnotherPartMovedToOtherTimesAlone_data()
    {
        QTest::addColumn<QString>("splitBy");
        QTest::newRow("Stop") << QStringLiteral("stop");
        QTest::newRow("Discard") << QStringLiteral("discard");
    }

    void aSaveUnderTheEditorLeavesAnotherPartMovedToOtherTimesAlone()
    {
        QFETCH(QString, splitBy);
        WorkScene s(10, 0);
        const auto timer = timerTypedBeforeMidnight(s);
        QVERIFY(timer);
        const auto question = splitBy == QStringLiteral("stop") ? std::nullopt : awayFromOneUntilEight(s);
        if (!question)
            s.clock.set(local(10, 0, 40));
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        const auto other = otherPartOnceSplit(s, editor, question);
        QVERIFY(other);
        const QDate day = LocalCalendar::localDate(*other->startedAt());
        other->setInterval(LocalCalendar::dateAt(day, QTime(9, 0)), LocalCalendar::dateAt(day, QTime(10, 0)));
        s.f.commit();
        s.f.model.reloadFromStore();

        editor.setTaskId(s.review->id());
        editor.setNotes(QStringLiteral("notes typed"));
        QVERIFY(editor.commit());
        const auto stored = s.f.context().fetch<StoredEntry>(FetchDescriptor(field("id") == other->id(), {}, 1));
        QVERIFY(!stored.empty() && stored.front()->task());
        QCOMPARE(stored.front()->task()->name() + QStringLiteral(": ") + stored.front()->notes().value_or(QString()),
                 QStringLiteral("Design: "));
    }

    // At 00:20 on Tuesday the user typed «acme design 23:50»; at 00:40 they open the timer, click Stop,
    // and read the end the editor shows. They type the end they mean for what the editor shows as one
    // entry, and Save: the run holds that much work, once.
    void theEditorsStopOverMidnightThenAnEndTypedKeepsTheWorkOnce_data()
    {
        QTest::addColumn<QString>("typedEnd");
        QTest::addColumn<int>("keptMinutes");
        QTest::newRow("the Stop's own moment") << QStringLiteral("00:40") << 50;
        QTest::newRow("a little earlier") << QStringLiteral("00:30") << 40;
    }

    void theEditorsStopOverMidnightThenAnEndTypedKeepsTheWorkOnce()
    {
        QFETCH(QString, typedEnd);
        QFETCH(int, keptMinutes);
        WorkScene s(10, 0);
        const auto timer = timerTypedBeforeMidnight(s);
        QVERIFY(timer);
        s.clock.set(local(10, 0, 40));
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        QVERIFY(editor.stopTimer());
        const QString shown = QStringLiteral("after Stop the editor reads %1 – %2 and says \"%3\"")
                                  .arg(editor.startText(), editor.endText(), editor.refusalText().value_or(QString()));
        // The editor shows where the run ended, and says why it no longer reads from 23:50.
        QVERIFY2(editor.startText() == QStringLiteral("00:00") && editor.refusalText(), qPrintable(shown));
        editor.setEndText(typedEnd);
        QVERIFY(editor.commit());
        QString stored;
        for (const auto &entry : s.f.context().fetch<StoredEntry>(FetchDescriptor())) {
            if (!entry->isDeleted())
                stored += QStringLiteral(" [%1 – %2]").arg(
                    entry->startedAt()->toLocalTime().toString(QStringLiteral("ddd HH:mm")),
                    entry->endedAt()->toLocalTime().toString(QStringLiteral("ddd HH:mm")));
        }
        QVERIFY2(keptSeconds(s.f) == keptMinutes * 60,
                 qPrintable(QStringLiteral("%1; end %2 typed; Save stored%3").arg(shown, typedEnd, stored)));
    }

    // As above, but with the timer open in the editor the user stops it from the tray's menu at 00:40,
    // and types the end they mean in the editor, which still reads from 23:50: the run holds that much
    // work, once.
    void aStopFromTheTrayUnderTheEditorThenAnEndTypedKeepsTheWorkOnce_data()
    {
        QTest::addColumn<QString>("typedEnd");
        QTest::addColumn<int>("keptMinutes");
        QTest::newRow("the Stop's own moment") << QStringLiteral("00:40") << 50;
        QTest::newRow("a little earlier") << QStringLiteral("00:30") << 40;
    }

    void aStopFromTheTrayUnderTheEditorThenAnEndTypedKeepsTheWorkOnce()
    {
        QFETCH(QString, typedEnd);
        QFETCH(int, keptMinutes);
        WorkScene s(10, 0);
        const auto timer = timerTypedBeforeMidnight(s);
        QVERIFY(timer);
        s.clock.set(local(10, 0, 40));
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        // As the tray's Stop does.
        QVERIFY(s.f.model.stopEntry(timer));
        const QString shown = QStringLiteral("after the tray's Stop the editor reads %1 – %2 on %3 and says \"%4\"")
                                  .arg(editor.startText(), editor.endText(), editor.day().toString(Qt::ISODate),
                                       editor.refusalText().value_or(QString()));
        editor.setEndText(typedEnd);
        const bool saved = editor.commit();
        const StoredRuns stored = storedRuns(s.f, local(10, 0, 40));
        QVERIFY2(keptSeconds(s.f) == keptMinutes * 60,
                 qPrintable(QStringLiteral("%1; end %2 typed; Save %3 and stored%4")
                                .arg(shown, typedEnd, saved ? QStringLiteral("closed") : QStringLiteral("refused"),
                                     stored.read)));
    }

    // A timer on Acme/Design runs from Monday 23:00 and the user opens it in the editor just before
    // midnight; the clock carries it over midnight while it is open. At 00:40 they type the end they
    // mean, 00:30, and Save: the run holds 90 minutes, once, and runs no more.
    void anEndTypedInTheEditorOverTheClocksMidnightKeepsTheWorkOnce()
    {
        WorkScene s(9, 23);
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto timer = s.f.model.caches().runningEntry();
        QVERIFY(timer);
        s.clock.set(local(9, 23, 58));
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        ClockController midnights(s.f.model);
        s.clock.set(local(10, 0).addSecs(1));
        midnights.handleDayChange(local(10, 0), std::nullopt, 1.0);
        s.clock.set(local(10, 0, 40));

        editor.setEndText(QStringLiteral("00:30"));
        const bool saved = editor.commit();
        // Up to now: a part still running counts too.
        const StoredRuns stored = storedRuns(s.f, local(10, 0, 40));
        QVERIFY2(saved && stored.seconds == 90 * 60,
                 qPrintable(QStringLiteral("Save %1 and stored%2")
                                .arg(saved ? QStringLiteral("closed") : QStringLiteral("refused"), stored.read)));
    }

    // The editor turned to the part after midnight under the user's eyes, and said so. What they do
    // next keeps the run's work once: Cancel (Escape) stores nothing more, Delete takes the whole run
    // its confirmation names, and after a pull deleted the part shown, the end typed saves anew as the
    // time after midnight only.
    void whatFollowsTheEditorsTurnOverMidnightKeepsTheWorkOnce_data()
    {
        QTest::addColumn<bool>("byTheClock");
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("keptMinutes");
        QTest::addColumn<QString>("runNamed");
        // Typed at 00:20 to start at 23:50, stopped from the tray at 00:40.
        QTest::newRow("tray's Stop, Cancel") << false << QStringLiteral("cancel") << 50 << QString();
        QTest::newRow("tray's Stop, Delete")
            << false << QStringLiteral("delete") << 0 << QStringLiteral("from Mon 23:50 to Tue 00:40");
        QTest::newRow("tray's Stop, part pulled as deleted, end typed")
            << false << QStringLiteral("pulled") << 10 + 30 << QString();
        // Started at 23:00, carried over midnight by the clock, running at 00:40.
        QTest::newRow("clock, Cancel") << true << QStringLiteral("cancel") << 100 << QString();
        QTest::newRow("clock, Delete") << true << QStringLiteral("delete") << 0
                                       << QStringLiteral("from Mon 23:00 to Tue 00:40");
        QTest::newRow("clock, part pulled as deleted, end typed")
            << true << QStringLiteral("pulled") << 60 + 30 << QString();
    }

    void whatFollowsTheEditorsTurnOverMidnightKeepsTheWorkOnce()
    {
        QFETCH(bool, byTheClock);
        QFETCH(QString, then);
        QFETCH(int, keptMinutes);
        QFETCH(QString, runNamed);
        WorkScene s(byTheClock ? 9 : 10, byTheClock ? 23 : 0);
        std::shared_ptr<StoredEntry> timer;
        if (byTheClock) {
            s.f.model.checkOvernightTimer();
            QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
            timer = s.f.model.caches().runningEntry();
            s.clock.set(local(9, 23, 58));
        } else {
            timer = timerTypedBeforeMidnight(s);
            s.clock.set(local(10, 0, 40));
        }
        QVERIFY(timer);
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        QSignalSpy closing(&editor, &EntryEditorModel::closeRequested);
        QString said;
        if (byTheClock) {
            ClockController midnights(s.f.model);
            s.clock.set(local(10, 0).addSecs(1));
            midnights.handleDayChange(local(10, 0), std::nullopt, 1.0);
            s.clock.set(local(10, 0, 40));
            said = QStringLiteral("00:00 – : ")
                   + localizedText(QStringLiteral("entry.editor.shows_part_carried_over_midnight"));
        } else {
            QVERIFY(s.f.model.stopEntry(timer));
            said = QStringLiteral("00:00 – 00:40: ")
                   + localizedText(QStringLiteral("entry.editor.shows_part_stopped_after_midnight"),
                                   {QStringLiteral("00:40")});
        }
        QCOMPARE(editor.startText() + QStringLiteral(" – ") + editor.endText() + QStringLiteral(": ")
                     + editor.refusalText().value_or(QString()),
                 said);
        QCOMPARE(editor.day(), QDate(2026, 3, 10));

        QString asked;
        if (then == QStringLiteral("cancel")) {
            editor.cancel();
        } else if (then == QStringLiteral("delete")) {
            editor.requestDelete();
            asked = editor.deleteConfirmationMessage();
            QVERIFY(editor.performDelete());
            QVERIFY2(asked.contains(runNamed), qPrintable(asked));
        } else {
            // As a provider writes what it pulled, then has the model read the store again.
            s.f.context().deleteRecord(editor.target().entry());
            s.f.commit();
            s.f.model.reloadFromStore();
            editor.setEndText(QStringLiteral("00:30"));
            QVERIFY(!editor.commit());
            QVERIFY(editor.commit());
        }
        QCOMPARE(closing.count(), 1);
        const StoredRuns stored = storedRuns(s.f, AppClock::now());
        QVERIFY2(stored.seconds == keptMinutes * 60, qPrintable(then + QStringLiteral(": stored") + stored.read));
    }

    // A timer on Acme/Design runs from Monday 23:00; at 23:50 the user opens it in the editor and types
    // the end they plan, after midnight, without saving yet. The clock carries the timer over midnight
    // and the editor turns to the running part: an end that fits that part is the user's, kept as
    // typed and saved there, not named as one that does not fit.
    void anEndTypedForAfterMidnightStaysWhenTheClockCarriesTheTimer()
    {
        WorkScene s(9, 23);
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto timer = s.f.model.caches().runningEntry();
        QVERIFY(timer);
        s.clock.set(local(9, 23, 50));
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        editor.setEndText(QStringLiteral("0:30"));
        QVERIFY(editor.canSave());

        ClockController midnights(s.f.model);
        s.clock.set(local(10, 0).addSecs(1));
        midnights.handleDayChange(local(10, 0), std::nullopt, 1.0);
        const QString shown = editor.startText() + QStringLiteral(" – ") + editor.endText() + QStringLiteral(": ")
                              + editor.refusalText().value_or(QString());
        const bool saved = editor.commit();
        const StoredRuns stored = storedRuns(s.f, AppClock::now());
        QVERIFY2(
            editor.target().entry() != timer && saved && stored.seconds == 90 * 60,
            qPrintable(QStringLiteral("shown after the carry %1; Save %2, stored%3")
                           .arg(shown, saved ? QStringLiteral("closed") : QStringLiteral("refused"), stored.read)));
    }

    // A timer on Acme/Design open in the editor is stopped from the tray at 10:10, on its own day, or
    // after the clock carried it over midnight under the editor (which then said "still running; an
    // end you type stops it there"). The editor stays open and shows the Stop's end, or keeps the end
    // the user typed before it; the user mends the start by five minutes and saves. The timer they
    // stopped must stay stopped, not run on as work.
    void aStopGivenElsewhereStaysWhenTheEditorSavesATypedStart_data()
    {
        QTest::addColumn<bool>("carried");
        QTest::addColumn<QString>("typedEnd");
        QTest::addColumn<QString>("shownEnd");
        QTest::addColumn<QString>("typedStart");
        QTest::addColumn<int>("keptMinutes");
        QTest::newRow("started at 09:00")
            << false << QString() << QStringLiteral("10:10") << QStringLiteral("9:05") << 65;
        QTest::newRow("carried over midnight")
            << true << QString() << QStringLiteral("10:10") << QStringLiteral("0:05") << 60 + 605;
        QTest::newRow("started at 09:00, end typed before the Stop")
            << false << QStringLiteral("10:05") << QStringLiteral("10:05") << QStringLiteral("9:05") << 60;
        QTest::newRow("carried over midnight, end typed before the Stop")
            << true << QStringLiteral("10:05") << QStringLiteral("10:05") << QStringLiteral("0:05") << 60 + 600;
    }

    void aStopGivenElsewhereStaysWhenTheEditorSavesATypedStart()
    {
        QFETCH(bool, carried);
        QFETCH(QString, typedEnd);
        QFETCH(QString, shownEnd);
        QFETCH(QString, typedStart);
        QFETCH(int, keptMinutes);
        WorkScene s(carried ? 9 : 10, carried ? 23 : 9);
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto timer = s.f.model.caches().runningEntry();
        QVERIFY(timer);
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        ClockController midnights(s.f.model);
        if (carried) {
            s.clock.set(local(10, 0).addSecs(1));
            midnights.handleDayChange(local(10, 0), std::nullopt, 1.0);
        }
        s.clock.set(local(10, 10, 10));
        if (!typedEnd.isEmpty())
            editor.setEndText(typedEnd);
        s.f.model.noteUserAtWork(local(10, 10, 10));
        QVERIFY(s.f.model.stopEntry(s.f.model.caches().runningEntry()));
        const QString shown = editor.startText() + QStringLiteral(" – ") + editor.endText() + QStringLiteral(": ")
                              + editor.refusalText().value_or(QString());
        QVERIFY2(editor.endText() == shownEnd
                     && !shown.contains(localizedText(QStringLiteral("entry.editor.shows_part_carried_over_midnight"))),
                 qPrintable(shown));

        s.clock.set(local(10, 10, 11));
        editor.setStartText(typedStart);
        const bool saved = editor.commit();
        const StoredRuns stored = storedRuns(s.f, local(10, 10, 11));
        QVERIFY2(
            stored.seconds == keptMinutes * 60 && !stored.read.contains(QStringLiteral("running")),
            qPrintable(QStringLiteral("shown after the Stop %1; Save %2, stored%3")
                           .arg(shown, saved ? QStringLiteral("closed") : QStringLiteral("refused"), stored.read)));
    }

    // A timer on Acme/Design is open in the editor, on its own day from 09:00 or in its part after
    // midnight; the user mends its start to a time after the moment another device stopped it, or
    // types an end before the start another device gave it when stopping it, and this device pulls
    // that before they save. Save must not store a run from the start to that end on the next day, a
    // day never worked.
    void aStartTypedPastAStopPulledUnderTheEditorStoresNoDayNeverWorked_data()
    {
        QTest::addColumn<bool>("carried");
        QTest::addColumn<QString>("typedStart");
        QTest::addColumn<QString>("typedEnd");
        // Minutes after the start of Tuesday; a pulled start of -1 leaves the start as it was.
        QTest::addColumn<int>("pulledStartMinute");
        QTest::addColumn<int>("stoppedMinute");
        QTest::newRow("on its own day, stopped elsewhere at 09:20, start 9:30 typed")
            << false << QStringLiteral("9:30") << QString() << -1 << 9 * 60 + 20;
        QTest::newRow("after midnight, stopped elsewhere at 00:20, start 0:30 typed")
            << true << QStringLiteral("0:30") << QString() << -1 << 20;
        QTest::newRow("on its own day, moved elsewhere to 09:45 - 10:10, end 9:30 typed")
            << false << QString() << QStringLiteral("9:30") << 9 * 60 + 45 << 10 * 60 + 10;
    }

    void aStartTypedPastAStopPulledUnderTheEditorStoresNoDayNeverWorked()
    {
        QFETCH(bool, carried);
        QFETCH(QString, typedStart);
        QFETCH(QString, typedEnd);
        QFETCH(int, pulledStartMinute);
        QFETCH(int, stoppedMinute);
        WorkScene s(carried ? 9 : 10, carried ? 21 : 9);
        const QDateTime started = AppClock::now();
        std::shared_ptr<StoredEntry> timer;
        if (carried) {
            timer = timerCarriedOverMidnight(s);
        } else {
            s.f.model.checkOvernightTimer();
            QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
            timer = s.f.model.caches().runningEntry();
        }
        QVERIFY(timer);
        const QDateTime stopped = local(10, 0).addSecs(stoppedMinute * 60);
        s.clock.set(stopped.addSecs(40 * 60));
        s.f.model.noteUserAtWork(AppClock::now());
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        if (!typedStart.isEmpty())
            editor.setStartText(typedStart);
        if (!typedEnd.isEmpty())
            editor.setEndText(typedEnd);

        // As a provider writes what it pulled, then has the model read the store again.
        endOnEachDay(s.f.context(), *timer, stopped);
        if (pulledStartMinute >= 0)
            timer->setInterval(local(10, 0).addSecs(pulledStartMinute * 60), stopped);
        s.f.commit();
        s.f.model.reloadFromStore();
        const QString shown = editor.startText() + QStringLiteral(" – ") + editor.endText() + QStringLiteral(": ")
                              + editor.refusalText().value_or(QString());
        const bool saved = editor.commit();
        const StoredRuns stored = storedRuns(s.f, AppClock::now());
        bool endsLater = false;
        for (const auto &entry : s.f.context().fetch<StoredEntry>(FetchDescriptor()))
            endsLater = endsLater || (!entry->isDeleted() && entry->endedAt().value_or(AppClock::now()) > stopped);
        QVERIFY2(
            !endsLater && stored.seconds <= started.secsTo(stopped),
            qPrintable(QStringLiteral("shown after the pull %1; Save %2, stored%3")
                           .arg(shown, saved ? QStringLiteral("closed") : QStringLiteral("refused"), stored.read)));
    }

    // A timer on Acme/Design from 09:00, stopped at 10:10 from the tray, is open in the editor: opened
    // after the stop, or open since it ran. Another device moves it to 08:00 – 09:00 and this device
    // pulls that; the user then types only the end they mean, 9:30, and saves. The start they never
    // touched is the pulled one, or the editor says that the entry changed under it.
    void aStartNeverTypedIsNotMovedBackOverAPulledOne_data()
    {
        QTest::addColumn<bool>("openWhileRunning");
        QTest::newRow("opened after the Stop") << false;
        QTest::newRow("open while it ran, stopped from the tray") << true;
    }

    void aStartNeverTypedIsNotMovedBackOverAPulledOne()
    {
        QFETCH(bool, openWhileRunning);
        WorkScene s(10, 9);
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto timer = s.f.model.caches().runningEntry();
        QVERIFY(timer);
        s.clock.set(local(10, 10, 10));
        s.f.model.noteUserAtWork(AppClock::now());
        std::optional<EntryEditorModel> editor;
        if (openWhileRunning)
            editor.emplace(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        QVERIFY(s.f.model.stopEntry(timer));
        if (!openWhileRunning)
            editor.emplace(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor->prefillOnAppear();

        // As a provider writes what it pulled, then has the model read the store again.
        timer->setInterval(local(10, 8), local(10, 9));
        s.f.commit();
        s.f.model.reloadFromStore();
        const QString shown = editor->startText() + QStringLiteral(" – ") + editor->endText() + QStringLiteral(": ")
                              + editor->refusalText().value_or(QString());
        editor->setEndText(QStringLiteral("9:30"));
        s.clock.set(local(10, 10, 11));
        const bool saved = editor->commit();
        const StoredRuns stored = storedRuns(s.f, AppClock::now());
        QVERIFY2(
            stored.read == QStringLiteral(" [Tue 08:00 – Tue 09:30]") || shown.startsWith(QStringLiteral("08:00"))
                || !shown.endsWith(QStringLiteral(": ")),
            qPrintable(QStringLiteral("shown after the pull %1; Save %2, stored%3")
                           .arg(shown, saved ? QStringLiteral("closed") : QStringLiteral("refused"), stored.read)));
    }

    // A timer on Acme/Design from 09:00 is open in the editor, where the user typed the end they plan,
    // 10:30, without saving. At 10:10 they switch to Acme/Review from the tray (or a pull brings that
    // switch). Saved as it stands, the end typed runs the stopped timer over the Review timer: each
    // minute is stored once, or the editor says why it keeps the typed end.
    void anEndTypedBeforeASwitchElsewhereStoresNoMinuteTwice_data()
    {
        QTest::addColumn<bool>("pulled");
        QTest::newRow("switched from the tray") << false;
        QTest::newRow("switch pulled") << true;
    }

    void anEndTypedBeforeASwitchElsewhereStoresNoMinuteTwice()
    {
        QFETCH(bool, pulled);
        WorkScene s(10, 9);
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto timer = s.f.model.caches().runningEntry();
        QVERIFY(timer);
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        s.clock.set(local(10, 10, 5));
        editor.setEndText(QStringLiteral("10:30"));
        s.clock.set(local(10, 10, 10));
        s.f.model.noteUserAtWork(AppClock::now());
        if (pulled) {
            // As a provider writes what it pulled, then has the model read the store again.
            timer->setInterval(*timer->startedAt(), AppClock::now());
            auto review = StoredEntry::init(QUuid::createUuid(), timer->spentDate(), AppClock::now(), std::nullopt,
                                            std::nullopt, false);
            review->setProject(s.acme);
            review->setTask(s.review);
            s.f.context().insert(review);
            s.f.commit();
            s.f.model.reloadFromStore();
        } else {
            QVERIFY(s.f.model.startTimer(s.acme, s.review, std::nullopt));
        }
        const QString shown = editor.startText() + QStringLiteral(" – ") + editor.endText() + QStringLiteral(": ")
                              + editor.refusalText().value_or(QString());
        s.clock.set(local(10, 10, 11));
        const bool saved = editor.commit();
        const StoredRuns stored = storedRuns(s.f, AppClock::now());
        std::vector<std::pair<QDateTime, QDateTime>> spans;
        for (const auto &entry : s.f.context().fetch<StoredEntry>(FetchDescriptor())) {
            if (!entry->isDeleted())
                spans.emplace_back(*entry->startedAt(), entry->endedAt().value_or(AppClock::now()));
        }
        std::sort(spans.begin(), spans.end());
        bool twice = false;
        for (std::size_t i = 1; i < spans.size(); ++i)
            twice = twice || spans[i].first < spans[i - 1].second;
        QVERIFY2(
            !twice || !shown.endsWith(QStringLiteral(": ")),
            qPrintable(QStringLiteral("shown after the switch %1; Save %2, stored%3")
                           .arg(shown, saved ? QStringLiteral("closed") : QStringLiteral("refused"), stored.read)));
    }

    // A timer on Acme/Design runs from Monday 23:00 and the user opens it in the editor just before
    // midnight. Another device stops it at 00:40, which splits it at midnight, and moves its part
    // after midnight to Acme/Review with a note; this device pulls both. The editor turns to that
    // part; the user types the end they mean and saves. What the other device gave that part, and
    // the user never changed here, stays.
    void aPartTurnedToAfterAPullKeepsTheWorkPulledForIt()
    {
        WorkScene s(9, 23);
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto timer = s.f.model.caches().runningEntry();
        QVERIFY(timer);
        s.clock.set(local(9, 23, 58));
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();

        // As a provider writes what it pulled, then has the model read the store again.
        s.clock.set(local(10, 0, 41));
        s.f.model.noteUserAtWork(local(10, 0, 41));
        const QUuid lastId = endOnEachDay(s.f.context(), *timer, local(10, 0, 40));
        const auto last = s.f.context().fetch<StoredEntry>(FetchDescriptor(field("id") == lastId, {}, 1)).front();
        last->setTask(s.review);
        last->setNotes(QStringLiteral("call with Bea"));
        s.f.commit();
        s.f.model.reloadFromStore();
        const QString shown = editor.startText() + QStringLiteral(" – ") + editor.endText() + QStringLiteral(": ")
                              + editor.refusalText().value_or(QString());
        QVERIFY(editor.target().entry() == last);

        editor.setEndText(QStringLiteral("00:30"));
        const bool saved = editor.commit();
        QVERIFY2(last->task() == s.review && last->notes() == QStringLiteral("call with Bea"),
                 qPrintable(QStringLiteral("shown after the pull %1; Save %2; the part after midnight now on %3, "
                                           "notes \"%4\"")
                                .arg(shown, saved ? QStringLiteral("closed") : QStringLiteral("refused"),
                                     last->task() ? last->task()->name() : QStringLiteral("no task"),
                                     last->notes().value_or(QString()))));
    }

    // A timer on Acme/Design from 09:00 is open in the editor when the user stops it from the tray at
    // 10:10; the editor shows the Stop's end. Another device then runs the same entry again (as a
    // provider's restart does) and this device pulls that. The user mends the start to 9:05 and saves:
    // the timer runs on, or the editor said that it runs again before the Save stopped it.
    void aTimerRunAgainByAPullIsNotStoppedUnsaidByATypedStart()
    {
        WorkScene s(10, 9);
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto timer = s.f.model.caches().runningEntry();
        QVERIFY(timer);
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        s.clock.set(local(10, 10, 10));
        s.f.model.noteUserAtWork(AppClock::now());
        QVERIFY(s.f.model.stopEntry(timer));
        QCOMPARE(editor.endText(), QStringLiteral("10:10"));

        // As a provider writes what it pulled, then has the model read the store again.
        s.clock.set(local(10, 10, 15));
        timer->setInterval(*timer->startedAt(), std::nullopt);
        s.f.commit();
        s.f.model.reloadFromStore();
        const QString shown = editor.startText() + QStringLiteral(" – ") + editor.endText() + QStringLiteral(": ")
                              + editor.refusalText().value_or(QString());
        editor.setStartText(QStringLiteral("9:05"));
        s.clock.set(local(10, 10, 20));
        const bool saved = editor.commit();
        const StoredRuns stored = storedRuns(s.f, AppClock::now());
        QVERIFY2(
            stored.read == QStringLiteral(" [Tue 09:05 – running]") || !shown.endsWith(QStringLiteral(": ")),
            qPrintable(QStringLiteral("shown after the pull %1; Save %2, stored%3")
                           .arg(shown, saved ? QStringLiteral("closed") : QStringLiteral("refused"), stored.read)));
    }

    // A timer on Acme/Design from 09:00 is open in the editor, where the user mends its start to 9:05.
    // A pull deletes the entry and brings the same timer back as a new one, still running from 09:00.
    // Save says the entry was deleted elsewhere, and Save again stores what the user typed: the time
    // from 09:05 is then stored once, not both in the pulled timer and in a new one.
    void aTimerPulledAsDeletedAndMadeAnewIsNotStoredTwiceBySaveAgain()
    {
        WorkScene s(10, 9);
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto timer = s.f.model.caches().runningEntry();
        QVERIFY(timer);
        s.clock.set(local(10, 10, 10));
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        editor.setStartText(QStringLiteral("9:05"));

        // As a provider writes what it pulled, then has the model read the store again.
        s.f.context().deleteRecord(timer);
        auto again = StoredEntry::init(QUuid::createUuid(), timer->spentDate(), *timer->startedAt(), std::nullopt,
                                       std::nullopt, false);
        again->setProject(s.acme);
        again->setTask(s.design);
        s.f.context().insert(again);
        s.f.commit();
        s.f.model.reloadFromStore();

        s.clock.set(local(10, 10, 20));
        const bool first = editor.commit();
        const QString said = editor.refusalText().value_or(QString());
        const bool second = editor.commit();
        const StoredRuns stored = storedRuns(s.f, AppClock::now());
        QVERIFY2(stored.seconds <= local(10, 9).secsTo(AppClock::now()),
                 qPrintable(QStringLiteral("Save %1 (\"%2\"), Save again %3, stored%4")
                                .arg(first ? QStringLiteral("closed") : QStringLiteral("refused"), said,
                                     second ? QStringLiteral("closed") : QStringLiteral("refused"), stored.read)));
    }

    // A timer on Acme/Design from 09:00 is open in the editor when the user stops it from the tray at
    // 10:10, or switches to Acme/Review there; the editor shows the Stop's end. What they do next keeps
    // the work they did: Cancel stores nothing more, Delete takes the stopped timer, a mended start saves
    // beside the switched-to timer, and after a pull deleted the timer a Save creates it anew as typed,
    // never as a timer running again.
    void whatFollowsAStopGivenElsewhereUnderTheEditorKeepsTheWork_data()
    {
        QTest::addColumn<bool>("switches");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Stop, Cancel") << false << QStringLiteral("cancel")
                                      << QStringLiteral(" [Tue 09:00 – Tue 10:10]");
        QTest::newRow("Stop, Delete") << false << QStringLiteral("delete") << QString();
        QTest::newRow("Stop, pulled as deleted, start typed")
            << false << QStringLiteral("pulled") << QStringLiteral(" [Tue 09:05 – Tue 10:10]");
        QTest::newRow("switch, start typed")
            << true << QStringLiteral("start") << QStringLiteral(" [Tue 09:05 – Tue 10:10] [Tue 10:10 – running]");
        QTest::newRow("switch, Delete") << true << QStringLiteral("delete") << QStringLiteral(" [Tue 10:10 – running]");
    }

    void whatFollowsAStopGivenElsewhereUnderTheEditorKeepsTheWork()
    {
        QFETCH(bool, switches);
        QFETCH(QString, then);
        QFETCH(QString, stored);
        WorkScene s(10, 9);
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto timer = s.f.model.caches().runningEntry();
        QVERIFY(timer);
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        QSignalSpy closing(&editor, &EntryEditorModel::closeRequested);
        s.clock.set(local(10, 10, 10));
        s.f.model.noteUserAtWork(local(10, 10, 10));
        if (switches)
            QVERIFY(s.f.model.startTimer(s.acme, s.review, std::nullopt));
        else
            QVERIFY(s.f.model.stopEntry(timer));
        QCOMPARE(editor.startText() + QStringLiteral(" – ") + editor.endText(), QStringLiteral("09:00 – 10:10"));

        s.clock.set(local(10, 10, 11));
        if (then == QStringLiteral("cancel")) {
            editor.cancel();
        } else if (then == QStringLiteral("delete")) {
            editor.requestDelete();
            QVERIFY(editor.performDelete());
        } else if (then == QStringLiteral("start")) {
            editor.setStartText(QStringLiteral("9:05"));
            QVERIFY(editor.commit());
        } else {
            // As a provider writes what it pulled, then has the model read the store again.
            s.f.context().deleteRecord(timer);
            s.f.commit();
            s.f.model.reloadFromStore();
            editor.setStartText(QStringLiteral("9:05"));
            QVERIFY(!editor.commit());
            QVERIFY(editor.commit());
        }
        QCOMPARE(closing.count(), 1);
        QCOMPARE(storedRuns(s.f, AppClock::now()).read, stored);
    }

    // A timer on Acme/Design runs from Monday 23:00 and the user opens it in the editor just before
    // midnight. Another device stops it at 00:40, or its clock carries it over midnight, and this
    // device pulls that: the part open here now ends at midnight, the rest is a part of Tuesday. The
    // user then types the end or the start they mean and saves, or deletes the timer. No minute may be
    // stored twice, a timer stopped elsewhere must not run again, and Delete takes the whole run.
    void aSplitPulledUnderTheEditorKeepsEachMinuteOnce_data()
    {
        QTest::addColumn<bool>("stoppedElsewhere");
        QTest::addColumn<QString>("typedStart");
        QTest::addColumn<QString>("typedEnd");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("stopped elsewhere at 00:40, end 00:30 typed")
            << true << QString() << QStringLiteral("00:30") << false;
        QTest::newRow("stopped elsewhere at 00:40, start 23:30 typed")
            << true << QStringLiteral("23:30") << QString() << false;
        QTest::newRow("carried elsewhere, end 00:30 typed") << false << QString() << QStringLiteral("00:30") << false;
        QTest::newRow("carried elsewhere, start 23:30 typed") << false << QStringLiteral("23:30") << QString() << false;
        // Delete takes the run the editor shows, as after a Stop here: nothing of it is left.
        QTest::newRow("stopped elsewhere at 00:40, Delete") << true << QString() << QString() << true;
    }

    void aSplitPulledUnderTheEditorKeepsEachMinuteOnce()
    {
        QFETCH(bool, stoppedElsewhere);
        QFETCH(QString, typedStart);
        QFETCH(QString, typedEnd);
        QFETCH(bool, deletes);
        WorkScene s(9, 23);
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto timer = s.f.model.caches().runningEntry();
        QVERIFY(timer);
        s.clock.set(local(9, 23, 58));
        EntryEditorModel editor(s.f.model, EditTarget::existing(timer), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();

        // As a provider writes what it pulled, then has the model read the store again.
        s.clock.set(local(10, 0, 41));
        s.f.model.noteUserAtWork(local(10, 0, 41));
        if (stoppedElsewhere)
            endOnEachDay(s.f.context(), *timer, local(10, 0, 40));
        else
            QVERIFY(continueOnDay(s.f.context(), *timer, local(10, 0)));
        s.f.commit();
        s.f.model.reloadFromStore();
        const QString shown = editor.startText() + QStringLiteral(" – ") + editor.endText() + QStringLiteral(" on ")
                              + editor.day().toString(Qt::ISODate) + QStringLiteral(": ")
                              + editor.refusalText().value_or(QString());

        if (deletes) {
            editor.requestDelete();
            const QString asked = editor.deleteConfirmationMessage();
            QVERIFY(editor.performDelete());
            const StoredRuns left = storedRuns(s.f, AppClock::now());
            QVERIFY2(left.read.isEmpty() && asked.contains(QStringLiteral("from Mon 23:00 to Tue 00:40")),
                     qPrintable(
                         QStringLiteral("shown after the pull %1; asked \"%2\", left%3").arg(shown, asked, left.read)));
            return;
        }
        if (!typedStart.isEmpty())
            editor.setStartText(typedStart);
        if (!typedEnd.isEmpty())
            editor.setEndText(typedEnd);
        const bool saved = editor.commit();
        const StoredRuns stored = storedRuns(s.f, AppClock::now());
        std::vector<std::pair<QDateTime, QDateTime>> spans;
        bool running = false;
        for (const auto &entry : s.f.context().fetch<StoredEntry>(FetchDescriptor())) {
            if (entry->isDeleted())
                continue;
            running = running || entry->isRunning();
            spans.emplace_back(*entry->startedAt(), entry->endedAt().value_or(AppClock::now()));
        }
        std::sort(spans.begin(), spans.end());
        bool twice = false;
        for (std::size_t i = 1; i < spans.size(); ++i)
            twice = twice || spans[i].first < spans[i - 1].second;
        QVERIFY2(
            !twice && !(stoppedElsewhere && running),
            qPrintable(QStringLiteral("shown after the pull %1; Save %2, stored%3")
                           .arg(shown, saved ? QStringLiteral("closed") : QStringLiteral("refused"), stored.read)));
    }

    // Timer A's question about time away was left unanswered by a quit; at the Tuesday 08:00 launch
    // another timer's night is asked. The user opens A, types the end they remember, before the time
    // away, and clicks Stop: the run ends where the time away began, and the end typed stays, as it
    // does when the run goes on past a midnight, or is named.
    void theEditorsStopBehindAQuestionKeepsAnEndTypedBeforeTheTimeAway_data()
    {
        // Minutes from Monday 9 March 00:00.
        QTest::addColumn<int>("startedMinute");
        QTest::addColumn<int>("awayFromMinute");
        QTest::addColumn<QString>("typedEnd");
        QTest::addColumn<int>("storedEndMinute");
        QTest::newRow("a run of one day") << 9 * 60 << 11 * 60 + 30 << QStringLiteral("11:00") << 11 * 60;
        QTest::newRow("a run past midnight") << 23 * 60 + 50 << 25 * 60 << QStringLiteral("00:45") << 24 * 60 + 45;
    }

    void theEditorsStopBehindAQuestionKeepsAnEndTypedBeforeTheTimeAway()
    {
        QFETCH(int, startedMinute);
        QFETCH(int, awayFromMinute);
        QFETCH(QString, typedEnd);
        QFETCH(int, storedEndMinute);
        WorkScene s(10, 8);
        const QDateTime started = local(9, 0).addSecs(startedMinute * 60);
        const QDateTime awayFrom = local(9, 0).addSecs(awayFromMinute * 60);
        const QDateTime storedEnd = local(9, 0).addSecs(storedEndMinute * 60);
        s.f.model.caches().reloadProjects();
        const auto timerA = s.f.running(started);
        timerA->setProject(s.acme);
        timerA->setTask(s.design);
        s.f.running(local(10, 0, 30));
        s.f.commit();
        ProfileLastSeen::noteUnanswered(s.f.model.activeProfileID(),
                                        {timerA->id(), awayFrom, QStringLiteral("idle"), std::optional(local(10, 8))});
        s.f.model.caches().loadRunning();
        s.f.model.checkOvernightTimer();
        QVERIFY(!s.f.model.pending().idle || s.f.model.pending().idle->entry != timerA);
        EntryEditorModel editor(s.f.model, EditTarget::existing(timerA),
                                EntryEditorModel::Presentation::timelinePopover);
        editor.prefillOnAppear();
        editor.setEndText(typedEnd);

        QVERIFY(editor.stopTimer());
        const QString said = editor.refusalText().value_or(QString());
        const QString why = QStringLiteral("end %1 typed; after Stop the editor reads %2 – %3 and says \"%4\"")
                                .arg(typedEnd, editor.startText(), editor.endText(), said);
        QVERIFY2(editor.endText() == typedEnd || said.contains(typedEnd), qPrintable(why));
        QVERIFY(editor.commit());
        QVERIFY2(editor.target().entry()->endedAt() == std::optional(storedEnd) || said.contains(typedEnd),
                 qPrintable(why));
    }

    // A timer runs since Monday 18:00 and the clock carried it into Tuesday. The user, away from Monday
    // 21:00 until Tuesday 08:00, opens the Tuesday part, picks Monday as its day, and Discards: the
    // editor turns to the Monday part. Saving it as it is then keeps 18:00 to 21:00, not a start the
    // user never typed.
    void aDayPickedOnAPartThatWentKeepsNoStartTheUserNeverTyped()
    {
        WorkScene s(9, 18);
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto monday = s.f.model.caches().runningEntry();
        s.clock.set(local(9, 21));
        s.f.model.noteUserAtWork(local(9, 21));
        ClockController midnights(s.f.model);
        s.clock.set(local(10, 0).addSecs(1));
        midnights.handleDayChange(local(10, 0), std::nullopt, 1.0);
        const auto tuesday = s.f.model.caches().runningEntry();
        QVERIFY(tuesday && tuesday != monday);
        s.clock.set(local(10, 8));
        s.f.model.presentIdleEvent(local(9, 21), local(10, 8), IdleEvent::Reason::idle);
        const auto question = s.f.model.pending().idle;
        QVERIFY(question);
        EntryEditorModel editor(s.f.model, EditTarget::existing(tuesday), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        editor.setDay(QDate(2026, 3, 9));

        QVERIFY(s.f.model.discardIdleTime(*question));
        QCOMPARE(editor.target().entry()->id(), monday->id());
        const QString why = QStringLiteral("the editor reads %1 – %2 and says \"%3\"")
                                .arg(editor.startText(), editor.endText(), editor.refusalText().value_or(QString()));
        QVERIFY(editor.commit());
        QVERIFY2(monday->startedAt() == std::optional(local(9, 18)),
                 qPrintable(QStringLiteral("%1; saved from %2").arg(why, monday->startedAt()->toLocalTime().toString())));
        QCOMPARE(keptSeconds(s.f), 3 * 3600);
    }

    // As above, with other days picked and a start typed beside the day: a time typed is read on the
    // day picked and kept where it fits the Monday part; a day the Monday part cannot take is named.
    void aDayPickedOnAPartThatWentIsKeptOnlyWithTheTimesItFits_data()
    {
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<QString>("typedStart");
        QTest::addColumn<int>("storedStartHour");
        QTest::addColumn<bool>("dayNamed");
        QTest::newRow("Monday, a start typed") << QDate(2026, 3, 9) << QStringLiteral("19:00") << 19 << false;
        QTest::newRow("Sunday") << QDate(2026, 3, 8) << QString() << 18 << true;
        QTest::newRow("Sunday, a start typed") << QDate(2026, 3, 8) << QStringLiteral("19:00") << 18 << true;
    }

    void aDayPickedOnAPartThatWentIsKeptOnlyWithTheTimesItFits()
    {
        QFETCH(QDate, picked);
        QFETCH(QString, typedStart);
        QFETCH(int, storedStartHour);
        QFETCH(bool, dayNamed);
        WorkScene s(9, 18);
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto monday = s.f.model.caches().runningEntry();
        s.clock.set(local(9, 21));
        s.f.model.noteUserAtWork(local(9, 21));
        ClockController midnights(s.f.model);
        s.clock.set(local(10, 0).addSecs(1));
        midnights.handleDayChange(local(10, 0), std::nullopt, 1.0);
        const auto tuesday = s.f.model.caches().runningEntry();
        s.clock.set(local(10, 8));
        s.f.model.presentIdleEvent(local(9, 21), local(10, 8), IdleEvent::Reason::idle);
        const auto question = s.f.model.pending().idle;
        QVERIFY(question);
        EntryEditorModel editor(s.f.model, EditTarget::existing(tuesday), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        editor.setDay(picked);
        if (!typedStart.isEmpty())
            editor.setStartText(typedStart);

        QVERIFY(s.f.model.discardIdleTime(*question));
        QCOMPARE(editor.target().entry()->id(), monday->id());
        QCOMPARE(editor.day(), QDate(2026, 3, 9));
        const QString said = editor.refusalText().value_or(QString());
        const QString why =
            QStringLiteral("the editor reads %1 – %2 and says \"%3\"").arg(editor.startText(), editor.endText(), said);
        QVERIFY2(said.contains(QLocale().toString(picked, QStringLiteral("d MMM"))) == dayNamed, qPrintable(why));
        // Only what was typed is named: the end was left running, the start as it was when nothing was typed.
        QVERIFY2(!said.contains(localizedText(QStringLiteral("entry.time.running"))), qPrintable(why));
        QVERIFY2(!typedStart.isEmpty() || !said.contains(QStringLiteral("00:00")), qPrintable(why));
        QVERIFY(editor.commit());
        QCOMPARE(monday->startedAt(), std::optional(local(9, storedStartHour)));
        QCOMPARE(monday->endedAt(), std::optional(local(9, 21)));
        QCOMPARE(keptSeconds(s.f), local(9, storedStartHour).secsTo(local(9, 21)));
    }

    // With nothing of the timer left (away Monday 21:00 to Tuesday 08:00), Save refuses a range that
    // holds any of the time away and keeps one outside it as a new entry.
    void anEditorLeftWithNothingOfItsTimerRefusesOnlyRangesInsideTheTimeAway_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("saves");
        QTest::newRow("inside") << QStringLiteral("07:00") << QStringLiteral("07:45") << false;
        QTest::newRow("over its end") << QStringLiteral("07:50") << QStringLiteral("08:10") << false;
        QTest::newRow("from its end") << QStringLiteral("08:00") << QStringLiteral("08:10") << true;
        QTest::newRow("running from its end") << QStringLiteral("08:00") << QString() << true;
        QTest::newRow("running from inside it") << QStringLiteral("07:55") << QString() << false;
    }

    void anEditorLeftWithNothingOfItsTimerRefusesOnlyRangesInsideTheTimeAway()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, saves);
        WorkScene s(9, 21);
        const auto tuesday = timerCarriedOverMidnight(s);
        QVERIFY(tuesday);
        s.clock.set(local(10, 8));
        s.f.model.presentIdleEvent(local(9, 21), local(10, 8), IdleEvent::Reason::idle);
        const auto question = s.f.model.pending().idle;
        QVERIFY(question);
        EntryEditorModel editor(s.f.model, EditTarget::existing(tuesday), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        QVERIFY(s.f.model.discardIdleTime(*question));

        s.clock.set(local(10, 8, 25));
        editor.setStartText(start);
        editor.setEndText(end);
        QCOMPARE(editor.canSave(), saves);
        QCOMPARE(editor.saveRefusalText().has_value(), !saves);
        QCOMPARE(editor.commit(), saves);
        QCOMPARE(keptSeconds(s.f), saves && !end.isEmpty() ? 10 * 60 : 0);
        QCOMPARE(s.f.model.caches().runningEntry() != nullptr, saves && end.isEmpty());
    }

    // A timer runs since Monday 21:00 and the user was away from then until Tuesday 08:00: Discard
    // takes every part of it, also the Tuesday part open in the editor. The editor says nothing of the
    // timer was kept; the user then types what they did do, 08:00 to 08:20 and a note. That range
    // holds none of the time away: Save must keep it rather than refuse and lose it.
    void anEditorLeftWithNothingOfItsTimerSavesARangeTypedOutsideTheTimeAway()
    {
        WorkScene s(9, 21);
        const auto tuesday = timerCarriedOverMidnight(s);
        QVERIFY(tuesday);
        s.clock.set(local(10, 8));
        s.f.model.presentIdleEvent(local(9, 21), local(10, 8), IdleEvent::Reason::idle);
        const auto question = s.f.model.pending().idle;
        QVERIFY(question);
        EntryEditorModel editor(s.f.model, EditTarget::existing(tuesday), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        QVERIFY(s.f.model.discardIdleTime(*question));
        QCOMPARE(keptSeconds(s.f), 0);
        QVERIFY(editor.saveRefusalText());

        s.clock.set(local(10, 8, 25));
        const QString note = QStringLiteral("answered the support queue");
        editor.setNotes(note);
        editor.setStartText(QStringLiteral("08:00"));
        editor.setEndText(QStringLiteral("08:20"));
        const bool saved = editor.commit();
        std::shared_ptr<StoredEntry> kept;
        for (const auto &entry : s.f.context().fetch<StoredEntry>(FetchDescriptor())) {
            if (!entry->isDeleted() && entry->notes() == note)
                kept = entry;
        }
        QVERIFY2(saved && kept, qPrintable(QStringLiteral("Save %1 (%2); the note and 08:00 – 08:20 are stored nowhere")
                                               .arg(saved ? QStringLiteral("saves") : QStringLiteral("refused"),
                                                    editor.saveRefusalText().value_or(QString()))));
        QCOMPARE(kept->startedAt(), std::optional(local(10, 8)));
        QCOMPARE(kept->endedAt(), std::optional(local(10, 8, 20)));
        QCOMPARE(keptSeconds(s.f), 20 * 60);
    }

    // As above, but the first answer fails to save (a full disk) and the user answers again: the
    // editor then follows the part A ends in, with the note typed, and its Save keeps the night away.
    void anAnswerThatFailsToSaveLeavesTheEditorToFollowTheNextOne_data() { discardedOrABreak(); }

    void anAnswerThatFailsToSaveLeavesTheEditorToFollowTheNextOne()
    {
        QFETCH(bool, asBreak);
        WorkScene s(9, 21);
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto monday = s.f.model.caches().runningEntry();
        ClockController midnights(s.f.model);
        s.clock.set(local(10, 0).addSecs(1));
        midnights.handleDayChange(local(10, 0), std::nullopt, 1.0);
        const auto tuesday = s.f.model.caches().runningEntry();
        s.clock.set(local(10, 0).addSecs(15));
        s.f.model.noteUserAtWork(AppClock::now());
        EntryEditorModel editor(s.f.model, EditTarget::existing(tuesday), EntryEditorModel::Presentation::sheet);
        editor.prefillOnAppear();
        s.clock.set(local(10, 8));
        s.f.model.presentIdleEvent(local(10, 0).addSecs(15), local(10, 8), IdleEvent::Reason::idle);
        editor.setNotes(QStringLiteral("sprint planning"));
        QVERIFY(answerAsSaveFails(s.f.model, asBreak));
        QVERIFY(!tuesday->isDeleted());
        QCOMPARE(editor.target().entry(), tuesday);
        const auto question = s.f.model.pending().idle;
        QVERIFY(question);
        QVERIFY(asBreak ? s.f.model.resolveIdleAsBreak(*question) : s.f.model.discardIdleTime(*question));
        QVERIFY(tuesday->isDeleted());
        QCOMPARE(editor.target().entry()->id(), monday->id());
        QVERIFY(editor.commit());
        QCOMPARE(monday->notes(), std::optional(QStringLiteral("sprint planning")));
        QCOMPARE(keptSeconds(s.f), 3 * 3600);
    }

    // Timer A (Monday 09:00) was asked about time away from 11:30 to 12:10 and the question left
    // unanswered by a quit; a sync pull then brought timer B (Monday 22:00), running on another device.
    // The Tuesday 08:00 launch asks about B; once B is answered or stopped, A runs again and its
    // question is asked at once, whole, from 11:30; left open again by a quit, the next launch asks it
    // whole once more.
    void aSavedQuestionComesBackAfterAnotherTimerWasAskedAbout_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("B discarded") << "discard";
        QTest::newRow("B a break") << "break";
        QTest::newRow("B stopped") << "stop";
        QTest::newRow("B kept, stopped later") << "keep";
    }

    void aSavedQuestionComesBackAfterAnotherTimerWasAskedAbout()
    {
        QFETCH(QString, ending);
        IdleScene s;
        s.clock.set(local(10, 8));
        const auto timerA = s.timer;
        timerA->setInterval(local(9, 9), std::nullopt);
        timerA->setSpentDate(QStringLiteral("2026-03-09"));
        const auto timerB = s.f.running(local(9, 22));
        launchWithQuestionOfALeftOpen(s.f, timerA);

        auto question = s.f.model.pending().idle;
        QVERIFY(question);
        QCOMPARE(question->entry, timerB);
        if (ending == QLatin1String("discard")) {
            QVERIFY(s.f.model.discardIdleTime(*question));
        } else if (ending == QLatin1String("break")) {
            QVERIFY(s.f.model.resolveIdleAsBreak(*question));
        } else if (ending == QLatin1String("stop")) {
            QVERIFY(s.f.model.stopEntry(timerB));
        } else {
            QVERIFY(s.f.model.keepIdleTime(*question));
            QVERIFY(!s.f.model.pending().idle);
            s.clock.set(local(10, 8, 30));
            QVERIFY(s.f.model.stopEntry(timerB));
        }
        QCOMPARE(s.f.model.caches().runningEntry(), timerA);
        question = s.f.model.pending().idle;
        QVERIFY2(question, "A's question waits for the next launch");
        QCOMPARE(question->entry, timerA);
        QCOMPARE(question->idleStart, local(9, 11, 30));
        QCOMPARE(question->idleEnd, AppClock::now());

        s.f.model.noteLeavingProfile();
        s.clock.set(local(10, 9));
        // Launched again: nothing on screen yet.
        s.f.model.askAgainAboutTimeAway();
        question = s.f.model.pending().idle;
        QVERIFY(question);
        QCOMPARE(question->entry, timerA);
        QCOMPARE(question->idleStart, local(9, 11, 30));
    }


    // Timer B runs since Monday 9 March 2026 at 22:00 in Berlin when a backup is taken at 22:05; the
    // user stops it at 22:10 and starts timer A on Tuesday at 09:00, is away from 14:00 to 15:00 and
    // takes a backup with the question up. Left unanswered, a restore of Monday's backup asks about B,
    // which runs there; restoring Tuesday's backup brings A back, and with it the question about its
    // hour away, whole.
    void aQuestionLeftOpenComesBackWithItsTimerAfterARestoreOfAnother()
    {
        WorkScene s(9, 22);
        s.f.model.checkOvernightTimer();
        BackupService backups(s.f.model);
        QTemporaryDir folder;
        const auto backUp = [&](const QString &name) {
            const QString path = folder.filePath(name);
            return awaitTask(backups.exportBackup(path)) ? path : QString();
        };
        const auto restore = [&](const QString &path) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            awaitTask(backups.restore(file.readAll()));
        };
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        s.clock.set(local(9, 22, 5));
        const QString monday = backUp(QStringLiteral("monday.json"));
        QVERIFY(!monday.isEmpty());
        s.clock.set(local(9, 22, 10));
        QVERIFY(s.f.model.stopEntry(s.f.model.caches().runningEntry()));
        s.clock.set(local(10, 9));
        QVERIFY(s.f.model.startTimer(s.own, s.admin, std::nullopt));
        const auto timerA = s.f.model.caches().runningEntry()->id();
        s.clock.set(local(10, 15));
        s.f.model.presentIdleEvent(local(10, 14), local(10, 15), IdleEvent::Reason::idle);
        QVERIFY(s.f.model.pending().idle);
        const QString tuesday = backUp(QStringLiteral("tuesday.json"));
        QVERIFY(!tuesday.isEmpty());

        s.clock.set(local(10, 15, 5));
        restore(monday);
        QVERIFY(s.f.model.caches().runningEntry());
        QVERIFY(s.f.model.caches().runningEntry()->id() != timerA);
        s.clock.set(local(10, 15, 10));
        restore(tuesday);
        QCOMPARE(s.f.model.caches().runningEntry()->id(), timerA);
        const auto question = s.f.model.pending().idle;
        QVERIFY2(question, "the hour away is kept as work, unasked");
        QCOMPARE(question->idleStart, local(10, 14));
    }

    // A timer runs since Monday 9 March 2026 at 21:00 in Berlin; a backup is taken at 23:00, the clock
    // carries the timer over midnight and the user works on with it until 00:30 and quits. At
    // Wednesday's 08:00 launch the question asks from 00:30; the user restores Monday's backup (as
    // after the recovery alert) and the timer runs there from 21:00 as one part: the question still
    // asks from 00:30, where the user was last seen with that run, not from the midnight.
    void aRestoreOfABackupFromBeforeMidnightKeepsWhereTheUserWasLastSeen_data()
    {
        QTest::addColumn<bool>("asBreak");
        QTest::newRow("discarded") << false;
        QTest::newRow("a break") << true;
    }

    void aRestoreOfABackupFromBeforeMidnightKeepsWhereTheUserWasLastSeen()
    {
        QFETCH(bool, asBreak);
        WorkScene s(9, 21);
        s.f.model.checkOvernightTimer();
        BackupService backups(s.f.model);
        QTemporaryDir folder;
        QVERIFY(s.f.model.startTimer(s.acme, s.design, std::nullopt));
        const auto timer = s.f.model.caches().runningEntry()->id();
        s.clock.set(local(9, 23));
        const QString monday = folder.filePath(QStringLiteral("monday.json"));
        QVERIFY(awaitTask(backups.exportBackup(monday)));
        ClockController midnights(s.f.model);
        s.clock.set(local(10, 0).addSecs(1));
        midnights.handleDayChange(local(10, 0), std::nullopt, 1.0);
        QVERIFY(s.f.model.caches().runningEntry()->id() != timer);
        s.clock.set(local(10, 0, 30));
        s.f.model.noteUserAtWork(AppClock::now());
        s.f.model.noteLeavingProfile();
        s.clock.set(local(11, 8));
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.pending().idle);
        QCOMPARE(s.f.model.pending().idle->idleStart, local(10, 0, 30));

        s.clock.set(local(11, 8, 1));
        QFile file(monday);
        QVERIFY(file.open(QIODevice::ReadOnly));
        awaitTask(backups.restore(file.readAll()));
        QCOMPARE(s.f.model.caches().runningEntry()->id(), timer);
        const auto question = s.f.model.pending().idle;
        QVERIFY(question);
        QVERIFY2(question->idleStart == local(10, 0, 30),
                 qPrintable(QStringLiteral("asked from %1, the user was seen at work with it until 00:30")
                                .arg(question->idleStart.toLocalTime().toString(Qt::ISODate))));
        QVERIFY(asBreak ? s.f.model.resolveIdleAsBreak(*question) : s.f.model.discardIdleTime(*question));
        QCOMPARE(keptSeconds(s.f), local(9, 21).secsTo(local(10, 0, 30)));
    }

    // Twelve evenings a timer runs past midnight with the user seen after it, each stopped the next
    // night: the moments kept for timers are those of the run still running and of the last eight
    // stopped, which a restore may bring back, not one per timer the profile ever ran.
    void theMomentsKeptForTimersAreBounded()
    {
        IdleScene s;
        QVERIFY(s.f.model.stopEntry(s.timer));
        const auto acme = s.f.project(QStringLiteral("Acme"));
        s.f.commit();
        s.f.model.checkOvernightTimer();
        const QUuid profile = s.f.model.activeProfileID();
        std::vector<QUuid> timers;
        for (int day = 10; day < 22; ++day) {
            s.clock.set(local(day, 21));
            QVERIFY(s.f.model.startTimer(acme, nullptr, std::nullopt));
            const auto running = s.f.model.caches().runningEntry();
            timers.push_back(running->id());
            s.clock.set(local(day + 1, 1));
            s.f.model.noteUserAtWork(AppClock::now());
            QCOMPARE(ProfileLastSeen::readFor(profile, running->id()), std::optional(local(day + 1, 1)));
            if (day < 21) {
                s.clock.set(local(day + 1, 1, 30));
                QVERIFY(s.f.model.stopEntry(running));
            }
        }
        const auto kept = s.f.defaults.app.dataValue(ProfileLastSeen::keptTimersKey(profile));
        QVERIFY(kept);
        QCOMPARE(QJsonDocument::fromJson(*kept).array().size(), 9);
        QCOMPARE(ProfileLastSeen::readFor(profile, timers.at(3)), std::optional(local(14, 1)));
        QCOMPARE(ProfileLastSeen::readFor(profile, timers.at(2)), std::optional<QDateTime>());
    }

    void overnightAnswersKeepTheWorkBeforeTheTimeAway_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("created");
        // The last moment the application saw the user at work; empty when it never did.
        QTest::addColumn<QString>("seen");
        QTest::addColumn<QString>("launch");
        QTest::addColumn<bool>("asBreak");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("23:50 typed at 00:20, last seen at 00:21, launched three days later")
            << "03-09 23:50" << "2026-03-10" << "03-10 00:20" << "03-10 00:21" << "03-13 09:00" << false
            << QStringList{"2026-03-09 23:50-00:00", "2026-03-10 00:00-00:21"};
        QTest::newRow("23:00 typed at 06:00, last seen then, launched at noon")
            << "03-09 23:00" << "2026-03-10" << "03-10 06:00" << "03-10 06:00" << "03-10 12:00" << false
            << QStringList{"2026-03-09 23:00-00:00", "2026-03-10 00:00-06:00"};
        QTest::newRow("23:00 typed at 06:00, last seen at 17:30, launched the next morning")
            << "03-09 23:00" << "2026-03-10" << "03-10 06:00" << "03-10 17:30" << "03-11 09:00" << false
            << QStringList{"2026-03-09 23:00-00:00", "2026-03-10 00:00-17:30"};
        QTest::newRow("23:00 typed at 06:00, last seen then, a break the next day")
            << "03-09 23:00" << "2026-03-10" << "03-10 06:00" << "03-10 06:00" << "03-11 09:00" << true
            << QStringList{"2026-03-09 23:00-00:00", "2026-03-10 00:00-06:00"};
        QTest::newRow("23:50 typed at 00:20, never seen since: the midnight after its start")
            << "03-09 23:50" << "2026-03-10" << "03-10 00:20" << "" << "03-13 09:00" << false
            << QStringList{"2026-03-09 23:50-00:00"};
        QTest::newRow("started at 22:00, last seen before it, launched the next morning")
            << "03-09 22:00" << "" << "" << "03-09 21:00" << "03-10 08:00" << false
            << QStringList{"2026-03-09 22:00-00:00"};
        QTest::newRow("typed on the short night, last seen at 06:00, launched the day after")
            << "03-28 23:00" << "2026-03-29" << "03-29 06:00" << "03-29 06:00" << "03-30 08:00" << false
            << QStringList{"2026-03-28 23:00-00:00", "2026-03-29 00:00-06:00"};
        // 22:35 on the 9th in New York: the whole run lies after the midnight of its day.
        QTest::newRow("made in another time zone") << "03-10 04:35" << "2026-03-09" << "" << "" << "03-10 08:00"
                                                    << false << QStringList{};
    }

    void overnightAnswersKeepTheWorkBeforeTheTimeAway()
    {
        QFETCH(QString, start);
        QFETCH(QString, day);
        QFETCH(QString, created);
        QFETCH(QString, seen);
        QFETCH(QString, launch);
        QFETCH(bool, asBreak);
        QFETCH(QStringList, kept);
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](const QString &text) {
            return QDateTime::fromString(QStringLiteral("2026-") + text, QStringLiteral("yyyy-MM-dd HH:mm")).toUTC();
        };
        FixedClock clock(at(launch));
        AppModelFixture f;
        const auto timer = f.running(at(start));
        timer->setCreatedAt(created.isEmpty() ? at(start) : at(created));
        if (!day.isEmpty())
            timer->setSpentDate(day);
        f.commit();
        // As the session before this launch noted it.
        if (!seen.isEmpty())
            ProfileLastSeen::note(f.model.activeProfileID(), at(seen));
        f.model.caches().loadRunning();
        f.model.checkOvernightTimer();

        QVERIFY(f.model.pending().idle);
        const IdleEvent event = *f.model.pending().idle;
        QVERIFY(asBreak ? f.model.resolveIdleAsBreak(event) : f.model.discardIdleTime(event));
        QStringList stored;
        for (const auto &entry : f.context().fetch<StoredEntry>(FetchDescriptor())) {
            QVERIFY(!entry->isRunning());
            stored << QStringLiteral("%1 %2-%3")
                          .arg(entry->spentDate(), entry->startedAt()->toLocalTime().toString(QStringLiteral("HH:mm")),
                               entry->endedAt()->toLocalTime().toString(QStringLiteral("HH:mm")));
        }
        stored.sort();
        QCOMPARE(stored, kept);
        // Nothing of the time away is kept, and every minute before it is.
        qint64 total = 0;
        for (const auto &entry : f.context().fetch<StoredEntry>(FetchDescriptor()))
            total += *entry->durationSeconds();
        QCOMPARE(total, kept.isEmpty() ? 0 : at(start).secsTo(event.idleStart));
    }

    // Away across midnight with the rollover left for the return: keeping the time away leaves the
    // timer running as it was. Each day counts what it ran on that day, before and after it stops.
    void keepingTimeAwayLeavesTheTimerRunning()
    {
        IdleScene s;
        s.timer->setInterval(local(9, 22), std::nullopt);
        s.timer->setSpentDate(QStringLiteral("2026-03-09"));
        s.f.commit();
        s.clock.set(local(10, 8));
        s.f.model.setNow(local(10, 8));
        s.f.model.caches().loadRunning();
        s.f.model.presentIdleEvent(local(9, 23), local(10, 8), IdleEvent::Reason::idle);
        QVERIFY(s.f.model.keepIdleTime(*s.f.model.pending().idle));
        QVERIFY(!s.f.model.pending().idle);
        QCOMPARE(s.f.context().fetch<StoredEntry>(FetchDescriptor()).size(), size_t(1));
        QVERIFY(s.timer->isRunning());
        QCOMPARE(s.timer->startedAt(), std::optional(local(9, 22)));
        QCOMPARE(s.timer->spentDate(), QStringLiteral("2026-03-09"));
        const Week week(local(9, 0));
        s.f.model.caches().fetchWeekData(week);
        auto byDay = s.f.model.trackedSecondsByDay(week);
        QCOMPARE(byDay.value(local(9, 0)), 2 * 3600.0);
        QCOMPARE(byDay.value(local(10, 0)), 8 * 3600.0);

        s.clock.set(local(10, 18));
        s.f.model.setNow(local(10, 18));
        QVERIFY(s.f.model.stopEntry(s.timer));
        s.f.model.caches().fetchWeekData(week);
        byDay = s.f.model.trackedSecondsByDay(week);
        QCOMPARE(byDay.value(local(9, 0)), 2 * 3600.0);
        QCOMPARE(byDay.value(local(10, 0)), 18 * 3600.0);
    }

    // Made at 07:00 in New York (13:00 here), left in its profile at 18:27 there (00:27 here) by a
    // switch: back in Berlin, the midnight after the day it was made lies before the user left.
    void theOvernightQuestionStartsNoEarlierThanTheUserLeftTheProfile()
    {
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int day, int hour, int minute = 0) {
            return QDateTime(QDate(2026, 11, day), QTime(hour, minute), Qt::LocalTime).toUTC();
        };
        FixedClock clock(at(2, 13));
        AppModelFixture f;
        const auto timer = f.running(at(2, 6, 50));
        QCOMPARE(overnightAwayStart(*timer, at(3, 8, 23)), std::optional(at(3, 0)));
        QCOMPARE(overnightAwayStart(*timer, at(3, 8, 23), at(3, 0, 27)), std::optional(at(3, 0, 27)));
        // Left earlier than that midnight: the midnight stands.
        QCOMPARE(overnightAwayStart(*timer, at(3, 8, 23), at(2, 18)), std::optional(at(3, 0)));
        // Noted later today (the clock was set back since): the user was there until now.
        QCOMPARE(overnightAwayStart(*timer, at(3, 8, 23), at(3, 9)), std::nullopt);
        // Noted on a later day, it tells nothing about this night: the midnight stands.
        QCOMPARE(overnightAwayStart(*timer, at(3, 8, 23), at(4, 9)), std::optional(at(3, 0)));
        // Left this very moment (a switch away and back, no time between): no time away to ask about.
        QCOMPARE(overnightAwayStart(*timer, at(3, 8, 23), at(3, 8, 23)), std::nullopt);
    }

    void answersAfterTheEntryStoppedOnlyClose()
    {
        IdleScene s;
        s.f.model.presentIdleEvent(local(10, 11, 30), local(10, 12, 10), IdleEvent::Reason::idle);
        const IdleEvent event = *s.f.model.pending().idle;
        QVERIFY(s.f.model.stopEntry(s.timer));
        const auto stoppedAt = s.timer->durationSeconds();
        QVERIFY(s.f.model.resolveIdleAsBreak(event));
        QCOMPARE(s.timer->durationSeconds(), stoppedAt);
        QVERIFY(s.breaks().empty());
        QVERIFY(!s.f.model.pending().idle);
    }

    // The timer a question is about stopped by another path while the question is open: the question
    // closes with its saved copy, the stop's end stands, and the answer shown before changes nothing.
    void aQuestionClosesWhenItsTimerStopsElsewhere_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *path : {"stop (the tray, /stop, the editor's Stop)", "a new timer started",
                                 "an end saved in the editor", "deleted", "a sync pull ends it",
                                 "a sync pull deletes it"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }

    void aQuestionClosesWhenItsTimerStopsElsewhere()
    {
        QFETCH(QString, path);
        IdleScene s;
        const auto project = s.f.project(QStringLiteral("Acme"));
        s.timer->setProject(project);
        s.f.commit();
        s.f.model.checkOvernightTimer();
        s.f.model.presentIdleEvent(local(10, 11, 30), local(10, 12, 10), IdleEvent::Reason::idle);
        QVERIFY(s.f.model.pending().idle);
        const IdleEvent shown = *s.f.model.pending().idle;
        const QUuid profile = s.f.model.activeProfileID();
        QVERIFY(ProfileLastSeen::unanswered(profile, s.timer->id()));

        const QDateTime stoppedAt = local(10, 12, 15);
        s.clock.set(stoppedAt);
        const bool deleted = path.contains(QLatin1String("delete"));
        if (path.startsWith(QLatin1String("stop"))) {
            QVERIFY(s.f.model.stopEntry(s.timer));
        } else if (path == QLatin1String("a new timer started")) {
            QVERIFY(s.f.model.startTimer(project, nullptr, std::nullopt));
        } else if (path == QLatin1String("an end saved in the editor")) {
            QVERIFY(s.f.model.updateEntry(s.timer, project, nullptr, std::nullopt, local(10, 0), local(10, 9),
                                          stoppedAt, false));
        } else if (path == QLatin1String("deleted")) {
            QVERIFY(s.f.model.deleteEntry(s.timer));
        } else {
            // As a provider writes what it pulled, then has the model read the store again.
            if (deleted)
                s.f.context().deleteRecord(s.timer);
            else
                s.timer->stop(stoppedAt);
            s.f.commit();
            s.f.model.reloadFromStore();
        }

        QVERIFY(!s.f.model.pending().idle);
        QVERIFY(!ProfileLastSeen::unanswered(profile, s.timer->id()));
        if (deleted)
            QVERIFY(s.timer->isDeleted());
        else
            QCOMPARE(s.timer->endedAt(), std::optional(stoppedAt));
        for (const auto answer : {IdleQuestion::Answer::discard, IdleQuestion::Answer::asBreak}) {
            QVERIFY(IdleQuestion::answer(s.f.model, shown, answer));
            QVERIFY(deleted || s.timer->endedAt() == std::optional(stoppedAt));
        }
        QVERIFY(s.breaks().empty());
    }

    // The data replaced under a question (a restore) has it asked again: the dialog still showing the
    // question before is answered into nothing, and the question asked now stays.
    void answersToAQuestionNoLongerAskedChangeNothing_data()
    {
        QTest::addColumn<IdleQuestion::Answer>("answer");
        QTest::newRow("keep, or the dialog closed") << IdleQuestion::Answer::keep;
        QTest::newRow("break") << IdleQuestion::Answer::asBreak;
        QTest::newRow("discard") << IdleQuestion::Answer::discard;
    }

    void answersToAQuestionNoLongerAskedChangeNothing()
    {
        QFETCH(IdleQuestion::Answer, answer);
        IdleScene s;
        s.f.model.checkOvernightTimer();
        s.f.model.presentIdleEvent(local(10, 11, 30), local(10, 12, 10), IdleEvent::Reason::idle);
        const IdleEvent shownBefore = *s.f.model.pending().idle;
        s.f.model.askAgainAboutTimeAway();
        QVERIFY(s.f.model.pending().idle);
        const IdleEvent askedNow = *s.f.model.pending().idle;
        QVERIFY(askedNow.id != shownBefore.id);
        QCOMPARE(askedNow.idleStart, local(10, 11, 30));

        QVERIFY(IdleQuestion::answer(s.f.model, shownBefore, answer));
        QCOMPARE(s.f.model.pending().idle, std::optional(askedNow));
        QVERIFY(s.timer->isRunning());
        QVERIFY(s.breaks().empty());
    }

    void protectedEntryCanOnlyBeKept()
    {
        IdleScene s;
        s.f.provider().notEditable = {*SyncRecordReference::of(*s.timer)};
        s.f.model.presentIdleEvent(local(10, 11, 30), local(10, 12, 10), IdleEvent::Reason::idle);
        const IdleEvent event = *s.f.model.pending().idle;

        QCOMPARE(s.f.model.resolveIdleAsBreak(event).reasonKey(), QStringLiteral("entry.refusal.locked"));
        QCOMPARE(s.f.model.discardIdleTime(event).reasonKey(), QStringLiteral("entry.refusal.locked"));
        QVERIFY(s.timer->isRunning());
        QVERIFY(s.breaks().empty());
        // The question stays for the answer that is still possible.
        QVERIFY(s.f.model.pending().idle);
    }

    // The timer runs since 09:00 and the user answers while the disk is full: away from 11:30 (the
    // timer is stopped there, or a break goes in) or from 09:00 (the timer goes). Nothing of the answer
    // is stored, the question stays asked as it was with the error beside it, and answered again once
    // the disk has room it ends the timer where the user said.
    void failedSaveLeavesTheQuestionAsked_data()
    {
        QTest::addColumn<bool>("asBreak");
        QTest::addColumn<int>("awayFromHour");
        QTest::addColumn<int>("awayFromMinute");
        QTest::newRow("discarded") << false << 11 << 30;
        QTest::newRow("a break") << true << 11 << 30;
        QTest::newRow("discarded from the start") << false << 9 << 0;
    }

    void failedSaveLeavesTheQuestionAsked()
    {
        QFETCH(bool, asBreak);
        QFETCH(int, awayFromHour);
        QFETCH(int, awayFromMinute);
        IdleScene s;
        s.f.model.checkOvernightTimer();
        const QDateTime awayFrom = local(10, awayFromHour, awayFromMinute);
        s.f.model.presentIdleEvent(awayFrom, local(10, 12, 10), IdleEvent::Reason::idle);
        const auto asked = s.f.model.pending().idle;
        QVERIFY(asked);
        QVERIFY(answerAsSaveFails(s.f.model, asBreak));
        QVERIFY(s.f.model.pending().errorMessage);
        QVERIFY2(s.f.model.pending().idle == asked, "the question the save failed for is no longer asked");
        QVERIFY(s.timer->isRunning());
        QCOMPARE(s.timer->startedAt(), std::optional(local(10, 9)));
        QVERIFY(s.f.model.caches().runningEntry() == s.timer);
        QVERIFY(s.breaks().empty());

        QVERIFY(asBreak ? s.f.model.resolveIdleAsBreak(*asked) : s.f.model.discardIdleTime(*asked));
        QVERIFY(!s.f.model.pending().idle);
        QVERIFY(!s.f.model.caches().runningEntry());
        QCOMPARE(keptSeconds(s.f), local(10, 9).secsTo(awayFrom));
        QCOMPARE(s.breaks().size(), std::size_t(asBreak ? 1 : 0));
    }

    // Away from 11:30 to 12:10 with the timer running since 09:00, the user answers and the save fails
    // (a full disk): the question closes with the error, the timer still holds the time away, and the
    // next launch asks about it again instead of keeping it as work.
    void anAnswerWhoseSaveFailedIsAskedAgain_data()
    {
        QTest::addColumn<bool>("asBreak");
        QTest::newRow("discarded") << false;
        QTest::newRow("a break") << true;
    }

    void anAnswerWhoseSaveFailedIsAskedAgain()
    {
        QFETCH(bool, asBreak);
        IdleScene s;
        s.f.model.checkOvernightTimer();
        s.f.model.presentIdleEvent(local(10, 11, 30), local(10, 12, 10), IdleEvent::Reason::idle);
        const auto asked = s.f.model.pending().idle;
        QVERIFY(asked);
        s.f.model.commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };
        QVERIFY((asBreak ? s.f.model.resolveIdleAsBreak(*asked) : s.f.model.discardIdleTime(*asked)).isReported());
        s.f.model.commitPersistOverride = {};
        QVERIFY(s.timer->isRunning());
        QCOMPARE(s.timer->startedAt(), std::optional(local(10, 9)));

        s.f.model.noteLeavingProfile();
        s.clock.set(local(10, 12, 30));
        s.f.model.checkOvernightTimer();
        const auto question = s.f.model.pending().idle;
        QVERIFY2(question, "the 40 minutes answered as away stay stored as work, never asked again");
        QCOMPARE(question->idleStart, local(10, 11, 30));
    }

    // Away from 11:30 to 12:10 with the timer running since 09:00, the user answers and the save fails;
    // the question still shows beside the error, and they choose Keep, work on with the timer until
    // 18:00, leave it running and quit. At the next morning's launch, whatever they answer, the
    // afternoon they were seen working stays stored: only time after 18:00, where the application last
    // saw them at work, may go.
    void anAnswerWhoseSaveFailedKeepsTheWorkSeenAfterIt_data()
    {
        discardedOrABreak();
    }

    void anAnswerWhoseSaveFailedKeepsTheWorkSeenAfterIt()
    {
        QFETCH(bool, asBreak);
        IdleScene s;
        s.f.model.checkOvernightTimer();
        s.f.model.presentIdleEvent(local(10, 11, 30), local(10, 12, 10), IdleEvent::Reason::idle);
        QVERIFY(answerAsSaveFails(s.f.model, asBreak));
        const auto stillAsked = s.f.model.pending().idle;
        QVERIFY2(stillAsked, "the question closed with the error: nothing shows the time away kept aside");
        QVERIFY(s.f.model.keepIdleTime(*stillAsked));
        for (int hour = 13; hour <= 18; ++hour) {
            s.clock.set(local(10, hour));
            s.f.model.noteUserAtWork(AppClock::now());
        }
        s.f.model.noteLeavingProfile();

        s.clock.set(local(11, 8));
        s.f.model.askAgainAboutTimeAway();
        for (int answers = 0; answers < 3; ++answers) {
            const auto question = s.f.model.pending().idle;
            if (!question)
                break;
            qInfo("asked from %s", qPrintable(question->idleStart.toLocalTime().toString(Qt::ISODate)));
            QVERIFY(asBreak ? s.f.model.resolveIdleAsBreak(*question) : s.f.model.discardIdleTime(*question));
        }
        const qint64 afternoon = local(10, 12, 10).secsTo(local(10, 18));
        QVERIFY2(keptSeconds(s.f) >= local(10, 9).secsTo(local(10, 11, 30)) + afternoon,
                 qPrintable(QStringLiteral("%1 s kept: the afternoon worked until 18:00 is gone")
                                .arg(keptSeconds(s.f))));
    }

    // Away from 22:00 to 23:50 with the timer running since 09:00, the user answers and the save fails;
    // while they read the error midnight passes (the question still showing holds the timer's
    // carry-over back), and they quit at 00:05. The next morning's launch asks about the time away from
    // 22:00, as the user was shown it, not from the midnight: the two hours before it are not kept as
    // work unasked.
    void anAnswerWhoseSaveFailedIsAskedAgainAfterMidnight_data()
    {
        discardedOrABreak();
    }

    void anAnswerWhoseSaveFailedIsAskedAgainAfterMidnight()
    {
        QFETCH(bool, asBreak);
        IdleScene s;
        s.clock.set(local(10, 22));
        s.f.model.checkOvernightTimer();
        s.f.model.noteUserAtWork(AppClock::now());
        s.clock.set(local(10, 23, 50));
        s.f.model.presentIdleEvent(local(10, 22), local(10, 23, 50), IdleEvent::Reason::idle);
        QVERIFY(answerAsSaveFails(s.f.model, asBreak));
        ClockController midnights(s.f.model);
        s.clock.set(local(11, 0).addSecs(1));
        midnights.handleDayChange(local(11, 0), std::nullopt, 1.0);
        QVERIFY(s.f.model.pending().idle);
        s.clock.set(local(11, 0, 5));
        s.f.model.noteLeavingProfile();

        s.clock.set(local(11, 8));
        s.f.model.askAgainAboutTimeAway();
        const auto question = s.f.model.pending().idle;
        QVERIFY(question);
        QVERIFY2(question->idleStart == local(10, 22),
                 qPrintable(QStringLiteral("asked from %1: the time away answered before midnight stays as work")
                                .arg(question->idleStart.toLocalTime().toString(Qt::ISODate))));
    }

    // Away from 11:30 to 12:10 with the timer running since 09:00, the user answers and the save fails;
    // they walk away at once and come back at 13:10. The question then asks from 11:30, where the
    // time away they were shown began, and the answer keeps only the morning until then.
    void anAnswerWhoseSaveFailedIsPartOfTheNextQuestion_data()
    {
        discardedOrABreak();
    }

    void anAnswerWhoseSaveFailedIsPartOfTheNextQuestion()
    {
        QFETCH(bool, asBreak);
        IdleScene s;
        s.f.model.checkOvernightTimer();
        s.f.model.presentIdleEvent(local(10, 11, 30), local(10, 12, 10), IdleEvent::Reason::idle);
        QVERIFY(answerAsSaveFails(s.f.model, asBreak));

        s.clock.set(local(10, 13, 10));
        s.f.model.presentIdleEvent(local(10, 12, 10), local(10, 13, 10), IdleEvent::Reason::idle);
        const auto question = s.f.model.pending().idle;
        QVERIFY(question);
        QVERIFY(asBreak ? s.f.model.resolveIdleAsBreak(*question) : s.f.model.discardIdleTime(*question));
        QVERIFY2(keptSeconds(s.f) == local(10, 9).secsTo(local(10, 11, 30)),
                 qPrintable(QStringLiteral("asked from %1, %2 s kept: the 40 minutes answered as away stay as work")
                                .arg(question->idleStart.toLocalTime().toString(Qt::ISODate))
                                .arg(keptSeconds(s.f))));
    }

    // Timer A (Monday 9 March 2026 at 21:00, Berlin) runs here and the clock carries it over midnight;
    // the user works on with it Tuesday morning. At 10:00 a sync pull brings timer B from another device,
    // the one shown since; the user goes on working until 17:55, when the other device stops B and a
    // pull brings that. A is shown again: the user was at work with it all day, nothing is away.
    void aTimerShownAgainAfterAPullStopsTheOtherAsksNoTimeTheUserWorked()
    {
        WorkScene s(9, 21);
        const auto first = s.f.running(local(9, 21));
        first->setProject(s.acme);
        first->setTask(s.design);
        s.f.commit();
        s.f.model.caches().reloadProjects();
        s.f.model.caches().loadRunning();
        s.f.model.checkOvernightTimer();
        s.clock.set(local(10, 0));
        const auto timerA = continueOnDay(s.f.context(), *first, local(10, 0));
        s.f.commit();
        s.f.model.runningEntryDidChange();
        QCOMPARE(s.f.model.caches().runningEntry(), timerA);
        for (const int hour : {8, 9}) {
            s.clock.set(local(10, hour, 30));
            s.f.model.noteUserAtWork(local(10, hour, 30));
        }

        s.clock.set(local(10, 10));
        const auto timerB = s.f.running(local(10, 10));
        s.f.commit();
        s.f.model.reloadFromStore();
        QCOMPARE(s.f.model.caches().runningEntry(), timerB);
        QVERIFY(!s.f.model.pending().idle);
        for (const int hour : {11, 13, 15, 17}) {
            s.clock.set(local(10, hour, 55));
            s.f.model.noteUserAtWork(local(10, hour, 55));
        }

        s.clock.set(local(10, 18));
        timerB->stop(local(10, 17, 58));
        s.f.commit();
        s.f.model.reloadFromStore();
        QCOMPARE(s.f.model.caches().runningEntry(), timerA);
        const auto asked = s.f.model.pending().idle;
        QVERIFY2(!asked,
                 qPrintable(QStringLiteral("asked about time away from %1 to %2, the user at work until 17:55")
                                .arg(asked ? asked->idleStart.toLocalTime().toString(Qt::ISODate) : QString(),
                                     asked ? asked->idleEnd.toLocalTime().toString(Qt::ISODate) : QString())));
    }

    // Timer A (Monday 9 March 2026 at 21:00, Berlin) was asked about time away from 23:30 and the
    // question left unanswered by a quit; a pull brought timer B (Tuesday 00:05), shown since. The user works all day beside A; once B stops, A's question is asked again
    // whole: until it is answered, the moment A was last seen with stays as it was.
    void aTimerWhoseQuestionWaitsKeepsItsMomentWhileTheUserWorksBesideIt()
    {
        WorkScene s(10, 8);
        const auto timerA = s.f.running(local(9, 21));
        const auto timerB = s.f.running(local(10, 0, 5));
        s.f.commit();
        s.f.model.caches().reloadProjects();
        const QUuid profile = s.f.model.activeProfileID();
        ProfileLastSeen::noteUnanswered(
            profile, {timerA->id(), local(9, 23, 30), QStringLiteral("overnight"), std::optional(local(10, 8))});
        const auto seenBefore = ProfileLastSeen::readFor(profile, timerA->id());
        s.f.model.caches().loadRunning();
        s.f.model.checkOvernightTimer();
        QCOMPARE(s.f.model.caches().runningEntry(), timerB);
        QVERIFY(!s.f.model.pending().idle);
        for (const int hour : {9, 12, 17}) {
            s.clock.set(local(10, hour, 55));
            s.f.model.noteUserAtWork(local(10, hour, 55));
        }
        QCOMPARE(ProfileLastSeen::readFor(profile, timerA->id()), seenBefore);

        s.clock.set(local(10, 18));
        timerB->stop(local(10, 17, 58));
        s.f.commit();
        s.f.model.reloadFromStore();
        const auto asked = s.f.model.pending().idle;
        QVERIFY(asked && asked->entry == timerA);
        QCOMPARE(asked->idleStart.toLocalTime(), local(9, 23, 30).toLocalTime());
    }

    // Timer A (Monday 9 March 2026 at 21:00, Berlin) was last seen with the user at 21:30, who then
    // went home; a pull brought timer B (Tuesday 00:05), shown at the launch, so nothing asked about
    // A's night. The user works all day on B; once B stops, A's night away is asked about: seeing the
    // user at work beside A on Tuesday does not make the night before it work, nor is the Tuesday the
    // user worked away. A quit while B runs, or a switch away and back with A's question up, keeps it;
    // a night away after the quit is a spell of its own, asked next, from where the user was last seen.
    void aNightNotYetAskedAboutIsAskedOnceItsTimerShowsAgain_data()
    {
        QTest::addColumn<QString>("leaving");
        // Where the time away asked about ends: a night since the user was last seen with A is in it.
        // (day of March and time in Berlin, read once the test sets the zone).
        QTest::addColumn<int>("untilDay");
        QTest::addColumn<QTime>("untilTime");
        QTest::newRow("B stops in the session") << "" << 10 << QTime(9, 55);
        QTest::newRow("a quit at 13:00 while B runs") << "quit" << 10 << QTime(9, 55);
        QTest::newRow("a switch away and back with A's question up") << "switch" << 10 << QTime(9, 55);
        QTest::newRow("a quit with A's question up, launched Wednesday 08:00") << "night" << 10 << QTime(9, 55);
        // At work with B up to 00:10 on Wednesday, where B stops: no night away came since.
        QTest::newRow("B stops at work past midnight") << "late" << 10 << QTime(9, 55);
    }

    void aNightNotYetAskedAboutIsAskedOnceItsTimerShowsAgain()
    {
        QFETCH(QString, leaving);
        QFETCH(int, untilDay);
        QFETCH(QTime, untilTime);
        WorkScene s(10, 8);
        const auto timerA = s.f.running(local(9, 21));
        const auto timerB = s.f.running(local(10, 0, 5));
        s.f.commit();
        s.f.model.caches().reloadProjects();
        const QUuid profile = s.f.model.activeProfileID();
        ProfileLastSeen::note(profile, local(9, 21, 30), timerA->id(), false, {});
        s.f.model.caches().loadRunning();
        s.f.model.checkOvernightTimer();
        QCOMPARE(s.f.model.caches().runningEntry(), timerB);
        QVERIFY(!s.f.model.pending().idle);
        const auto relaunch = [&](const QDateTime &at) {
            s.f.model.noteLeavingProfile();
            s.clock.set(at);
            s.f.model.askAgainAboutTimeAway();
        };
        for (const int hour : {9, 12, 16}) {
            s.clock.set(local(10, hour, 55));
            s.f.model.noteUserAtWork(local(10, hour, 55));
            if (hour == 12 && leaving == QLatin1String("quit")) {
                relaunch(local(10, 13));
                QVERIFY(!s.f.model.pending().idle);
            }
        }

        if (leaving == QLatin1String("late")) {
            for (const QDateTime &moment : {local(10, 20), local(10, 23, 55), local(11, 0, 10)}) {
                s.clock.set(moment);
                s.f.model.noteUserAtWork(moment);
            }
            timerB->stop(local(11, 0, 10));
        } else {
            s.clock.set(local(10, 18));
            timerB->stop(local(10, 17, 58));
        }
        s.f.commit();
        s.f.model.reloadFromStore();
        QCOMPARE(s.f.model.caches().runningEntry(), timerA);
        if (leaving == QLatin1String("switch") || leaving == QLatin1String("night")) {
            QVERIFY(s.f.model.pending().idle);
            relaunch(leaving == QLatin1String("night") ? local(11, 8) : local(10, 18, 5));
        }
        const auto asked = s.f.model.pending().idle;
        QVERIFY2(asked && asked->entry == timerA,
                 qPrintable(QStringLiteral("A's night is kept as work unasked; A last seen at %1")
                                .arg(ProfileLastSeen::readFor(profile, timerA->id())
                                         .value_or(QDateTime())
                                         .toLocalTime()
                                         .toString(Qt::ISODate))));
        QCOMPARE(asked->idleStart.toLocalTime(), local(10, 0).toLocalTime());
        QCOMPARE(asked->idleEnd.toLocalTime(), local(untilDay, untilTime.hour(), untilTime.minute()).toLocalTime());
        if (leaving != QLatin1String("night"))
            return;
        QVERIFY(s.f.model.keepIdleTime(*asked));
        const auto night = s.f.model.pending().idle;
        QVERIFY2(night && night->entry == timerA, "the night after the quit is kept as work unasked");
        QCOMPARE(night->idleStart.toLocalTime(), local(10, 16, 55).toLocalTime());
        QCOMPARE(night->idleEnd.toLocalTime(), local(11, 8).toLocalTime());
    }

    // Timer A (Monday 9 March 2026 at 21:00, Berlin, asked about its night and kept; or one started on
    // Tuesday at 08:00) runs here; a pull brought timer B, shown since. The user works beside it, then
    // is away from 11:00 to 12:30 as the idle monitor watches; once B stops, A is asked about that
    // spell, not about the day around it.
    void aSpellAwayBesideAnotherTimerIsAskedOnceItsTimerShows_data()
    {
        // When A started (day of March and hour in Berlin, read once the test sets the zone).
        QTest::addColumn<int>("startDay");
        QTest::addColumn<int>("startHour");
        QTest::newRow("A from Monday 21:00") << 9 << 21;
        QTest::newRow("A from Tuesday 08:00, before B") << 10 << 8;
    }

    void aSpellAwayBesideAnotherTimerIsAskedOnceItsTimerShows()
    {
        QFETCH(int, startDay);
        QFETCH(int, startHour);
        WorkScene s(10, 10);
        const auto timerA = s.f.running(local(startDay, startHour));
        const auto timerB = s.f.running(local(10, 9));
        s.f.commit();
        s.f.model.caches().reloadProjects();
        const QUuid profile = s.f.model.activeProfileID();
        ProfileLastSeen::note(profile, local(10, 9, 50), timerA->id(), true, {});
        s.f.model.caches().loadRunning();
        s.f.model.checkOvernightTimer();
        QCOMPARE(s.f.model.caches().runningEntry(), timerB);
        QVERIFY(!s.f.model.pending().idle);
        s.f.model.noteUserAtWork(local(10, 10));
        s.clock.set(local(10, 11));
        s.f.model.noteUserAtWork(local(10, 11));
        s.f.services.openIdleStart = local(10, 11);
        s.clock.set(local(10, 12, 30));
        s.f.model.noteUserAtWork(local(10, 12, 30));
        s.f.services.openIdleStart.reset();
        for (const int hour : {13, 16}) {
            s.clock.set(local(10, hour));
            s.f.model.noteUserAtWork(local(10, hour));
        }

        s.clock.set(local(10, 18));
        timerB->stop(local(10, 17, 58));
        s.f.commit();
        s.f.model.reloadFromStore();
        QCOMPARE(s.f.model.caches().runningEntry(), timerA);
        const auto asked = s.f.model.pending().idle;
        QVERIFY2(asked && asked->entry == timerA, "A's spell away is kept as work unasked");
        QCOMPARE(asked->idleStart.toLocalTime(), local(10, 11).toLocalTime());
        QCOMPARE(asked->idleEnd.toLocalTime(), local(10, 12, 30).toLocalTime());
    }

    // Timer A (Tuesday 10 March 2026 at 08:00, Berlin) runs here behind timer B, which a pull brought
    // (09:00). The user is away from 11:00 to 12:30 and works beside A until B stops at 17:58; asked
    // then about A's spell (at once, or again after a quit at 18:00 with it on screen and a launch at
    // 18:30), they let it go: only the spell goes, not the afternoon A ran while they worked.
    void aSpellLetGoBehindAnotherTimerKeepsTheWorkAfterIt_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("quitFirst");
        QTest::newRow("discarded") << "discard" << false;
        QTest::newRow("a break") << "break" << false;
        QTest::newRow("discarded after a quit and a launch") << "discard" << true;
        QTest::newRow("a break after a quit and a launch") << "break" << true;
    }

    void aSpellLetGoBehindAnotherTimerKeepsTheWorkAfterIt()
    {
        QFETCH(QString, answer);
        QFETCH(bool, quitFirst);
        WorkScene s(10, 10);
        const auto [timerA, timerB] = awayBehindAnotherTimer(s, {13, 16, 17});
        QCOMPARE(s.f.model.caches().runningEntry(), timerB);
        s.clock.set(local(10, 18));
        timerB->stop(local(10, 17, 58));
        s.f.commit();
        s.f.model.reloadFromStore();
        if (quitFirst) {
            QVERIFY(s.f.model.pending().idle);
            s.f.model.noteLeavingProfile();
            s.clock.set(local(10, 18, 30));
            s.f.model.askAgainAboutTimeAway();
        }
        const auto asked = s.f.model.pending().idle;
        QVERIFY(asked && asked->entry == timerA);
        QCOMPARE(asked->idleStart.toLocalTime(), local(10, 11).toLocalTime());
        QCOMPARE(asked->idleEnd.toLocalTime(), local(10, 12, 30).toLocalTime());
        QVERIFY(answer == QLatin1String("discard") ? s.f.model.discardIdleTime(*asked)
                                                   : s.f.model.resolveIdleAsBreak(*asked));

        // What A's entries hold of the afternoon the user worked, 12:30 to 17:58.
        const QDateTime from = local(10, 12, 30);
        const QDateTime until = local(10, 17, 58);
        const qint64 kept = keptBesideOf(s.f, timerB->id(), from, until);
        QVERIFY2(kept == from.secsTo(until),
                 qPrintable(QStringLiteral("A keeps %1 min of the %2 min the user worked beside it after the spell")
                                .arg(kept / 60)
                                .arg(from.secsTo(until) / 60)));
    }

    // Timer A (Tuesday 10 March 2026 at 08:00, Berlin) is asked at 12:00 about two idle hours from
    // 10:00; with the question up a pull brings timer B (12:05), shown since. The user is away from
    // 13:00 to 14:00, works until 18:00 and quits with A's question still up; launched at 18:30 they
    // keep B's spell as work, and once B stops at 19:00 A is asked again: about the two hours it was
    // asked about, the work after them not let go with them.
    void aQuestionOnScreenBehindAPulledTimerIsAskedAgainAsItWas()
    {
        WorkScene s(10, 10);
        const auto timerA = s.f.running(local(10, 8));
        s.f.commit();
        s.f.model.caches().loadRunning();
        s.f.model.checkOvernightTimer();
        s.f.model.noteUserAtWork(local(10, 10));
        s.clock.set(local(10, 12));
        s.f.model.presentIdleEvent(local(10, 10), local(10, 12), IdleEvent::Reason::idle);
        QVERIFY(s.f.model.pending().idle && s.f.model.pending().idle->entry == timerA);
        s.clock.set(local(10, 12, 10));
        const auto timerB = s.f.running(local(10, 12, 5));
        s.f.commit();
        s.f.model.reloadFromStore();
        s.clock.set(local(10, 13));
        s.f.model.noteUserAtWork(local(10, 13));
        s.f.services.openIdleStart = local(10, 13);
        s.clock.set(local(10, 14));
        s.f.model.noteUserAtWork(local(10, 14));
        s.f.services.openIdleStart.reset();
        s.f.model.presentIdleEvent(local(10, 13), local(10, 14), IdleEvent::Reason::idle);
        s.clock.set(local(10, 18));
        s.f.model.noteUserAtWork(local(10, 18));
        s.f.model.noteLeavingProfile();
        s.clock.set(local(10, 18, 30));
        s.f.model.askAgainAboutTimeAway();
        const auto askedB = s.f.model.pending().idle;
        QVERIFY(askedB && askedB->entry == timerB);
        QVERIFY(s.f.model.keepIdleTime(*askedB));
        s.clock.set(local(10, 19));
        s.f.model.noteUserAtWork(local(10, 19));
        timerB->stop(local(10, 19));
        s.f.commit();
        s.f.model.reloadFromStore();

        const auto askedA = s.f.model.pending().idle;
        QVERIFY(askedA && askedA->entry == timerA);
        QVERIFY2(askedA->idleStart == local(10, 10) && askedA->idleEnd == local(10, 12),
                 qPrintable(QStringLiteral("A is asked about %1 to %2, not the two hours from 10:00 it was asked about")
                                .arg(askedA->idleStart.toLocalTime().toString(QStringLiteral("HH:mm")),
                                     askedA->idleEnd.toLocalTime().toString(QStringLiteral("HH:mm")))));
    }

    // One timer away twice: a spell kept unanswered, then, after the user worked on beside it, a
    // later one. Scenes (Tuesday 10 March 2026, Berlin): "behind", timer A runs behind B (a pull),
    // its spell 11:00-12:30 kept, and B stops an hour after the user is back from the later spell;
    // "behind, quit", the same with a quit at the later spell's start and a launch at its end;
    // "while asked", B's spell 13:00-14:00 kept while A's question is up, and the later spell comes
    // while it still is, answered Keep after the return (or with a quit and a launch instead). Each
    // spell is asked on its own, the kept one first with its own bounds, and each answer touches only
    // its own spell: the work between stays, nothing away stays work unless kept.
    void everySpellAwayIsAskedOnItsOwn_data()
    {
        QTest::addColumn<QString>("scene");
        // The later spell: when the user leaves on the 10th, and for how long.
        QTest::addColumn<int>("awayHour");
        QTest::addColumn<int>("awayMinutes");
        QTest::addColumn<QString>("firstAnswer");
        QTest::addColumn<QString>("secondAnswer");
        const QStringList answers{QStringLiteral("keep"), QStringLiteral("discard"), QStringLiteral("break")};
        const struct {
            const char *scene;
            int awayHour;
            int awayMinutes;
        } spells[]{{"behind", 14, 120},          {"behind", 14, 25},
                   {"behind", 18, 15 * 60},      {"behind, quit", 18, 15 * 60},
                   {"while asked", 18, 60},      {"while asked", 18, 25},
                   {"while asked", 18, 15 * 60}, {"while asked, quit", 18, 15 * 60}};
        for (const auto &spell : spells) {
            for (const QString &first : answers) {
                for (const QString &second : answers) {
                    QTest::addRow("%s, %d:00 for %d min, %s then %s", spell.scene, spell.awayHour, spell.awayMinutes,
                                  qPrintable(first), qPrintable(second))
                        << QString::fromLatin1(spell.scene) << spell.awayHour << spell.awayMinutes << first << second;
                }
            }
        }
    }

    void everySpellAwayIsAskedOnItsOwn()
    {
        QFETCH(QString, scene);
        QFETCH(int, awayHour);
        QFETCH(int, awayMinutes);
        QFETCH(QString, firstAnswer);
        QFETCH(QString, secondAnswer);
        WorkScene s(10, 10);
        const bool quit = scene.endsWith(QLatin1String("quit"));
        const QDateTime awayFrom = local(10, awayHour);
        const QDateTime back = awayFrom.addSecs(awayMinutes * 60);
        std::shared_ptr<StoredEntry> timer;
        std::shared_ptr<StoredEntry> other;
        QDateTime keptFrom;
        QDateTime keptUntil;
        if (scene.startsWith(QLatin1String("behind"))) {
            std::tie(timer, other) = awayBehindAnotherTimer(s, {13});
            keptFrom = local(10, 11);
            keptUntil = local(10, 12, 30);
        } else {
            std::tie(other, timer) = questionOnATimerAPullThenHides(s);
            s.clock.set(local(10, 13));
            s.f.model.noteUserAtWork(local(10, 13));
            s.f.services.openIdleStart = local(10, 13);
            s.clock.set(local(10, 14));
            s.f.model.noteUserAtWork(local(10, 14));
            s.f.services.openIdleStart.reset();
            s.f.model.presentIdleEvent(local(10, 13), local(10, 14), IdleEvent::Reason::idle);
            QVERIFY(s.f.model.pending().idle && s.f.model.pending().idle->entry == other);
            keptFrom = local(10, 13);
            keptUntil = local(10, 14);
        }
        s.clock.set(awayFrom);
        s.f.model.noteUserAtWork(awayFrom);
        if (quit) {
            s.f.model.noteLeavingProfile();
            s.clock.set(back);
            s.f.model.askAgainAboutTimeAway();
            // The timer shown asks about its own night first, kept as work.
            if (const auto asked = s.f.model.pending().idle; asked && asked->entry != timer)
                QVERIFY(s.f.model.keepIdleTime(*asked));
            s.f.model.noteUserAtWork(back);
        } else {
            s.f.services.openIdleStart = awayFrom;
            s.clock.set(back);
            s.f.model.noteUserAtWork(back);
            s.f.services.openIdleStart.reset();
            s.f.model.presentIdleEvent(awayFrom, back, IdleEvent::Reason::idle);
        }
        const QDateTime later = back.addSecs(60 * 60);
        s.clock.set(later);
        s.f.model.noteUserAtWork(later);
        if (scene.startsWith(QLatin1String("behind"))) {
            other->stop(later);
            s.f.commit();
            s.f.model.reloadFromStore();
        } else if (const auto asked = s.f.model.pending().idle; asked && asked->entry == other) {
            QVERIFY(s.f.model.keepIdleTime(*asked));
        }
        const auto answer = [&](const IdleEvent &asked, const QString &how) {
            if (how == QLatin1String("keep"))
                return bool(s.f.model.keepIdleTime(asked));
            return bool(how == QLatin1String("discard") ? s.f.model.discardIdleTime(asked)
                                                        : s.f.model.resolveIdleAsBreak(asked));
        };
        const auto span = [](const IdleEvent &asked) {
            return QStringLiteral("%1 to %2")
                .arg(asked.idleStart.toLocalTime().toString(QStringLiteral("ddd HH:mm")),
                     asked.idleEnd.toLocalTime().toString(QStringLiteral("ddd HH:mm")));
        };

        const auto first = s.f.model.pending().idle;
        QVERIFY2(first && first->entry && first->entry->id() == timer->id(), "the kept spell is not asked");
        QVERIFY2(first->idleStart == keptFrom && first->idleEnd == keptUntil,
                 qPrintable(QStringLiteral("the kept spell is asked as %1").arg(span(*first))));
        QVERIFY(answer(*first, firstAnswer));
        const auto second = s.f.model.pending().idle;
        QVERIFY2(second && second->entry && !second->entry->isDeleted(),
                 "the later spell is never asked: it stays work");
        // Quit over the night, the time away begins at the midnight, as every night asked at a launch.
        const QDateTime secondFrom = quit ? std::max(awayFrom, local(11, 0)) : awayFrom;
        QVERIFY2(second->idleStart == secondFrom && second->idleEnd >= back && second->idleEnd <= later,
                 qPrintable(QStringLiteral("the later spell is asked as %1").arg(span(*second))));
        const QDateTime secondUntil = second->idleEnd;
        QVERIFY(answer(*second, secondAnswer));
        // Only the other timer's own may follow (once the timer stops, it shows).
        const auto next = s.f.model.pending().idle;
        QVERIFY2(!next || next->entry != second->entry, qPrintable(next ? span(*next) : QString()));

        // What the timer's entries hold of each span, against what the user did and answered.
        const auto expect = [&](const char *what, const QDateTime &from, const QDateTime &until, bool held) {
            const qint64 kept = keptBesideOf(s.f, other->id(), from, until);
            const qint64 wanted = held ? from.secsTo(until) : 0;
            if (kept != wanted)
                QTest::qFail(
                    qPrintable(QStringLiteral("%1, %2 to %3: the timer holds %4 min, the user meant %5")
                                   .arg(QLatin1String(what), from.toLocalTime().toString(QStringLiteral("ddd HH:mm")),
                                        until.toLocalTime().toString(QStringLiteral("ddd HH:mm")))
                                   .arg(kept / 60)
                                   .arg(wanted / 60)),
                    __FILE__, __LINE__);
            return kept == wanted;
        };
        QVERIFY(expect("the kept spell", keptFrom, keptUntil, firstAnswer == QLatin1String("keep")));
        QVERIFY(expect("the work between", keptUntil, secondFrom, true));
        QVERIFY(expect("the later spell", secondFrom, secondUntil, secondAnswer == QLatin1String("keep")));
        QVERIFY(expect("the work after", secondUntil, later, true));
        // A break covers each spell answered so.
        qint64 broken = 0;
        for (const auto &rest : s.f.context().fetch<StoredBreak>(FetchDescriptor()))
            broken += rest->startedAt().secsTo(rest->endedAt());
        const qint64 breaks = (firstAnswer == QLatin1String("break") ? keptFrom.secsTo(keptUntil) : 0)
                              + (secondAnswer == QLatin1String("break") ? secondFrom.secsTo(secondUntil) : 0);
        QCOMPARE(broken / 60, breaks / 60);
    }

    // Timer A (Tuesday 10 March 2026 at 08:00, Berlin) is asked at 12:00 about two idle hours from
    // 10:00. With the question up, a pull brings timer B (12:05), and the user quits. Launched at 12:30,
    // B shown, they work beside A until B stops at 17:58 and A is asked again: the user came back by
    // 12:30, so the question ends there, and its answer leaves A the afternoon they worked beside it.
    void aQuestionLeftOpenWhileAPullHidItsTimerEndsWhereTheUserCameBack_data()
    {
        discardedOrABreak();
    }

    void aQuestionLeftOpenWhileAPullHidItsTimerEndsWhereTheUserCameBack()
    {
        QFETCH(bool, asBreak);
        WorkScene s(10, 10);
        const auto [timerA, timerB] = questionOnATimerAPullThenHides(s);
        QVERIFY(s.f.model.pending().idle && s.f.model.pending().idle->entry == timerA);
        QCOMPARE(s.f.model.caches().runningEntry(), timerB);
        s.f.model.noteLeavingProfile();
        s.clock.set(local(10, 12, 30));
        s.f.model.askAgainAboutTimeAway();
        for (const int hour : {12, 13, 16, 17}) {
            s.clock.set(local(10, hour, 55));
            s.f.model.noteUserAtWork(local(10, hour, 55));
        }
        s.clock.set(local(10, 18));
        timerB->stop(local(10, 17, 58));
        s.f.commit();
        s.f.model.reloadFromStore();

        const auto asked = s.f.model.pending().idle;
        QVERIFY(asked && asked->entry == timerA);
        QCOMPARE(asked->idleStart.toLocalTime(), local(10, 10).toLocalTime());
        QVERIFY2(asked->idleEnd <= local(10, 12, 30),
                 qPrintable(QStringLiteral("A's question says the user was away until %1, seen at work from 12:30")
                                .arg(asked->idleEnd.toLocalTime().toString(Qt::ISODate))));
        QVERIFY(asBreak ? s.f.model.resolveIdleAsBreak(*asked) : s.f.model.discardIdleTime(*asked));
        const QDateTime from = local(10, 12, 30);
        const QDateTime until = local(10, 17, 58);
        const qint64 kept = keptBesideOf(s.f, timerB->id(), from, until);
        QVERIFY2(kept == from.secsTo(until),
                 qPrintable(QStringLiteral("A keeps %1 min of the %2 min the user worked beside it after the spell")
                                .arg(kept / 60)
                                .arg(from.secsTo(until) / 60)));
    }

    // Timer A (Tuesday 10 March 2026 at 08:00, Berlin) runs here behind timer B, which a pull brought
    // (09:00). Away from 11:00 to 12:30, the user is asked about B and takes it as a break, then about A,
    // asked next, and takes the same spell as a break again: the day holds the one break they took.
    void oneSpellTakenAsABreakForTwoTimersIsOneBreak()
    {
        WorkScene s(10, 10);
        const auto [timerA, timerB] = awayBehindAnotherTimer(s, {});
        QCOMPARE(s.f.model.caches().runningEntry(), timerB);
        s.f.model.presentIdleEvent(local(10, 11), local(10, 12, 30), IdleEvent::Reason::idle);
        const auto askedB = s.f.model.pending().idle;
        QVERIFY(askedB && askedB->entry == timerB);
        QVERIFY(s.f.model.resolveIdleAsBreak(*askedB));
        const auto askedA = s.f.model.pending().idle;
        QVERIFY(askedA && askedA->entry == timerA);
        QVERIFY(s.f.model.resolveIdleAsBreak(*askedA));

        qint64 breakSeconds = 0;
        for (const auto &rest : s.f.context().fetch<StoredBreak>(FetchDescriptor()))
            breakSeconds += rest->isDeleted() ? 0 : rest->startedAt().secsTo(rest->endedAt());
        QVERIFY2(breakSeconds == local(10, 11).secsTo(local(10, 12, 30)),
                 qPrintable(QStringLiteral("the day holds %1 min of breaks for the one spell of 90 min")
                                .arg(breakSeconds / 60)));
    }

    // A timer (Tuesday 10 March 2026 at 08:00, Berlin) is asked about 11:00 to 12:30 with breaks stored
    // already beside the spell (typed, or taken for another timer): Break adds only the part no break
    // covers yet, and the breaks stored before stay as they were.
    void aBreakTakenForTimeAwayAddsOnlyTheTimeNoBreakCovers_data()
    {
        QTest::addColumn<MinuteSpans>("stored"); // minutes after 11:00
        QTest::addColumn<int>("addedMinutes");
        QTest::newRow("none") << MinuteSpans{} << 90;
        QTest::newRow("inside") << MinuteSpans{{30, 60}} << 60;
        QTest::newRow("over its start") << MinuteSpans{{-30, 20}} << 70;
        QTest::newRow("over its end") << MinuteSpans{{80, 120}} << 80;
        QTest::newRow("two, overlapping") << MinuteSpans{{10, 40}, {30, 50}} << 50;
        QTest::newRow("all of it") << MinuteSpans{{-10, 100}} << 0;
        QTest::newRow("touching only") << MinuteSpans{{-20, 0}, {90, 100}} << 90;
    }

    void aBreakTakenForTimeAwayAddsOnlyTheTimeNoBreakCovers()
    {
        QFETCH(MinuteSpans, stored);
        QFETCH(int, addedMinutes);
        WorkScene s(10, 12);
        s.f.running(local(10, 8));
        qint64 storedSeconds = 0;
        for (const auto &[from, until] : stored) {
            s.f.context().insert(StoredBreak::init(QUuid::createUuid(), QStringLiteral("2026-03-10"),
                                                   local(10, 11).addSecs(from * 60), local(10, 11).addSecs(until * 60),
                                                   std::nullopt, BreakKind::regular));
            storedSeconds += (until - from) * 60;
        }
        s.f.commit();
        s.f.model.reloadFromStore();
        s.f.model.checkOvernightTimer();
        s.clock.set(local(10, 12, 30));
        s.f.model.presentIdleEvent(local(10, 11), local(10, 12, 30), IdleEvent::Reason::idle);
        const auto asked = s.f.model.pending().idle;
        QVERIFY(asked);
        QVERIFY(s.f.model.resolveIdleAsBreak(*asked));

        qint64 breakSeconds = 0;
        for (const auto &rest : s.f.context().fetch<StoredBreak>(FetchDescriptor()))
            breakSeconds += rest->startedAt().secsTo(rest->endedAt());
        QCOMPARE((breakSeconds - storedSeconds) / 60, qint64(addedMinutes));
    }

    // Timer A (Tuesday 10 March 2026 at 08:00, Berlin) is asked at 12:00 about two idle hours from
    // 10:00. With the question up, a pull brings timer B (12:05), shown since; the user is away again
    // from 13:00 to 14:00, as the idle monitor watches, and then answers A: B's hour away is asked about,
    // not kept as work unasked.
    void aSpellAwayWhileAnotherTimersQuestionIsUpIsAskedForTheTimerShown_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("A kept") << "keep";
        QTest::newRow("A discarded") << "discard";
    }

    void aSpellAwayWhileAnotherTimersQuestionIsUpIsAskedForTheTimerShown()
    {
        QFETCH(QString, answer);
        WorkScene s(10, 10);
        const auto [timerA, timerB] = questionOnATimerAPullThenHides(s);
        QVERIFY(s.f.model.pending().idle && s.f.model.pending().idle->entry == timerA);
        QCOMPARE(s.f.model.caches().runningEntry(), timerB);
        s.clock.set(local(10, 13));
        s.f.model.noteUserAtWork(local(10, 13));
        s.f.services.openIdleStart = local(10, 13);
        s.clock.set(local(10, 14));
        s.f.model.noteUserAtWork(local(10, 14));
        s.f.services.openIdleStart.reset();
        s.f.model.presentIdleEvent(local(10, 13), local(10, 14), IdleEvent::Reason::idle);
        const auto askedA = s.f.model.pending().idle;
        QVERIFY(askedA && askedA->entry == timerA);
        QVERIFY(answer == QLatin1String("keep") ? s.f.model.keepIdleTime(*askedA) : s.f.model.discardIdleTime(*askedA));

        const auto askedB = s.f.model.pending().idle;
        QVERIFY2(askedB && askedB->entry == timerB, "B keeps the hour the user was away as work, unasked");
        QCOMPARE(askedB->idleStart.toLocalTime(), local(10, 13).toLocalTime());
    }

    // As above, but the user works on from 14:00 with A's question still up and leaves at 14:30
    // without answering it (a quit, or a switch to another profile and back), opening again at 14:40:
    // B's question still says the user came back at 14:00, as it does when A is answered at 14:30.
    void aSpellAwayKeptWhileAnotherTimersQuestionIsUpKeepsItsReturnOverAQuit_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("A answered at 14:30") << false;
        QTest::newRow("quit at 14:30, back at 14:40") << true;
    }

    void aSpellAwayKeptWhileAnotherTimersQuestionIsUpKeepsItsReturnOverAQuit()
    {
        QFETCH(bool, quit);
        WorkScene s(10, 10);
        const auto [timerA, timerB] = questionOnATimerAPullThenHides(s);
        QVERIFY(s.f.model.pending().idle && s.f.model.pending().idle->entry == timerA);
        QCOMPARE(s.f.model.caches().runningEntry(), timerB);
        s.clock.set(local(10, 13));
        s.f.model.noteUserAtWork(local(10, 13));
        s.f.services.openIdleStart = local(10, 13);
        s.clock.set(local(10, 14));
        s.f.model.noteUserAtWork(local(10, 14));
        s.f.services.openIdleStart.reset();
        s.f.model.presentIdleEvent(local(10, 13), local(10, 14), IdleEvent::Reason::idle);
        for (const int minute : {10, 20, 30}) {
            s.clock.set(local(10, 14, minute));
            s.f.model.noteUserAtWork(local(10, 14, minute));
        }
        if (quit) {
            s.f.model.noteLeavingProfile();
            s.clock.set(local(10, 14, 40));
            s.f.model.askAgainAboutTimeAway();
        } else {
            const auto askedA = s.f.model.pending().idle;
            QVERIFY(askedA && askedA->entry == timerA);
            QVERIFY(s.f.model.keepIdleTime(*askedA));
        }

        const auto askedB = s.f.model.pending().idle;
        QVERIFY2(askedB && askedB->entry == timerB, "B keeps the hour the user was away as work, unasked");
        QCOMPARE(askedB->idleStart.toLocalTime(), local(10, 13).toLocalTime());
        QVERIFY2(askedB->idleEnd == local(10, 14),
                 qPrintable(QStringLiteral("B is asked about time away up to %1, past the user's return at 14:00")
                                .arg(askedB->idleEnd.toLocalTime().toString(QStringLiteral("HH:mm")))));
        QVERIFY(askedB->workedAfter);
    }

    // Timer A (Tuesday 10 March 2026 at 08:00, Berlin) runs here behind timer B, which a pull brought
    // (09:00). The user is away from 11:00 to 12:30, then works beside A; at 17:00, before A shows,
    // they stop A or start a new timer: A never ends back where the spell began, dropping the
    // afternoon it ran while they worked, without a question.
    void aTimerStoppedBehindAnotherKeepsTheWorkAfterItsSpellAway_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::newRow("A stopped") << "stop";
        QTest::newRow("a new timer started") << "start";
    }

    void aTimerStoppedBehindAnotherKeepsTheWorkAfterItsSpellAway()
    {
        QFETCH(QString, stop);
        WorkScene s(10, 10);
        const auto [timerA, timerB] = awayBehindAnotherTimer(s, {13, 16});
        QCOMPARE(s.f.model.caches().runningEntry(), timerB);
        s.clock.set(local(10, 17));
        QVERIFY(stop == QLatin1String("stop") ? s.f.model.stopEntry(timerA)
                                              : s.f.model.startTimer(s.acme, s.review, std::nullopt));

        const QDateTime from = local(10, 12, 30);
        const QDateTime until = local(10, 17);
        const auto ended = timerA->endedAt();
        QVERIFY(ended);
        QVERIFY2(*ended >= until, qPrintable(QStringLiteral("A ends at %1, the user at work beside it from %2 to %3")
                                                 .arg(ended->toLocalTime().toString(Qt::ISODate),
                                                      from.toLocalTime().toString(Qt::ISODate),
                                                      until.toLocalTime().toString(Qt::ISODate))));
    }

    // Timer A (Monday 9 March 2026 at 21:00, Berlin) was asked about its night and kept; a pull brought
    // timer B, shown since. The machine sleeps from 12:00 to 15:00 (or the user is idle from 12:00 and
    // the application quits meanwhile); the user answers B's question. A ran through the same time away:
    // once it shows (B stopped later, or ended by the answer), it is asked about that too, not kept as
    // work nobody asked about.
    void aSleepOrQuitBesideAnotherTimerIsAskedOnceItsTimerShows_data()
    {
        QTest::addColumn<QString>("spell");
        QTest::addColumn<QString>("answer");
        QTest::newRow("B's sleep kept, B stopped at 17:58") << "sleep" << "keep";
        QTest::newRow("B's sleep discarded, which ends B") << "sleep" << "discard";
        QTest::newRow("B's sleep a break, B stopped at 17:58") << "sleep" << "break";
        // Idle from 12:00, a quit at 14:00 and a launch at 15:00 ask about B's spell whole.
        QTest::newRow("B's idle spell over a quit kept, B stopped at 17:58") << "quit" << "keep";
        QTest::newRow("B's idle spell over a quit discarded, which ends B") << "quit" << "discard";
    }

    void aSleepOrQuitBesideAnotherTimerIsAskedOnceItsTimerShows()
    {
        QFETCH(QString, spell);
        QFETCH(QString, answer);
        WorkScene s(10, 10);
        const auto timerA = s.f.running(local(9, 21));
        const auto timerB = s.f.running(local(10, 9));
        s.f.commit();
        s.f.model.caches().reloadProjects();
        ProfileLastSeen::note(s.f.model.activeProfileID(), local(10, 9, 50), timerA->id(), true, {});
        s.f.model.caches().loadRunning();
        s.f.model.checkOvernightTimer();
        QCOMPARE(s.f.model.caches().runningEntry(), timerB);
        for (const int hour : {10, 11, 12}) {
            s.clock.set(local(10, hour));
            s.f.model.noteUserAtWork(local(10, hour));
        }
        if (spell == QLatin1String("sleep")) {
            s.clock.set(local(10, 15));
            s.f.model.presentIdleEvent(local(10, 12), local(10, 15), IdleEvent::Reason::sleep);
        } else {
            s.f.services.openIdleStart = local(10, 12);
            s.clock.set(local(10, 14));
            s.f.model.noteLeavingProfile();
            s.f.services.openIdleStart.reset();
            s.clock.set(local(10, 15));
            s.f.model.askAgainAboutTimeAway();
        }
        const auto askedB = s.f.model.pending().idle;
        QVERIFY(askedB && askedB->entry == timerB);
        if (answer == QLatin1String("keep"))
            QVERIFY(s.f.model.keepIdleTime(*askedB));
        else if (answer == QLatin1String("discard"))
            QVERIFY(s.f.model.discardIdleTime(*askedB));
        else
            QVERIFY(s.f.model.resolveIdleAsBreak(*askedB));
        if (answer != QLatin1String("discard")) {
            for (const int hour : {16, 17}) {
                s.clock.set(local(10, hour, 58));
                s.f.model.noteUserAtWork(local(10, hour, 58));
            }
            timerB->stop(local(10, 17, 58));
            s.f.commit();
            s.f.model.reloadFromStore();
        }
        QCOMPARE(s.f.model.caches().runningEntry(), timerA);
        const auto asked = s.f.model.pending().idle;
        QVERIFY2(asked && asked->entry == timerA, "A's time away is kept as work unasked");
        QCOMPARE(asked->idleStart.toLocalTime(), local(10, 12).toLocalTime());
        QCOMPARE(asked->idleEnd.toLocalTime(), local(10, 15).toLocalTime());
    }

    // Timer B (Monday 9 March 2026 at 08:00, Berlin), brought by a pull, ran behind timer A (Monday
    // 09:00) here; the user was last seen with both at 17:00 and launches on Tuesday at 09:00. Asked
    // about A's night (from midnight), the user answers; once B shows, its own night is asked about,
    // not kept as work.
    void aNightBehindTheTimerAskedIsAskedOnceThatTimerIsAnswered_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("A's night discarded, which ends A") << "discard";
        QTest::newRow("A's night a break, which ends A") << "break";
        QTest::newRow("A's night kept, A stopped at 09:30") << "keep";
    }

    void aNightBehindTheTimerAskedIsAskedOnceThatTimerIsAnswered()
    {
        QFETCH(QString, answer);
        WorkScene s(10, 9);
        const auto timerB = s.f.running(local(9, 8));
        const auto timerA = s.f.running(local(9, 9));
        s.f.commit();
        s.f.model.caches().reloadProjects();
        const QUuid profile = s.f.model.activeProfileID();
        ProfileLastSeen::note(profile, local(9, 17), timerB->id(), true, {});
        ProfileLastSeen::note(profile, local(9, 17), timerA->id(), false, {});
        s.f.model.caches().loadRunning();
        s.f.model.checkOvernightTimer();
        QCOMPARE(s.f.model.caches().runningEntry(), timerA);
        const auto askedA = s.f.model.pending().idle;
        QVERIFY(askedA && askedA->entry == timerA);
        QCOMPARE(askedA->idleStart.toLocalTime(), local(10, 0).toLocalTime());
        if (answer == QLatin1String("discard")) {
            QVERIFY(s.f.model.discardIdleTime(*askedA));
        } else if (answer == QLatin1String("break")) {
            QVERIFY(s.f.model.resolveIdleAsBreak(*askedA));
        } else {
            QVERIFY(s.f.model.keepIdleTime(*askedA));
            s.clock.set(local(10, 9, 30));
            s.f.model.noteUserAtWork(local(10, 9, 30));
            QVERIFY(s.f.model.stopEntry(timerA));
        }
        QCOMPARE(s.f.model.caches().runningEntry(), timerB);
        const auto asked = s.f.model.pending().idle;
        QVERIFY2(asked && asked->entry == timerB, "B's night is kept as work unasked");
        QCOMPARE(asked->idleStart.toLocalTime(), local(10, 0).toLocalTime());
        QCOMPARE(asked->idleEnd.toLocalTime(), local(10, 9).toLocalTime());
    }

    // Timer A (Tuesday 10 March 2026 at 08:00, Berlin, or Monday 21:00) runs here behind timer B, which
    // a pull brought (Tuesday 09:00). The user is idle from 17:00 with the application running and
    // comes back on Wednesday at 09:00; once B stops, A is asked about the evening too, as B is.
    void anIdleEveningAndNightBesideAnotherTimerAreAskedOnceItsTimerShows_data()
    {
        QTest::addColumn<int>("startDay");
        QTest::addColumn<int>("startHour");
        QTest::newRow("A from Tuesday 08:00") << 10 << 8;
        QTest::newRow("A from Monday 21:00") << 9 << 21;
    }

    void anIdleEveningAndNightBesideAnotherTimerAreAskedOnceItsTimerShows()
    {
        QFETCH(int, startDay);
        QFETCH(int, startHour);
        WorkScene s(10, 10);
        const auto timerA = s.f.running(local(startDay, startHour));
        const auto timerB = s.f.running(local(10, 9));
        s.f.commit();
        s.f.model.caches().reloadProjects();
        ProfileLastSeen::note(s.f.model.activeProfileID(), local(10, 9, 50), timerA->id(), true, {});
        s.f.model.caches().loadRunning();
        s.f.model.checkOvernightTimer();
        QCOMPARE(s.f.model.caches().runningEntry(), timerB);
        for (const int hour : {10, 13, 17}) {
            s.clock.set(local(10, hour));
            s.f.model.noteUserAtWork(local(10, hour));
        }
        s.f.services.openIdleStart = local(10, 17);
        s.clock.set(local(11, 9));
        s.f.model.noteUserAtWork(local(11, 9));
        s.f.services.openIdleStart.reset();
        s.f.model.presentIdleEvent(local(10, 17), local(11, 9), IdleEvent::Reason::idle);
        const auto askedB = s.f.model.pending().idle;
        QVERIFY(askedB && askedB->entry == timerB);
        QVERIFY(s.f.model.keepIdleTime(*askedB));
        s.clock.set(local(11, 9, 30));
        s.f.model.noteUserAtWork(local(11, 9, 30));
        timerB->stop(local(11, 9, 30));
        s.f.commit();
        s.f.model.reloadFromStore();
        QCOMPARE(s.f.model.caches().runningEntry(), timerA);
        const auto asked = s.f.model.pending().idle;
        QVERIFY2(asked && asked->entry == timerA, "A's time away is kept as work unasked");
        QCOMPARE(asked->idleStart.toLocalTime(), local(10, 17).toLocalTime());
        QCOMPARE(asked->idleEnd.toLocalTime(), local(11, 9).toLocalTime());
    }

    // Timer A (Tuesday 10 March 2026 at 08:00, Berlin) runs behind timer B (a pull): its idle spell
    // 11:00-12:30 is kept, then nine more of 20 minutes each (B's kept as work). A pull stops A; B's
    // next spell is up when the user quits. A's spells stay kept for a restore or a pull that brings
    // A back, asked from the earliest: the earliest is never the one let go, or its time stays work
    // unasked while the later ones are asked.
    void theEarliestSpellsOfAStoppedTimerStayKeptForItsReturn()
    {
        WorkScene s(10, 10);
        const auto [timerA, timerB] = awayBehindAnotherTimer(s, {});
        const QUuid profile = s.f.model.activeProfileID();
        const auto spellOfB = [&](const QDateTime &from, const QDateTime &until) {
            s.clock.set(from);
            s.f.model.noteUserAtWork(from);
            s.f.services.openIdleStart = from;
            s.clock.set(until);
            s.f.model.noteUserAtWork(until);
            s.f.services.openIdleStart.reset();
            s.f.model.presentIdleEvent(from, until, IdleEvent::Reason::idle);
        };
        for (int spell = 0; spell < 9; ++spell) {
            const QDateTime from = local(10, 13).addSecs(spell * 40 * 60);
            spellOfB(from, from.addSecs(20 * 60));
            const auto asked = s.f.model.pending().idle;
            QVERIFY(asked && asked->entry == timerB);
            QVERIFY(s.f.model.keepIdleTime(*asked));
        }
        QCOMPARE(ProfileLastSeen::unansweredFor(profile, timerA->id()).size(), size_t(10));
        s.clock.set(local(10, 19));
        timerA->stop(local(10, 19));
        s.f.commit();
        s.f.model.reloadFromStore();
        spellOfB(local(10, 19, 30), local(10, 20));
        QVERIFY(s.f.model.pending().idle);
        s.f.model.noteLeavingProfile();
        QStringList kept;
        for (const auto &question : ProfileLastSeen::unansweredFor(profile, timerA->id()))
            kept << question.awayFrom.toLocalTime().toString(QStringLiteral("HH:mm"));
        QVERIFY2(!kept.isEmpty() && kept.first() == QLatin1String("11:00"),
                 qPrintable(QStringLiteral("A's spells kept: %1").arg(kept.join(QStringLiteral(", ")))));
    }

    // Timer A (Tuesday 10 March 2026 at 08:00, Berlin) runs here behind timer B, which a pull brought
    // (09:00). The user is away from 11:00 to 12:30 and, after working beside it, from 14:00 to 15:00
    // (B's question about that kept as work); at 17:00, with A's spells kept, they stop A from its row
    // or start a new timer. No spell, kept to be asked and never answered, is stored as work unasked;
    // the work between stays.
    void aTimerStoppedBehindAnotherStoresNoSpellKeptAsWorkUnasked_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::addColumn<bool>("secondSpell");
        QTest::newRow("one spell, A stopped") << "stop" << false;
        QTest::newRow("one spell, a new timer started") << "start" << false;
        QTest::newRow("two spells, A stopped") << "stop" << true;
        QTest::newRow("two spells, a new timer started") << "start" << true;
    }

    void aTimerStoppedBehindAnotherStoresNoSpellKeptAsWorkUnasked()
    {
        QFETCH(QString, stop);
        QFETCH(bool, secondSpell);
        WorkScene s(10, 10);
        const auto [timerA, timerB] = awayBehindAnotherTimer(s, {13});
        QCOMPARE(s.f.model.caches().runningEntry(), timerB);
        if (secondSpell) {
            s.clock.set(local(10, 14));
            s.f.model.noteUserAtWork(local(10, 14));
            s.f.services.openIdleStart = local(10, 14);
            s.clock.set(local(10, 15));
            s.f.model.noteUserAtWork(local(10, 15));
            s.f.services.openIdleStart.reset();
            s.f.model.presentIdleEvent(local(10, 14), local(10, 15), IdleEvent::Reason::idle);
            const auto askedB = s.f.model.pending().idle;
            QVERIFY(askedB && askedB->entry == timerB);
            QVERIFY(s.f.model.keepIdleTime(*askedB));
            QVERIFY(!s.f.model.pending().idle);
        }
        for (const int hour : {15, 16}) {
            s.clock.set(local(10, hour, 30));
            s.f.model.noteUserAtWork(local(10, hour, 30));
        }
        s.clock.set(local(10, 17));
        QVERIFY(stop == QLatin1String("stop") ? s.f.model.stopEntry(timerA)
                                              : s.f.model.startTimer(s.acme, s.review, std::nullopt));
        // Whatever is asked about A now, the user answers Discard: none of it was work.
        QStringList asked;
        for (int turn = 0; turn < 4; ++turn) {
            const auto question = s.f.model.pending().idle;
            if (!question || !question->entry || question->entry->id() != timerA->id())
                break;
            asked << QStringLiteral("%1-%2").arg(question->idleStart.toLocalTime().toString(QStringLiteral("HH:mm")),
                                                 question->idleEnd.toLocalTime().toString(QStringLiteral("HH:mm")));
            QVERIFY(s.f.model.discardIdleTime(*question));
        }
        const auto held = [&](const QDateTime &from, const QDateTime &until) {
            return keptBesideOf(s.f, timerB->id(), from, until) / 60;
        };
        const QString what = QStringLiteral("asked: [%1]; A holds %2 min of 11:00-12:30, %3 min of 14:00-15:00")
                                 .arg(asked.join(QStringLiteral(", ")))
                                 .arg(held(local(10, 11), local(10, 12, 30)))
                                 .arg(held(local(10, 14), local(10, 15)));
        QVERIFY2(held(local(10, 11), local(10, 12, 30)) == 0, qPrintable(what));
        if (secondSpell)
            QVERIFY2(held(local(10, 14), local(10, 15)) == 0, qPrintable(what));
        QVERIFY2(held(local(10, 12, 30), local(10, 14)) == 90, qPrintable(what));
    }

    // Timer A (08:00) runs behind timer B, the user away from 11:00 to 12:30 and at work again; A is
    // ended at 17:00 (stopped from its row, that end typed in its editor, or brought stopped by a sync
    // pull) and asked about that spell (again after a relaunch before the answer). Discard and Break
    // take it out of A and keep the work on either side, Break recording it as a break; Keep leaves
    // A whole.
    void eachAnswerOnATimerStoppedBehindAnotherWorksOnTheStoppedEntry_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("relaunched");
        QTest::addColumn<QStringList>("work");
        QTest::addColumn<QStringList>("breaks");
        QTest::addColumn<QString>("endedBy");
        const QStringList split{QStringLiteral("08:00-11:00"), QStringLiteral("12:30-17:00")};
        const QStringList whole{QStringLiteral("08:00-17:00")};
        const QStringList spell{QStringLiteral("11:00-12:30")};
        QTest::newRow("keep") << "keep" << false << whole << QStringList() << "row";
        QTest::newRow("discard") << "discard" << false << split << QStringList() << "row";
        QTest::newRow("break") << "break" << false << split << spell << "row";
        QTest::newRow("discard after a relaunch") << "discard" << true << split << QStringList() << "row";
        QTest::newRow("break after a relaunch") << "break" << true << split << spell << "row";
        QTest::newRow("discard, the end typed in the editor")
            << "discard" << false << split << QStringList() << "editor";
        QTest::newRow("break, the end typed in the editor") << "break" << false << split << spell << "editor";
        QTest::newRow("discard, stopped by a sync pull") << "discard" << false << split << QStringList() << "pull";
        QTest::newRow("break, stopped by a sync pull, relaunched") << "break" << true << split << spell << "pull";
    }

    void eachAnswerOnATimerStoppedBehindAnotherWorksOnTheStoppedEntry()
    {
        QFETCH(QString, answer);
        QFETCH(bool, relaunched);
        QFETCH(QStringList, work);
        QFETCH(QStringList, breaks);
        QFETCH(QString, endedBy);
        WorkScene s(10, 10);
        const auto [timerA, timerB] = awayBehindAnotherTimer(s, {13, 15});
        s.clock.set(local(10, 17));
        if (endedBy == QLatin1String("editor")) {
            timerA->setProject(s.acme);
            timerA->setTask(s.design);
            s.f.commit();
            EntryEditorModel editor(s.f.model, EditTarget::existing(timerA), EntryEditorModel::Presentation::sheet);
            editor.prefillOnAppear();
            editor.setEndText(QStringLiteral("17:00"));
            QVERIFY(editor.commit());
        } else if (endedBy == QLatin1String("pull")) {
            // As a provider writes what it pulled, then has the model read the store again.
            timerA->stop(local(10, 17));
            s.f.commit();
            s.f.model.reloadFromStore();
        } else {
            QVERIFY(s.f.model.stopEntry(timerA));
        }
        if (relaunched) {
            s.f.model.noteLeavingProfile();
            s.clock.set(local(10, 17, 10));
            s.f.model.askAgainAboutTimeAway();
        }
        const auto question = s.f.model.pending().idle;
        QVERIFY2(question, "the spell kept for A is not asked once A is stopped");
        QCOMPARE(question->entry->id(), timerA->id());
        QCOMPARE(question->idleStart, local(10, 11));
        QCOMPARE(question->idleEnd, local(10, 12, 30));
        QVERIFY(answer == QLatin1String("keep")      ? s.f.model.keepIdleTime(*question)
                : answer == QLatin1String("discard") ? s.f.model.discardIdleTime(*question)
                                                     : s.f.model.resolveIdleAsBreak(*question));
        QVERIFY(!s.f.model.pending().idle);
        const auto span = [](const QDateTime &from, const QDateTime &until) {
            return QStringLiteral("%1-%2").arg(from.toLocalTime().toString(QStringLiteral("HH:mm")),
                                               until.toLocalTime().toString(QStringLiteral("HH:mm")));
        };
        QStringList stored;
        for (const auto &entry : s.f.context().fetch<StoredEntry>(FetchDescriptor())) {
            if (entry->id() != timerB->id())
                stored << span(*entry->startedAt(), entry->endedAt().value_or(AppClock::now()));
        }
        stored.sort();
        QCOMPARE(stored, work);
        QStringList storedBreaks;
        for (const auto &rest : s.f.context().fetch<StoredBreak>(FetchDescriptor()))
            storedBreaks << span(rest->startedAt(), rest->endedAt());
        QCOMPARE(storedBreaks, breaks);
        QVERIFY(s.f.model.caches().runningEntry() == timerB && timerB->isRunning());
        // Answered, it is not asked again at the next launch.
        s.f.model.noteLeavingProfile();
        s.clock.set(local(10, 18));
        s.f.model.askAgainAboutTimeAway();
        QVERIFY(!s.f.model.pending().idle);
    }

    void noWindowUnderTheTestRunner()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 12));
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("TICKWELL_TEST_RUNNER"), QStringLiteral("1"));
        AppModelFixture f(AppModel::Options{LaunchEnvironment{{}, environment}});
        f.running(local(10, 9));
        f.commit();
        f.model.caches().loadRunning();
        QSignalSpy windows(&f.model, &AppModel::mainWindowRequested);
        f.model.presentIdleEvent(local(10, 10), local(10, 12), IdleEvent::Reason::idle);
        QVERIFY(f.model.pending().idle);
        QCOMPARE(windows.count(), 0);
    }
};

TICKWELL_TEST(AppModelIdleTest)
#include "AppModelIdleTest.moc"
