#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "TemporaryHome.h"
#include "TimeZoneGuard.h"
#include "model/SyncRecordReference.h"
#include "platform/AppError.h"
#include "prefs/AppDefaults.h"
#include "prefs/ProfileLastSeen.h"
#include "services/ClockController.h"
#include "services/IdleMonitor.h"
#include "time/DayKey.h"
#include "time/LocalCalendar.h"

#include <QTest>
#include <algorithm>

namespace {

using SecondsByDay = QMap<QDate, qint64>;

constexpr qint64 hour = 3600;
constexpr qint64 wholeDay = 24 * hour;
// Less than this on a day reads 0:00 there.
constexpr qint64 sliver = 30;

// The days the test runs over: Monday 9 March 2026 in Berlin, the Tuesday and the Wednesday.
const QDate monday(2026, 3, 9);

QDateTime midnightBefore(QDate date)
{
    return LocalCalendar::startOfDay(date);
}

// What a timer that ran from `from` to `to` counts on each day, as the user reads it: each day the
// time it ran then, except that less than half a minute on a day goes to the neighbouring day the
// same run worked more on.
SecondsByDay daysOfRun(const QDateTime &from, const QDateTime &to)
{
    std::vector<std::pair<QDate, qint64>> parts;
    for (QDateTime at = from; at < to;) {
        const QDate date = LocalCalendar::localDate(at);
        const QDateTime next = std::min(to, midnightBefore(date.addDays(1)));
        parts.emplace_back(date, at.secsTo(next));
        at = next;
    }
    while (parts.size() > 1) {
        const auto shortest =
            std::min_element(parts.begin(), parts.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
        if (shortest->second >= sliver)
            break;
        auto neighbour = shortest + 1;
        if (neighbour == parts.end() || (shortest != parts.begin() && (shortest - 1)->second > neighbour->second))
            neighbour = shortest - 1;
        neighbour->second += shortest->second;
        parts.erase(shortest);
    }
    SecondsByDay days;
    for (const auto &[date, seconds] : parts)
        days[date] += seconds;
    return days;
}

QString describe(const SecondsByDay &days)
{
    QStringList parts;
    for (auto day = days.begin(); day != days.end(); ++day) {
        if (day.value() != 0)
            parts << QStringLiteral("%1 %2 s").arg(day.key().toString(QStringLiteral("ddd")), QString::number(day.value()));
    }
    return parts.join(QStringLiteral(", "));
}

// How the timer ends: stopped by the user, carried over each midnight by the clock first, or with the
// first midnight's carry-over skipped because the user was away then.
enum class Ending { stopped, rolledOver, awayAtFirstMidnight };

// The question about time away there is while two timers run at midnight: none, one on screen about
// the timer shown, or one the user left unanswered about the other (asked once the shown one stops).
enum class Question { none, askedAboutShown, keptForOther };

QDateTime onMonday(int hours, int minutes = 0)
{
    return midnightBefore(monday).addSecs(hours * hour + minutes * 60);
}

// Two timers of Acme on Monday at 23:00, as a sync pull leaves them: the user's own, Design since 21:00,
// and Review since 22:30, brought from another device and shown for starting last. `shownFirst`: the
// store lists Review first. The store is a file in a home of its own, so the application can be
// killed and launched again on it.
struct TwoTimers {
    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock{onMonday(23)};
    TemporaryHome home;
    std::optional<AppModelFixture> app;
    std::optional<ClockController> midnights;
    std::shared_ptr<StoredProject> project;
    std::shared_ptr<StoredTask> design;
    std::shared_ptr<StoredTask> review;
    std::shared_ptr<StoredEntry> other;
    std::shared_ptr<StoredEntry> shown;
    const QDateTime midnight = midnightBefore(monday.addDays(1));

    explicit TwoTimers(bool shownFirst)
    {
        launch({});
        project = f().project(QStringLiteral("Acme"));
        design = f().task(QStringLiteral("Design"), project);
        review = f().task(QStringLiteral("Review"), project);
        if (shownFirst)
            shown = start(onMonday(22, 30), review);
        other = start(onMonday(21), design);
        if (!shownFirst)
            shown = start(onMonday(22, 30), review);
        f().commit();
    }

    AppModelFixture &f() { return *app; }

    // The application-wide settings outlive the process; the launch checks a timer left running.
    void launch(const QMap<QString, QVariant> &settings)
    {
        app.emplace(
            [&] {
                for (auto it = settings.cbegin(); it != settings.cend(); ++it)
                    appDefaults().setValue(it.key(), it.value());
                return home.makeStore();
            },
            AppModel::Options{LaunchEnvironment{}});
        midnights.emplace(f().model);
    }

    // The process ends without a word; `minutes` later the application starts again.
    void killAndLaunch(int minutes)
    {
        QMap<QString, QVariant> settings;
        for (const QString &key : f().defaults.app.keys())
            settings.insert(key, f().defaults.app.value(key));
        midnights.reset();
        app.reset();
        clock.set(AppClock::now().addSecs(60 * qint64(minutes)));
        launch(settings);
        f().model.runningEntryDidChange();
        f().model.checkOvernightTimer();
    }

    std::shared_ptr<StoredEntry> start(const QDateTime &at, const std::shared_ptr<StoredTask> &task)
    {
        auto timer = f().running(at);
        timer->setProject(project);
        timer->setTask(task);
        return timer;
    }

    // The clock's first tick on Tuesday, a second after midnight.
    void passMidnight()
    {
        clock.set(midnight.addSecs(1));
        midnights->handleDayChange(midnight, std::nullopt, 60.0);
    }

    // The running part of `task` from midnight: the clock's carry-over of its timer.
    std::shared_ptr<StoredEntry> partOnTuesday(const std::shared_ptr<StoredTask> &task)
    {
        for (const auto &entry : f().context().fetch<StoredEntry>(FetchDescriptor(StoredEntry::runningPredicate()))) {
            if (entry->task() && entry->task()->id() == task->id() && entry->startedAt() == midnight)
                return entry;
        }
        return nullptr;
    }

    // The time stored under the day, running timers counted up to now.
    qint64 storedOn(const QDate &date)
    {
        qint64 seconds = 0;
        for (const auto &entry : f().context().fetch<StoredEntry>(FetchDescriptor(field("spentDate") == dayKey(date))))
            seconds += qRound64(entry->elapsedSeconds(AppClock::now()));
        return seconds;
    }
};

} // namespace

Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(Question)

// A timer started around midnight and run for a while: every day's figure counts the time it ran
// that day, the same while it runs and once it is stopped.
class TimerOverMidnightTest : public QObject
{
    Q_OBJECT

private slots:
    void eachDayCountsTheTimeItRan_data()
    {
        QTest::addColumn<qint64>("startFromMidnight");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<Ending>("ending");

        const QList<std::pair<Ending, const char *>> endings{{Ending::stopped, "stopped"},
                                                              {Ending::rolledOver, "rolled over"},
                                                              {Ending::awayAtFirstMidnight, "away at midnight"}};
        const QList<qint64> starts{-hour, -45, -30, -29, -15, -1, 0, 1, 15, 29, 30, 45};
        const QList<qint64> lengths{20, 40, 59, 10 * hour, wholeDay + 20, wholeDay + 2 * hour};
        for (const auto &[ending, name] : endings) {
            for (const qint64 start : starts) {
                for (const qint64 length : lengths) {
                    QTest::addRow("%+llds from midnight, %llds, %s", qlonglong(start), qlonglong(length), name)
                        << start << length << ending;
                }
            }
        }
    }

