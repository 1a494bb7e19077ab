/*
 * Follows data from the store through the app model into the month's grid of day cells. A test
 * commits entries, builds the month model, then changes the time, the preferences, the entries or
 * the displayed month and looks cells up by day key. Renaming the entries' table makes any read of
 * it fail, which tells a recalculation from a new read: a total that still moves without an error
 * came from data already held.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "MonthScene.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "model/StoredDayOff.h"
#include "month/MonthContentModel.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using MonthScene::local;

namespace {

// The displayed month (December 2024) with an 8-hour goal, read by the month view's model.
struct MonthModelScene {
    // Members are constructed in this order, so the time zone is set before the clock takes its
    // local time and before the fixture starts.
    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock{MonthScene::now()};
    AppModelFixture f;

    MonthModelScene()
    {
        // 40 hours over 5 work days make 8 hours, or 28800 s, a day.
        f.prefs.setGoalMode(GoalMode::daily);
        f.prefs.setWeeklyGoalHours(40);
        f.prefs.setWorkDaysPerWeek(5);
    }

    // The reference points into the model's grid, so look the cell up again after every change. A
    // missing key ends the whole test program, as there is no cell to return.
    const MonthDayCell &cell(const MonthContentModel &month, const QString &key)
    {
        const auto &cells = month.grid().cells;
        const auto found =
            std::find_if(cells.begin(), cells.end(), [&key](const auto &cell) { return cell.dayKey == key; });
        if (found == cells.end())
            qFatal("no cell %s", qPrintable(key));
        return *found;
    }

    // Every later read of the entries' table fails until `restoreEntries`.
    void breakEntries() { rename(QStringLiteral("StoredEntry"), QStringLiteral("StoredEntryGone")); }
    void restoreEntries() { rename(QStringLiteral("StoredEntryGone"), QStringLiteral("StoredEntry")); }
    // A rename keeps the rows, so restoring the name brings the entries back unchanged. Table
    // names cannot be bound as query parameters, so they are put into the statement as quoted
    // text.
    void rename(const QString &from, const QString &to)
    {
        QSqlQuery query(f.context().container().database());
        // On failure QVERIFY marks the test as failed but returns only from this helper. The
        // calling test carries on.
        QVERIFY(query.exec(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(from, to)));
    }
};

} // namespace

// The month view's data: when it reads the store, what it recomputes without reading, and a month
// that cannot be read.
class MonthContentModelTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheDisplayedMonthsTotalsAndTimeOff()
    {
        MonthModelScene s;
        // One second past the tolerance: the 28800 s goal is met up to 29400 s, so this day counts
        // as above.
        s.f.entry(local(12, 9, 8), 29401);
        s.f.entry(local(11, 29, 8), 3600); // November: not read for December
        s.f.context().insert(StoredDayOff::init(QUuid::createUuid(), QStringLiteral("2024-12-10"), 14400));
        s.f.commit();
        MonthContentModel month(s.f.model);
        QVERIFY(!month.errorText());
        // 1 December 2024 is a Sunday. With weeks from Monday it takes a row that starts on 25
        // November, and the last row starts on 30 December, which makes six.
        QCOMPARE(month.grid().rowCount, 6);
        QCOMPARE(s.cell(month, QStringLiteral("2024-12-09")).status, MonthDayGoalStatus::above);
        QCOMPARE(s.cell(month, QStringLiteral("2024-12-10")).dayOff, 14400.0);
        // The cell exists because the first row reaches back into November, yet its logged hour is
        // left out.
        QCOMPARE(s.cell(month, QStringLiteral("2024-11-29")).total, 0.0);
    }

    void theMinuteTickMovesARunningTotalWithoutReadingTheStore()
    {
        MonthModelScene s;
        s.f.running(local(12, 11, 13));
        s.f.commit();
        MonthContentModel month(s.f.model);
        QCOMPARE(s.cell(month, QStringLiteral("2024-12-11")).total, 3600.0);

        // From here a read of the entries would give an error text. The total must still grow from
        // 3600 s to 5400 s, for 13:00 to 14:30.
        s.breakEntries();
        // Created after the model, so it counts only what the tick sends. One tick has to announce
        // exactly one change.
        QSignalSpy changed(&month, &MonthContentModel::changed);
        s.f.model.setNow(local(12, 11, 14, 30));
        QCOMPARE(changed.size(), 1);
        QVERIFY(!month.errorText());
        QCOMPARE(s.cell(month, QStringLiteral("2024-12-11")).total, 5400.0);
        s.restoreEntries();
    }

    void midnightMovesTodayAndTheFuture()
    {
        MonthModelScene s;
        MonthContentModel month(s.f.model);
        QVERIFY(s.cell(month, QStringLiteral("2024-12-11")).isToday);
        QVERIFY(s.cell(month, QStringLiteral("2024-12-12")).showsFutureHatch());
        s.f.model.setNow(local(12, 12, 0, 1));
        QVERIFY(!s.cell(month, QStringLiteral("2024-12-11")).isToday);
        QVERIFY(s.cell(month, QStringLiteral("2024-12-12")).isToday);
        QVERIFY(!s.cell(month, QStringLiteral("2024-12-12")).showsFutureHatch());
    }

    void aSaveOrAnotherMonthReadsAgain()
    {
        MonthModelScene s;
        MonthContentModel month(s.f.model);
        QCOMPARE(s.cell(month, QStringLiteral("2024-12-09")).total, 0.0);

        s.f.entry(local(12, 9, 8), 7200);
        // Saving through the app model is enough for the month to read again; the test asks for no
        // reload.
        QVERIFY(s.f.model.save());
        QCOMPARE(s.cell(month, QStringLiteral("2024-12-09")).total, 7200.0);

        s.f.entry(local(1, 6, 8, 0, 2025), 3600);
        s.f.commit();
        s.f.model.showNextMonth();
        // 1 January 2025 is a Wednesday, so the January grid starts on the Monday before it.
        QCOMPARE(month.grid().cells.first().dayKey, QStringLiteral("2024-12-30"));
        QCOMPARE(s.cell(month, QStringLiteral("2025-01-06")).total, 3600.0);
    }

    void theGoalSettingsRejudgeTheDays()
    {
        MonthModelScene s;
        s.f.entry(local(12, 9, 8), 3600);
        s.f.commit();
        MonthContentModel month(s.f.model);
        QCOMPARE(s.cell(month, QStringLiteral("2024-12-09")).status, MonthDayGoalStatus::below);
        QVERIFY(month.grid().showsGoalLegend);
        // Only a preference changes here. The same 3600 s must be judged anew without a save or
        // another month.
        s.f.prefs.setGoalMode(GoalMode::none);
        QCOMPARE(s.cell(month, QStringLiteral("2024-12-09")).status, MonthDayGoalStatus::neutral);
        QVERIFY(!month.grid().showsGoalLegend);
        s.f.prefs.setGoalMode(GoalMode::daily);
        // 5 hours over 5 work days make a goal of 3600 s, which is just what is logged.
        s.f.prefs.setWeeklyGoalHours(5);
        QCOMPARE(s.cell(month, QStringLiteral("2024-12-09")).status, MonthDayGoalStatus::met);
    }

    void aMonthThatCannotBeReadIsAnErrorNotEmptyDays()
    {
        MonthModelScene s;
        s.f.entry(local(12, 9, 8), 7200);
        s.f.commit();
        MonthContentModel month(s.f.model);
        // December has been read by now, so the failure comes with the step to January.
        s.breakEntries();
        s.f.model.showNextMonth();
        QVERIFY(month.errorText());
        QCOMPARE(*month.errorText(), localizedText(QStringLiteral("month.error.unreadable")));
        // Why, in the user's words: the engine's text naming its table goes to the log.
        QVERIFY(!month.errorDetail().isEmpty());
        QVERIFY2(!month.errorDetail().contains(QStringLiteral("StoredEntry")), qPrintable(month.errorDetail()));
        // Neither December's cells nor a month of zeros may stand in for data that could not be
        // read.
        QVERIFY(month.grid().cells.isEmpty());
        // The minute tick has nothing to recompute from and keeps the error.
        s.f.model.setNow(local(12, 11, 14, 1));
        QVERIFY(month.errorText());

        s.restoreEntries();
        // Going back reads December again, which has to clear both the error and its detail.
        s.f.model.showPreviousMonth();
        QVERIFY(!month.errorText());
        QVERIFY(month.errorDetail().isEmpty());
        QCOMPARE(s.cell(month, QStringLiteral("2024-12-09")).total, 7200.0);
    }
};

TICKWELL_TEST(MonthContentModelTest)
#include "MonthContentModelTest.moc"
