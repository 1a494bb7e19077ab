/*
 * Tests how the app model stores days off, words them and takes them from the daily and weekly
 * goals. Each test fixes the time zone, then the clock at noon on 10 March 2026, then builds the
 * fixture, in that order, because the times are read in the zone in force. Records inserted
 * directly into the context are handed to the model's week cache by reload(), while setDayOff and
 * removeDayOff are expected to save and refresh by themselves. Results are read back from the
 * context, the cached week and the fake provider's lists of changes and deletions.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "model/StoredDayOff.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"
#include "time/LocalCalendar.h"

#include <QSqlQuery>
#include <QTest>
#include <cmath>
#include <limits>

namespace {

// Reads the wall time in the zone in force at the call, so a TimeZoneGuard must already exist. In
// Berlin local(11, 15) is 14:00 UTC on 11 March.
QDateTime local(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
}

// Sorted by amount, so that tests with several records can address them by index whatever order
// they were inserted in.
std::vector<std::shared_ptr<StoredDayOff>> daysOff(AppModelFixture &f)
{
    return f.context().fetch<StoredDayOff>(FetchDescriptor(Predicate(), {ascending("secondsOff")}));
}

// Bypasses setDayOff and so can create what the model would not: a second record for a day, a zero
// amount, or no amount at all (nullopt). The record is only inserted; the caller has to commit or
// reload.
std::shared_ptr<StoredDayOff> insertDayOff(AppModelFixture &f, int day, std::optional<qint64> seconds)
{
    auto record = StoredDayOff::init(QUuid::createUuid(), dayKey(local(day, 12)), seconds);
    f.context().insert(record);
    return record;
}

// Commits first, so that the weeks are rebuilt with the inserted records already saved.
void reload(AppModelFixture &f)
{
    f.commit();
    f.model.caches().reloadWeeks();
}

} // namespace

// Marking days off, their amounts and titles, and what they leave of the goal.
class AppModelDaysOffTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot once for each row of the function with the same name plus _data. The
    // target is hours * 3600 / days rounded to whole seconds: 38 * 3600 / 5 = 27360, and 37.5 *
    // 3600 / 7 = 19285.71 becomes 19286. Zero days must give 0 instead of a division by zero.
    void dailyTarget_data()
    {
        QTest::addColumn<double>("hours");
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("target");
        QTest::newRow("38 h over 5 days") << 38.0 << 5 << 27360.0;
        QTest::newRow("37.5 h over 7 days rounds 19285.71 up") << 37.5 << 7 << 19286.0;
        QTest::newRow("no work days") << 38.0 << 0 << 0.0;
    }

    void dailyTarget()
    {
        QFETCH(double, hours);
        QFETCH(int, days);
        QFETCH(double, target);
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 12));
        AppModelFixture f;
        f.prefs.setWeeklyGoalHours(hours);
        f.prefs.setWorkDaysPerWeek(days);
        QCOMPARE(f.model.dailyTargetSeconds(), target);
        // A day in a week that is not cached has no time off.
        QCOMPARE(f.model.remainingDaySecondsAfterDayOff(local(24, 12)), target);
    }

    // With 38 h over 5 days the target is 27360 s, or 7:36. The description takes the time off and
    // then the time left: 13680 s off leaves 27360 - 13680 = 13680, so both read 3:48. Without
    // work days the target is 0, and an hour off leaves 0, not -3600; as nothing remains, the day
    // is worded as a whole day off.
    void amountsAndTexts_data()
    {
        QTest::addColumn<int>("workDays");
        QTest::addColumn<qint64>("secondsOff");
        QTest::addColumn<double>("remaining");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shortText");
        QTest::addColumn<QString>("description");
        QTest::newRow("whole day") << 5 << qint64(27360) << 0.0 << localizedText(QStringLiteral("day_off.title"))
                                   << localizedText(QStringLiteral("week.off"))
                                   << localizedText(QStringLiteral("day_off.amount_description"),
                                                    {QStringLiteral("7:36"), QStringLiteral("0:00")});
        QTest::newRow("half day") << 5 << qint64(13680) << 13680.0
                                  << localizedText(QStringLiteral("day_off.partial_title"))
                                  << localizedText(QStringLiteral("day_off.amount_short"), {QStringLiteral("3:48")})
                                  << localizedText(QStringLiteral("day_off.amount_description"),
                                                   {QStringLiteral("3:48"), QStringLiteral("3:48")});
        QTest::newRow("no work days reads as a whole day")
            << 0 << qint64(3600) << 0.0 << localizedText(QStringLiteral("day_off.title"))
            << localizedText(QStringLiteral("week.off"))
            << localizedText(QStringLiteral("day_off.amount_description"),
                             {QStringLiteral("1:00"), QStringLiteral("0:00")});
    }

    void amountsAndTexts()
    {
        QFETCH(int, workDays);
        QFETCH(qint64, secondsOff);
        QFETCH(double, remaining);
        QFETCH(QString, title);
        QFETCH(QString, shortText);
        QFETCH(QString, description);
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 12));
        AppModelFixture f;
        f.prefs.setWeeklyGoalHours(38);
        f.prefs.setWorkDaysPerWeek(workDays);
        insertDayOff(f, 11, secondsOff);
        reload(f);
        // The record's key was made from noon and the question is asked for 15:00: the calendar
        // day decides, not the time.
        const QDateTime day = local(11, 15);
        QCOMPARE(f.model.remainingDaySecondsAfterDayOff(day), remaining);
        QCOMPARE(f.model.dayOffTitle(day), title);
        QCOMPARE(f.model.dayOffAmountShort(day), shortText);
        QCOMPARE(f.model.dayOffAmountDescription(day), description);
        // Expected and actual texts come from the same lookup, so they would also match if it
        // handed back the bare key. This makes sure that the title really was translated.
        QVERIFY(title != QStringLiteral("day_off.title") && title != QStringLiteral("day_off.partial_title"));
    }

    void setDayOffRoundsAndUpdatesEveryRecordOfTheDay()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 12));
        AppModelFixture f;
        // Half a second rounds up, so 3600.5 is stored as 3601.
        f.model.setDayOff(local(11, 15), 3600.5);
        auto stored = daysOff(f);
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored[0]->secondsOff(), std::optional<qint64>(3601));
        QCOMPARE(stored[0]->date(), QStringLiteral("2026-03-11"));
        // Read without reload(): setDayOff has to refresh the cached week itself.
        QCOMPARE(f.model.weekData(Week(local(11, 15))).timeOffSeconds(local(11, 15)), 3601.0);

        // A second record of the same day, as a sync may bring: the larger amount counts.
        insertDayOff(f, 11, 7200);
        reload(f);
        QCOMPARE(f.model.weekData(Week(local(11, 15))).timeOffSeconds(local(11, 15)), 7200.0);
        // Both records must take the new amount. If only one were changed, the other's 7200 would
        // still win as the larger one and the user's 1800 would have no effect.
        f.model.setDayOff(local(11, 8), 1800);
        stored = daysOff(f);
        QCOMPARE(stored.size(), size_t(2));
        QCOMPARE(stored[0]->secondsOff(), std::optional<qint64>(1800));
        QCOMPARE(stored[1]->secondsOff(), std::optional<qint64>(1800));
        QVERIFY(!f.context().hasChanges());
    }

    // Infinity and NaN have no whole-number value, and 2^63 is one more than the largest qint64,
    // so none of them can be converted to the stored type. Zero is refused too; it does not serve
    // as a way to remove the day off.
    void setDayOffRefusesBadAmounts_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -3600.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("2^63") << std::ldexp(1.0, 63);
    }

    void setDayOffRefusesBadAmounts()
    {
        QFETCH(double, seconds);
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 12));
        AppModelFixture f;
        // An existing amount shows that a refused call neither overwrites nor deletes what is
        // stored.
        insertDayOff(f, 11, 3600);
        reload(f);
        f.model.setDayOff(local(11, 12), seconds);
        const auto stored = daysOff(f);
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored[0]->secondsOff(), std::optional<qint64>(3600));
        QVERIFY(!f.context().hasChanges());
    }

    void readOnlyDaysOffChangeNothing()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 12));
        AppModelFixture f;
        insertDayOff(f, 11, 3600);
        reload(f);
        // Restricted only after the record is in place, so there is something that removeDayOff
        // could delete.
        f.provider().capabilitiesValue.daysOff = FeatureAccess::readOnly;
        f.model.setDayOff(local(12, 12), 3600);
        f.model.removeDayOff(local(11, 12));
        // The count alone would not prove it: adding the 12th and deleting the 11th would also
        // leave one record. The two empty lists below rule that out.
        QCOMPARE(daysOff(f).size(), size_t(1));
        QVERIFY(f.provider().recordedDeletions.isEmpty());
        QVERIFY(f.provider().recordedChanges.isEmpty());
    }

    void removeDayOffDeletesEveryRecordOfTheDayAndReportsThem()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 12));
        AppModelFixture f;
        auto a = insertDayOff(f, 11, 3600);
        auto b = insertDayOff(f, 11, 7200);
        auto other = insertDayOff(f, 12, 3600);
        reload(f);
        f.model.removeDayOff(local(11, 23));
        const auto stored = daysOff(f);
        QCOMPARE(stored.size(), size_t(1));
        // Compares pointers: the context hands back the very object that was inserted.
        QCOMPARE(stored[0], other);
        QCOMPARE(f.provider().recordedDeletions.size(), 2);
        // The test's own pointers keep the deleted records alive, so their ids can still be read
        // here. Each record needs its own deletion report, even though both stand for the same
        // day.
        QVERIFY(f.provider().recordedDeletions.contains(SyncRecordReference{SyncRecordKind::dayOff, a->id()}));
        QVERIFY(f.provider().recordedDeletions.contains(SyncRecordReference{SyncRecordKind::dayOff, b->id()}));
        QCOMPARE(f.model.weekData(Week(local(11, 12))).timeOffSeconds(local(11, 12)), 0.0);
        QVERIFY(!f.context().hasChanges());
    }

    void dayOffSecondsCountsEachDayOnce()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 12));
        AppModelFixture f;
        f.prefs.setGoalMode(GoalMode::weekly);
        insertDayOff(f, 11, 3600);
        insertDayOff(f, 12, 1800);
        reload(f);
        // The 11th is passed twice but counts once: 3600 + 1800 = 5400. Adding per date passed
        // would give 9000.
        QCOMPARE(f.model.dayOffSeconds({local(11, 8), local(11, 20), local(12, 1)}), 5400.0);
        // No goal is set here, so this also relies on the fixture starting with 38 h: 136800 -
        // 5400 = 131400.
        QCOMPARE(f.model.weeklyGoalSecondsAfterDaysOff(), 38 * 3600.0 - 5400);

        // Without a goal there is nothing to take time from: the sum is 0 and the weekly figure
        // stays whole, although the records still exist.
        f.prefs.setGoalMode(GoalMode::none);
        QCOMPARE(f.model.dayOffSeconds({local(11, 8)}), 0.0);
        QCOMPARE(f.model.weeklyGoalSecondsAfterDaysOff(), 38 * 3600.0);
    }

    void dayOffOnAHiddenWeekdayKeepsTheWeeklyGoal()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 12));
        AppModelFixture f;
        f.prefs.setGoalMode(GoalMode::weekly);
        insertDayOff(f, 14, 27360); // Saturday
        reload(f);
        // Saturday is hidden in the fixture's starting preferences, so its time off is left out of
        // the weekly sum.
        QCOMPARE(f.model.weeklyGoalSecondsAfterDaysOff(), 38 * 3600.0);
        // Hiding only Sunday brings Saturday back, and the goal drops to 136800 - 27360 = 109440
        // without another reload.
        f.prefs.setHiddenWeekdays({LocalCalendar::sunday});
        QCOMPARE(f.model.weeklyGoalSecondsAfterDaysOff(), 38 * 3600.0 - 27360);
    }

    void conversion_data()
    {
        QTest::addColumn<int>("workDays");
        QTest::addColumn<qint64>("filled");
        QTest::newRow("38 h over 5 days") << 5 << qint64(27360);
        QTest::newRow("no work days") << 0 << qint64(0);
    }

    void conversion()
    {
        QFETCH(int, workDays);
        QFETCH(qint64, filled);
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 12));
        AppModelFixture f;
        f.prefs.setWeeklyGoalHours(38);
        f.prefs.setWorkDaysPerWeek(workDays);
        // Only a missing amount is filled in, with the daily target. A stored 0 is an amount in
        // its own right and must not be taken for a missing one.
        auto whole = insertDayOff(f, 11, std::nullopt);
        auto zero = insertDayOff(f, 12, 0);
        auto partial = insertDayOff(f, 13, 3600);
        f.commit();
        const QDateTime stamped = whole->updatedAt();
        // Moves the clock so that a new stamp would differ from the one remembered above.
        clock.advance(60);

        f.model.convertDayOffAmounts();
        QCOMPARE(whole->secondsOff(), std::optional<qint64>(filled));
        QCOMPARE(zero->secondsOff(), std::optional<qint64>(0));
        QCOMPARE(partial->secondsOff(), std::optional<qint64>(3600));
        QVERIFY(!f.context().hasChanges());
        // Saved without stamping or reporting: a filled-in amount is no user edit.
        QCOMPARE(whole->updatedAt(), stamped);
        QVERIFY(f.provider().recordedChanges.isEmpty());

        // A later goal change does not touch amounts already stored; a second run changes nothing.
        f.prefs.setWorkDaysPerWeek(4);
        f.model.convertDayOffAmounts();
        QCOMPARE(whole->secondsOff(), std::optional<qint64>(filled));
        QVERIFY(!f.context().hasChanges());
        QVERIFY(!f.model.pending().errorMessage);
    }

    void failedConversionIsRolledBack()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(10, 12));
        AppModelFixture f;
        f.prefs.setWeeklyGoalHours(38);
        f.prefs.setWorkDaysPerWeek(5);
        auto whole = insertDayOff(f, 11, std::nullopt);
        auto project = f.project(QStringLiteral("Acme"));
        f.commit();
        // The trigger makes SQLite abort each UPDATE of the table while inserts still pass. It is
        // created after the commit, so only the conversion runs into it.
        QSqlQuery sql(f.model.store().container().database());
        QVERIFY(
            sql.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"StoredDayOff\" "
                                    "BEGIN SELECT RAISE(ABORT, 'disk full'); END")));

        LogCapture log;
        f.model.convertDayOffAmounts();
        QVERIFY(log.contains(QStringLiteral("Converting day-off amounts failed:")));
        QVERIFY(f.model.pending().errorMessage);
        // The amount was set on the object before the save failed, so the rollback has to restore
        // the object in memory as well as the database.
        QCOMPARE(whole->secondsOff(), std::nullopt);
        QVERIFY(!f.context().hasChanges());

        // The next unrelated save must not commit the amount the failed conversion filled in.
        QVERIFY(sql.exec(QStringLiteral("DROP TRIGGER refuse")));
        QVERIFY(f.model.startTimer(project, nullptr, std::nullopt));
        // Asks the database itself, since the object in memory could hide an amount that was
        // written.
        QVERIFY(sql.exec(QStringLiteral("SELECT COUNT(*) FROM \"StoredDayOff\" WHERE \"secondsOff\" IS NULL")));
        QVERIFY(sql.next());
        QCOMPARE(sql.value(0).toInt(), 1);
        // The one reported change set belongs to the timer start, and the day off must not have
        // slipped into it.
        QCOMPARE(f.provider().recordedChanges.size(), 1);
        QVERIFY(
            !f.provider().recordedChanges.first().contains(SyncRecordReference{SyncRecordKind::dayOff, whole->id()}));
    }
};

// A class with Q_OBJECT defined in a source file needs its moc output included after it; otherwise
// its meta-object is not built and the slots cannot be run.
TICKWELL_TEST(AppModelDaysOffTest)
#include "AppModelDaysOffTest.moc"