    void eachDayCountsTheTimeItRan()
    {
        QFETCH(qint64, startFromMidnight);
        QFETCH(qint64, length);
        QFETCH(Ending, ending);
        TimeZoneGuard zone("Europe/Berlin");
        const QDateTime start = midnightBefore(monday.addDays(1)).addSecs(startFromMidnight);
        const QDateTime end = start.addSecs(length);
        FixedClock clock(start);
        AppModelFixture f;
        const auto project = f.project(QStringLiteral("Acme"));
        f.running(start)->setProject(project);
        f.commit();
        f.model.runningEntryDidChange();
        ClockController midnights(f.model);

        // The clock's carry-over splits the run at each midnight it passes: each piece is a run of
        // its own.
        SecondsByDay expected;
        QDateTime runFrom = start;
        const QDate firstDay = LocalCalendar::localDate(start).addDays(1);
        for (QDate date = firstDay; ending != Ending::stopped && midnightBefore(date) < end; date = date.addDays(1)) {
            const QDateTime midnight = midnightBefore(date);
            const bool away = ending == Ending::awayAtFirstMidnight && date == firstDay;
            clock.set(midnight);
            const double gap = away ? 8.0 * hour : 1.0;
            midnights.handleDayChange(midnight, away ? std::optional(gap) : std::nullopt, gap);
            if (away)
                continue;
            for (const auto &[day, seconds] : daysOfRun(runFrom, midnight).asKeyValueRange())
                expected[day] += seconds;
            runFrom = midnight;
        }
        for (const auto &[day, seconds] : daysOfRun(runFrom, end).asKeyValueRange())
            expected[day] += seconds;

        const auto shown = [&f] {
            SecondsByDay days;
            for (QDate date = monday; date <= monday.addDays(2); date = date.addDays(1)) {
                days[date] = qRound64(
                    f.model.trackedSecondsInRange(midnightBefore(date), midnightBefore(date.addDays(1))));
            }
            return days;
        };
        clock.set(end);
        f.model.setNow(end);
        const SecondsByDay whileRunning = shown();
        const auto running = f.model.caches().runningEntry();
        QVERIFY(running);
        QVERIFY(f.model.stopEntry(running));
        const SecondsByDay stopped = shown();
        SecondsByDay stored;
        for (const auto &entry : f.context().fetch<StoredEntry>(FetchDescriptor())) {
            const auto date = localDateFromDayKey(entry->spentDate());
            QVERIFY(date);
            stored[*date] += qRound64(entry->elapsedSeconds(end));
        }

        QCOMPARE(describe(whileRunning), describe(expected));
        QCOMPARE(describe(stopped), describe(expected));
        QCOMPARE(describe(stored), describe(expected));
    }

