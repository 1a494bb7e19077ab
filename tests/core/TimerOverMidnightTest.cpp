#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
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

} // namespace

Q_DECLARE_METATYPE(Ending)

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
};

TICKWELL_TEST(TimerOverMidnightTest)
#include "TimerOverMidnightTest.moc"
