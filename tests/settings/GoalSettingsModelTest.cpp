/*
 * Checks the goal settings: weekday chips, the weekly goal by steps and by typing, work days,
 * break allowance, the rows shown for a mode, and the usual start time. Tests store a starting
 * value in the preferences, act through the model, and compare both the stored number and the text
 * shown. Values at a limit stay there, and refused input leaves the stored value alone. Results
 * that depend on the date, time zone or locale are pinned by a fixed clock and by guards that last
 * for one test.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "platform/LocalizedText.h"
#include "settings/GoalSettingsModel.h"
#include "time/LocalDateTime.h"

#include <QTest>
#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(GoalMode)

namespace {

// The clock is passed to neither the fixture nor the model, yet the dates expected below come from
// it, so it is declared first and outlives both. The preferences are a reference into the fixture
// and must follow it.
struct Scene {
    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC)};
    AppModelFixture fixture;
    Preferences &prefs = fixture.prefs;
    GoalSettingsModel model{fixture.model};
};

// Restores the default locale.
struct LocaleGuard {
    explicit LocaleGuard(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(previous); }
    // Has no initializer on purpose to note: a default-constructed locale copies the current
    // default, and members are built before the constructor's body replaces that default.
    QLocale previous;
};

QList<int> weekdays(const QList<GoalSettingsModel::WeekdayChip> &chips)
{
    QList<int> numbers;
    for (const auto &chip : chips)
        numbers << chip.weekday;
    return numbers;
}

} // namespace

class GoalSettingsModelTest : public QObject
{
    Q_OBJECT

private slots:
    void chipsStartOnMondayWhateverTheLocale()
    {
        // In this locale the week starts on Sunday, so an order taken from the locale would fail
        // here.
        const LocaleGuard locale(QLocale(QLocale::English, QLocale::UnitedStates));
        Scene s;
        const auto chips = s.model.weekdayChips();
        // Days are numbered from Sunday as 1 to Saturday as 7, so a week from Monday runs 2 to 7
        // and then 1.
        QCOMPARE(weekdays(chips), (QList<int>{2, 3, 4, 5, 6, 7, 1}));
        QCOMPARE(chips.first().label, QStringLiteral("Mon"));
        QCOMPARE(chips.last().label, QStringLiteral("Sun"));
        // A new profile hides the weekend.
        QVERIFY(chips.first().visible);
        QVERIFY(!chips.at(5).visible && !chips.at(6).visible);
        // The tooltip names what a click would do: a visible day offers to hide, a hidden one to
        // show.
        QCOMPARE(chips.first().tooltip,
                 localizedText(QStringLiteral("settings.goal.hide_day"), {QStringLiteral("Mon")}));
        QCOMPARE(chips.last().tooltip,
                 localizedText(QStringLiteral("settings.goal.show_day"), {QStringLiteral("Sun")}));
    }

    void theLastVisibleDayStays()
    {
        Scene s;
        // Leaves only day 6 visible. Toggling it would hide the whole week, so that call changes
        // nothing, while toggling hidden day 2 still works and takes it out of the set.
        s.prefs.setHiddenWeekdays({1, 2, 3, 4, 5, 7});
        s.model.toggleWeekday(6);
        QCOMPARE(s.prefs.hiddenWeekdays(), (QSet<int>{1, 2, 3, 4, 5, 7}));
        s.model.toggleWeekday(2);
        QCOMPARE(s.prefs.hiddenWeekdays(), (QSet<int>{1, 3, 4, 5, 7}));
    }

    void theGoalSteps_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("fine");
        QTest::addColumn<QString>("shownBefore");
        QTest::addColumn<double>("storedAfter");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("at the top") << 80.0 << true << false << "80:00" << 80.0 << "80:00";
        QTest::newRow("at the bottom") << 1.0 << false << false << "1:00" << 1.0 << "1:00";
        QTest::newRow("a quarter up") << 38.0 << true << false << "38:00" << 38.25 << "38:15";
        QTest::newRow("a quarter down") << 38.0 << false << false << "38:00" << 37.75 << "37:45";
        // A fine step is one minute, stored as a sixtieth of an hour; a normal step is a quarter
        // of an hour.
        QTest::newRow("a minute up with Alt") << 38.0 << true << true << "38:00" << 38.0 + 1.0 / 60 << "38:01";
        // The step starts from the minute shown, not from the raw value: 37.999 hours is 2279.94
        // minutes, shown as 2280, and 15 more gives 2295 minutes or 38.25 hours. Adding to the raw
        // value would give 38.249.
        QTest::newRow("off the minute") << 37.999 << true << false << "38:00" << 38.25 << "38:15";
        // Shown as zero, and a step up lands on the lower limit of one hour instead of carrying
        // the invalid number on.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << true << false << "0:00" << 1.0
                                      << "1:00";
    }
    void theGoalSteps()
    {
        QFETCH(double, stored);
        QFETCH(bool, up);
        QFETCH(bool, fine);
        QFETCH(QString, shownBefore);
        QFETCH(double, storedAfter);
        QFETCH(QString, shownAfter);
        Scene s;
        s.prefs.setWeeklyGoalHours(stored);
        QCOMPARE(s.model.weeklyGoalText(), shownBefore);
        s.model.stepWeeklyGoal(up, fine);
        // For doubles this comparison allows a tiny relative difference, so sums with a sixtieth
        // need not match to the last bit.
        QCOMPARE(s.prefs.weeklyGoalHours(), storedAfter);
        QCOMPARE(s.model.weeklyGoalText(), shownAfter);
    }

    // Typed hours, as a user writes them; anything else, or a goal outside 1 to 80 hours, is refused
    // and the goal stays.
    void theGoalTakesTypedHours_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("storedAfter");
        QTest::addColumn<bool>("taken");
        QTest::newRow("whole hours") << "32" << 32.0 << true;
        QTest::newRow("hours and minutes") << "32:30" << 32.5 << true;
        QTest::newRow("a fraction with a point") << "37.75" << 37.75 << true;
        // Surrounding spaces and the trailing h are ignored, and the comma works as a decimal
        // point: half an hour, not five minutes.
        QTest::newRow("a fraction with a comma, an h and spaces") << " 37,5 h " << 37.5 << true;
        QTest::newRow("the top") << "80" << 80.0 << true;
        QTest::newRow("the bottom") << "1:00" << 1.0 << true;
        // One minute beyond the limit is refused, not pulled back to 80 as a step would be.
        QTest::newRow("over the top") << "80:01" << 38.0 << false;
        QTest::newRow("under the bottom") << "0:59" << 38.0 << false;
        QTest::newRow("sixty minutes") << "32:60" << 38.0 << false;
        QTest::newRow("a colon without minutes") << "32:" << 38.0 << false;
        QTest::newRow("words") << "forty" << 38.0 << false;
        QTest::newRow("nothing") << "" << 38.0 << false;
        QTest::newRow("a negative") << "-5" << 38.0 << false;
    }
    void theGoalTakesTypedHours()
    {
        QFETCH(QString, typed);
        QFETCH(double, storedAfter);
        QFETCH(bool, taken);
        Scene s;
        // Refused rows expect this 38 back. No accepted row uses it, so a value that was wrongly
        // ignored would be noticed.
        s.prefs.setWeeklyGoalHours(38);
        const Outcome outcome = s.model.setWeeklyGoalText(typed);
        QCOMPARE(bool(outcome), taken);
        if (!taken)
            QCOMPARE(outcome.reasonText(), localizedText(QStringLiteral("settings.goal.hours_invalid")));
        QCOMPARE(s.prefs.weeklyGoalHours(), storedAfter);
    }

    void daysStayWithinTheWeek()
    {
        Scene s;
        s.prefs.setWeeklyGoalHours(38);
        // 38 hours over five days is 7.6 hours, or 7:36. With four days it is 9.5 hours, or 9:30.
        QCOMPARE(s.model.perDayText(), QStringLiteral("7:36"));
        s.model.stepWorkDays(false);
        QCOMPARE(s.model.workDaysText(), QStringLiteral("4"));
        QCOMPARE(s.model.perDayText(), QStringLiteral("9:30"));
        s.prefs.setWorkDaysPerWeek(7);
        s.model.stepWorkDays(true);
        QCOMPARE(s.prefs.workDaysPerWeek(), 7);
        s.prefs.setWorkDaysPerWeek(1);
        s.model.stepWorkDays(false);
        QCOMPARE(s.prefs.workDaysPerWeek(), 1);
    }

    void breakAllowanceTexts_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        // Expected texts are built from the same localized keys as the model's, so the rows test
        // which form is chosen and with which numbers, not the wording.
        const auto minutes = [](int m) { return localizedText("settings.goal.minutes", {QString::number(m)}); };
        const auto hours = [](int h) { return localizedText("settings.goal.hours", {QString::number(h)}); };
        const auto both = [](int h, int m) {
            return localizedText("settings.goal.hours_minutes", {QString::number(h), QString::number(m)});
        };
        // Zero takes the minutes form although it is a whole number of hours. From 60 up, whole
        // hours drop the minutes, and other values are split: 165 is 2 hours and 45 minutes.
        QTest::newRow("0") << 0 << minutes(0);
        QTest::newRow("15") << 15 << minutes(15);
        QTest::newRow("60") << 60 << hours(1);
        QTest::newRow("75") << 75 << both(1, 15);
        QTest::newRow("120") << 120 << hours(2);
        QTest::newRow("165") << 165 << both(2, 45);
        QTest::newRow("180") << 180 << hours(3);
    }
    void breakAllowanceTexts()
    {
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QCOMPARE(GoalSettingsModel::breakAllowanceText(minutes), text);
    }

    void breakAllowanceStepsInQuartersWithinThreeHours()
    {
        Scene s;
        s.prefs.setBreakAllowanceMinutes(0);
        // At 0 and at 180 a step outwards is ignored; between them a step is 15 minutes.
        s.model.stepBreakAllowance(false);
        QCOMPARE(s.prefs.breakAllowanceMinutes(), 0);
        s.model.stepBreakAllowance(true);
        QCOMPARE(s.prefs.breakAllowanceMinutes(), 15);
        s.prefs.setBreakAllowanceMinutes(180);
        s.model.stepBreakAllowance(true);
        QCOMPARE(s.prefs.breakAllowanceMinutes(), 180);
    }

    void whatTheModeShows_data()
    {
        QTest::addColumn<GoalMode>("mode");
        QTest::addColumn<bool>("onlyWorked");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<bool>("onlyWorkedSwitch");
        QTest::addColumn<QString>("footer");
        // The worked days setting is on here, yet its switch stays hidden: it shows in weekly mode
        // only, where it also decides the footer.
        QTest::newRow("none") << GoalMode::none << true << false << false << "settings.goal.description.none";
        QTest::newRow("daily") << GoalMode::daily << true << true << false << "settings.goal.description.daily";
        QTest::newRow("weekly, worked days")
            << GoalMode::weekly << true << true << true << "settings.goal.description.weekly_worked_days";
        QTest::newRow("weekly, all days")
            << GoalMode::weekly << false << true << true << "settings.goal.description.weekly_all_days";
    }
    void whatTheModeShows()
    {
        QFETCH(GoalMode, mode);
        QFETCH(bool, onlyWorked);
        QFETCH(bool, rows);
        QFETCH(bool, onlyWorkedSwitch);
        QFETCH(QString, footer);
        Scene s;
        s.prefs.setGoalMode(mode);
        s.prefs.setWeeklyOnlyWorkedDays(onlyWorked);
        QCOMPARE(s.model.showsGoalRows(), rows);
        QCOMPARE(s.model.showsPace(), rows);
        QCOMPARE(s.model.showsOnlyWorkedDays(), onlyWorkedSwitch);
        QCOMPARE(s.model.goalFooterKey(), footer);
    }

    void usualStartIsAClockTimeToday()
    {
        // The clock's noon UTC is morning in New York on the same date, so today is 10 March in
        // both zones.
        const TimeZoneGuard zone("America/New_York");
        Scene s;
        QCOMPARE(s.model.usualStart(), resolveLocalDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        s.model.setUsualStart(resolveLocalDateTime(QDate(2026, 3, 10), QTime(8, 30)));
        QCOMPARE(s.prefs.usualStartMinutes(), 510);
        // An invalid time resets the start to 9:00, which is 540 minutes, instead of keeping the
        // 510 just stored.
        s.model.setUsualStart(QDateTime());
        QCOMPARE(s.prefs.usualStartMinutes(), 540);
    }

    void aSkippedUsualStartShowsTheNextTimeAndWritesNothing()
    {
        const TimeZoneGuard zone("Europe/Berlin");
        Scene s;
        // On this date Berlin's clocks jump from 2:00 to 3:00, so the stored 150 minutes, 2:30,
        // does not exist. The model shows 3:00, the first time after the gap, and reading it must
        // not overwrite the preference, which is valid again on other days.
        s.clock.set(QDateTime(QDate(2026, 3, 29), QTime(10, 0), Qt::UTC));
        s.prefs.setUsualStartMinutes(150);
        QCOMPARE(s.model.usualStart().toLocalTime().time(), QTime(3, 0));
        QCOMPARE(s.prefs.usualStartMinutes(), 150);
    }
};

TICKWELL_TEST(GoalSettingsModelTest)
#include "GoalSettingsModelTest.moc"