    void everyRunningTimerIsCarriedOver_data()
    {
        QTest::addColumn<bool>("shownFirst");
        QTest::addColumn<Question>("question");
        QTest::addColumn<bool>("saveFails");

        const QList<std::pair<Question, const char *>> questions{{Question::none, "no question"},
                                                                 {Question::askedAboutShown, "shown one asked about"},
                                                                 {Question::keptForOther, "other one's kept"}};
        for (const bool shownFirst : {true, false}) {
            for (const auto &[question, name] : questions) {
                QTest::addRow("%s first, %s", shownFirst ? "shown" : "other", name) << shownFirst << question << false;
            }
            QTest::addRow("%s first, the save fails", shownFirst ? "shown" : "other")
                << shownFirst << Question::none << true;
        }
    }

    // Two timers run at midnight (a sync pull brought one started on another device): the clock
    // carries each over, whichever the store lists first, in one save, and each keeps its question.
    void everyRunningTimerIsCarriedOver()
    {
        QFETCH(bool, shownFirst);
        QFETCH(Question, question);
        QFETCH(bool, saveFails);
        TwoTimers s(shownFirst);
        AppModelFixture &f = s.f();
        const auto listed = f.context().fetch<StoredEntry>(FetchDescriptor(StoredEntry::runningPredicate()));
        QCOMPARE(listed.size(), size_t(2));
        QCOMPARE(listed.front(), shownFirst ? s.shown : s.other);
        if (question == Question::keptForOther) {
            ProfileLastSeen::noteUnanswered(
                f.model.activeProfileID(),
                {s.other->id(), onMonday(22), QStringLiteral("idle"), std::optional(onMonday(22, 40))});
        }
        f.model.runningEntryDidChange();
        f.model.checkOvernightTimer();
        QCOMPARE(f.model.caches().runningEntry(), s.shown);
        if (question == Question::askedAboutShown)
            f.model.presentIdleEvent(onMonday(22, 35), onMonday(23), IdleEvent::Reason::idle);
        QCOMPARE(f.model.pending().idle.has_value(), question == Question::askedAboutShown);

        if (saveFails)
            f.model.commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };
        s.passMidnight();
        f.model.commitPersistOverride = nullptr;

        // Each timer not asked about on screen ends at midnight and goes on in a part of the same work
        // on Tuesday; the one asked about stays whole for its answer. A failed save carries neither.
        QSet<SyncRecordReference> carriedParts;
        for (const auto &[timer, task] : {std::pair(s.other, s.design), std::pair(s.shown, s.review)}) {
            const bool carried = !saveFails && !(question == Question::askedAboutShown && timer == s.shown);
            const auto continued = s.partOnTuesday(task);
            const QString name = task->name();
            QVERIFY2(timer->isRunning() != carried, qPrintable(name));
            QVERIFY2(bool(continued) == carried, qPrintable(name));
            QCOMPARE(timer->spentDate(), dayKey(monday));
            if (!carried)
                continue;
            QCOMPARE(timer->endedAt(), std::optional(s.midnight));
            QCOMPARE(continued->spentDate(), dayKey(monday.addDays(1)));
            QCOMPARE(continued->project(), s.project);
            carriedParts << SyncRecordReference{SyncRecordKind::entry, timer->id()}
                         << SyncRecordReference{SyncRecordKind::entry, continued->id()};
        }
        QVERIFY(!f.context().hasChanges());
        if (!carriedParts.isEmpty()) {
            QVERIFY(!f.provider().recordedChanges.isEmpty());
            QCOMPARE(f.provider().recordedChanges.back(), carriedParts);
        }
        // The timer shown before midnight is shown after it.
        const auto runningNow = f.model.caches().runningEntry();
        QVERIFY(runningNow);
        QCOMPARE(runningNow->task(), s.review);

        // Each day holds the time the timers ran on it, as stored.
        s.clock.set(s.midnight.addSecs(30 * 60));
        const qint64 wholeRuns = (3 * hour + 30 * 60) + (2 * hour);
        const qint64 onTuesday = saveFails ? 0 : question == Question::askedAboutShown ? 30 * 60 : hour;
        QCOMPARE(s.storedOn(monday.addDays(1)), onTuesday);
        QCOMPARE(s.storedOn(monday), wholeRuns - onTuesday);
        // The week's figures count each day what ran on it, also of the timer left whole.
        if (!saveFails) {
            f.model.setNow(AppClock::now());
            const Week week(midnightBefore(monday));
            f.model.caches().fetchWeekData(week);
            const auto byDay = f.model.trackedSecondsByDay(week);
            QCOMPARE(qRound64(byDay.value(midnightBefore(monday))), 4 * hour + 30 * 60);
            QCOMPARE(qRound64(byDay.value(s.midnight)), hour);
        }

        if (question == Question::none)
            return;
        // The question waiting is asked about its timer's whole run: answered with Discard, the run
        // ends where the user went away, on Monday, and nothing of it stays on Tuesday.
        if (question == Question::keptForOther) {
            QVERIFY(!f.model.pending().idle);
            QVERIFY(f.model.stopEntry(runningNow));
        }
        const auto asked = f.model.pending().idle;
        QVERIFY(asked);
        const auto askedTask = question == Question::keptForOther ? s.design : s.review;
        QCOMPARE(asked->entry->task(), askedTask);
        QCOMPARE(asked->idleStart, question == Question::keptForOther ? onMonday(22) : onMonday(22, 35));
        QVERIFY(f.model.discardIdleTime(*asked));
        qint64 kept = 0;
        for (const auto &entry : f.context().fetch<StoredEntry>(FetchDescriptor())) {
            if (entry->isDeleted() || entry->task() != askedTask)
                continue;
            QVERIFY2(!entry->isRunning(), qPrintable(entry->spentDate()));
            QCOMPARE(entry->spentDate(), dayKey(monday));
            kept += entry->durationSeconds().value_or(0);
        }
        QCOMPARE(kept, question == Question::keptForOther ? hour : qint64(5 * 60));
    }

    void eitherTimerStopsAfterMidnight_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::newRow("the shown one stopped") << QStringLiteral("shown");
        QTest::newRow("the other stopped") << QStringLiteral("other");
        QTest::newRow("a new timer started") << QStringLiteral("both");
    }

    // Two timers carried over midnight: a stop of either (or of both, by starting another) ends its
    // Tuesday part, the other runs on and is shown, and each day keeps the time that ran on it.
    void eitherTimerStopsAfterMidnight()
    {
        QFETCH(QString, stop);
        TwoTimers s(true);
        s.f().model.runningEntryDidChange();
        s.passMidnight();
        const auto designPart = s.partOnTuesday(s.design);
        const auto reviewPart = s.partOnTuesday(s.review);
        QVERIFY(designPart && reviewPart);

        s.clock.set(s.midnight.addSecs(30 * 60));
        if (stop == QLatin1String("both"))
            QVERIFY(s.f().model.startTimer(s.project, nullptr, std::nullopt));
        else
            QVERIFY(s.f().model.stopEntry(stop == QLatin1String("shown") ? reviewPart : designPart));
        for (const auto &part : {designPart, reviewPart}) {
            const bool stopped =
                stop == QLatin1String("both") || (part == reviewPart) == (stop == QLatin1String("shown"));
            QVERIFY2(part->isRunning() != stopped, qPrintable(part->task()->name()));
            if (stopped)
                QCOMPARE(part->durationSeconds(), std::optional(qint64(30 * 60)));
        }
        const auto runningNow = s.f().model.caches().runningEntry();
        QVERIFY(runningNow);
        if (stop == QLatin1String("both"))
            QVERIFY(!runningNow->task());
        else
            QCOMPARE(runningNow, stop == QLatin1String("shown") ? designPart : reviewPart);

        s.clock.set(s.midnight.addSecs(45 * 60));
        // Half an hour of each until the stop, and 45 minutes of what ran on since midnight (15 of the
        // new timer's, after two stopped).
        QCOMPARE(s.storedOn(monday), 3 * hour + 90 * 60);
        QCOMPARE(s.storedOn(monday.addDays(1)), qint64(75 * 60));
    }

    void aKillAroundTheCarryOverLeavesBothOrNeither_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("killed as the save fails") << false;
        QTest::newRow("killed after the save") << true;
    }

    // The clock carries both timers over in one save: killed at any moment, the store holds both
    // carried over or neither, and the next launch shows the timer shown before.
    void aKillAroundTheCarryOverLeavesBothOrNeither()
    {
        QFETCH(bool, saved);
        TwoTimers s(false);
        s.f().model.runningEntryDidChange();
        s.f().model.checkOvernightTimer();
        if (!saved)
            s.f().model.commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };
        s.passMidnight();
        s.killAndLaunch(30);

        for (const auto &[timer, task] : {std::pair(s.other, s.design), std::pair(s.shown, s.review)}) {
            const auto stored = s.f().context().fetch<StoredEntry>(FetchDescriptor(field("id") == timer->id()));
            QCOMPARE(stored.size(), size_t(1));
            QVERIFY2(stored.front()->isRunning() != saved, qPrintable(task->name()));
            QVERIFY2(bool(s.partOnTuesday(task)) == saved, qPrintable(task->name()));
        }
        const auto runningNow = s.f().model.caches().runningEntry();
        QVERIFY(runningNow && runningNow->task());
        QCOMPARE(runningNow->task()->id(), s.review->id());
    }
};

TICKWELL_TEST(TimerOverMidnightTest)
#include "TimerOverMidnightTest.moc"
