/*
 * Checks the model behind the week strip against an app model with its store, at a pinned time and
 * time zone. A scene's records go into the store, save() commits and reloads them, and the strip
 * is then read through day() or through its changed signal. Preferences, the selected day and the
 * current time reach the strip without save(). Expected wording is built from the same localized
 * strings and formatters, so it does not depend on one language. The colour tests at the end need
 * no scene and work from flags and a Theme.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "model/StoredDayOff.h"
#include "platform/LocalizedText.h"
#include "theme/SemanticColors.h"
#include "time/DateFormatter.h"
#include "week/CalendarHeaderColors.h"
#include "week/WeekStripModel.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Local wall time in Berlin, as UTC.
QDateTime local(int day, int hour = 0, int minute = 0)
{
    // Qt::LocalTime uses the zone in force at the moment of the call, so a TimeZoneGuard must
    // already exist. In December Berlin is one hour ahead of UTC: local(11, 14) is 13:00 UTC.
    return QDateTime(QDate(2024, 12, day), QTime(hour, minute), Qt::LocalTime).toUTC();
}

// Berlin, Wednesday 11 December 2024 at 14:00, an 8-hour goal and the strip over the selected week
// (Monday 9 to Friday 13; the weekend hidden, as by default).
struct StripScene {
    // Members are built in the order they are declared, and that order matters here: the clock's
    // start value calls local(), which needs the zone, and the strip is handed the model inside f.
    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock{local(11, 14)};
    AppModelFixture f;
    WeekStripModel strip{f.model};

    StripScene()
    {
        // 40 hours over 5 work days make the daily goal of 8 hours that the deficit and day-off
        // tests count with.
        f.prefs.setGoalMode(GoalMode::daily);
        f.prefs.setWeeklyGoalHours(40);
        f.prefs.setWorkDaysPerWeek(5);
    }

    // Puts the day off into the store's context only. The strip is read after save(), once the
    // model has loaded the record.
    void dayOff(int day, qint64 seconds)
    {
        f.context().insert(StoredDayOff::init(QUuid::createUuid(), dayKey(local(day)), seconds));
    }
    void save()
    {
        // The commit comes first, because the reload reads back what the store holds.
        f.commit();
        f.model.reloadFromStore();
    }
    // Finds a day by its local midnight and returns a copy, which keeps its old values when the
    // strip changes. Tests therefore call day() again after each change.
    WeekStripDay day(int dayOfMonth) const
    {
        for (const auto &day : strip.days()) {
            if (day.date == local(dayOfMonth))
                return day;
        }
        // Asking for a hidden day or one of another week is a mistake in the test itself, so it
        // aborts instead of returning an empty day.
        qFatal("day %d is not shown", dayOfMonth);
    }
    // Builds the spoken label a day should have: its full title first, then the given parts,
    // joined by the localized list separator.
    static QString label(int day, const QStringList &parts)
    {
        return (QStringList{dayTitleFormatter().format(local(day))} + parts)
            .join(localizedText(QStringLiteral("common.list_separator")));
    }
};

using Color = WeekStripColors::Color;
using Source = Color::Source;

} // namespace

Q_DECLARE_METATYPE(WeekStripColors)

// The strip's days, their totals and spoken labels, its colours, its actions and its first focus.
class WeekStripModelTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheVisibleDaysOfTheSelectedWeek()
    {
        StripScene s;
        const auto days = s.strip.days();
        // Weekdays are numbered from Sunday as 1, so the default hides 1 and 7 and leaves Monday
        // to Friday.
        QCOMPARE(days.size(), qsizetype(5));
        QCOMPARE(days.first().dayKey, QStringLiteral("2024-12-09"));
        QCOMPARE(days.last().dayKey, QStringLiteral("2024-12-13"));
        const auto today = s.day(11);
        // Nothing has been selected yet: the selection starts on the clock's own day.
        QVERIFY(today.isToday && today.isSelected);
        QCOMPARE(today.weekdayText, weekdayShortFormatter().format(local(11)).toUpper());
        QCOMPARE(today.dayNumberText, QStringLiteral("11"));
    }

    void totalsAndSpokenLabels()
    {
        StripScene s;
        // Three kinds of day are set up: the 9th with 2 hours tracked, the 10th fully off with 8
        // hours, and the 11th with 4 hours off and 1 hour tracked.
        s.f.entry(local(9, 8), 7200);
        s.dayOff(10, 28800);
        s.dayOff(11, 14400);
        s.f.entry(local(11, 8), 3600);
        // With the dots on, the 9th, at 2 of 8 hours, would be short of its goal and its label
        // would gain another part, so the exact comparisons below would fail.
        s.f.prefs.setShowDeficitDots(false);
        s.save();

        const auto tracked = s.day(9);
        QCOMPARE(tracked.total, 7200.0);
        QCOMPARE(tracked.totalText, QStringLiteral("2:00"));
        QCOMPARE(tracked.accessibilityLabel,
                 StripScene::label(9, {localizedText(QStringLiteral("week.tracked"), {QStringLiteral("2:00")})}));

        // A day off with nothing tracked shows what is off, and its label leaves out the tracked part.
        const auto off = s.day(10);
        QVERIFY(off.isDayOff);
        QCOMPARE(off.totalText, localizedText(QStringLiteral("week.off")));
        QCOMPARE(off.accessibilityLabel, StripScene::label(10, {s.f.model.dayOffAmountDescription(local(10))}));

        // Tracked time takes precedence over the "off" text. The 4 hours off are not added to the
        // total; they appear in the label, after the tracked part.
        const auto partlyOff = s.day(11);
        QCOMPARE(partlyOff.totalText, QStringLiteral("1:00"));
        QCOMPARE(partlyOff.accessibilityLabel,
                 StripScene::label(11, {localizedText(QStringLiteral("week.tracked"), {QStringLiteral("1:00")}),
                                        localizedText(QStringLiteral("day_off.amount_description"),
                                                      {QStringLiteral("4:00"), QStringLiteral("4:00")})}));

        // The shown total is still 0:00, but the label says in words that nothing was tracked.
        const auto empty = s.day(12);
        QCOMPARE(empty.totalText, QStringLiteral("0:00"));
        QCOMPARE(empty.accessibilityLabel,
                 StripScene::label(12, {localizedText(QStringLiteral("week.nothing_tracked"))}));
    }

    void deficitDotsFollowTheirSetting()
    {
        StripScene s;
        s.f.entry(local(9, 8), 3600);
        s.save();
        // One hour of the 8-hour goal is tracked on Monday, so that day is short.
        QVERIFY(s.day(9).isDeficit);
        QVERIFY(s.day(9).accessibilityLabel.endsWith(localizedText(QStringLiteral("week.short_of_goal"))));
        // The 10th is also in the past and has no time at all, yet it is not marked: a day without
        // entries is no deficit.
        QVERIFY(!s.day(10).isDeficit);

        QSignalSpy changed(&s.strip, &WeekStripModel::changed);
        s.f.prefs.setShowDeficitDots(false);
        // The strip must announce a changed setting by itself, with no save() or reload. How often
        // it does so is left open.
        QVERIFY(!changed.isEmpty());
        QVERIFY(!s.day(9).isDeficit);
        QVERIFY(!s.day(9).accessibilityLabel.contains(localizedText(QStringLiteral("week.short_of_goal"))));
    }

    void aRunningTimerGrowsWithTheMinute()
    {
        StripScene s;
        s.f.running(local(11, 13));
        s.save();
        QCOMPARE(s.day(11).totalText, QStringLiteral("1:00"));
        QSignalSpy changed(&s.strip, &WeekStripModel::changed);
        // Moves the model's time while the FixedClock stays at 14:00. The timer began at 13:00, so
        // its total goes from 1:00 to 1:30, with exactly one signal for the step.
        s.f.model.setNow(local(11, 14, 30));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(s.day(11).totalText, QStringLiteral("1:30"));
        QVERIFY(s.day(11).accessibilityLabel.contains(
            localizedText(QStringLiteral("week.tracked"), {QStringLiteral("1:30")})));
    }

    // Left running since last night, the timer is stored under yesterday and listed today: each day
    // counts the part it ran on that day, so no minute counts twice.
    void aTimerStoredUnderYesterdayCountsToday()
    {
        StripScene s;
        const auto timer = s.f.running(local(10, 22));
        s.save();
        // The record keeps the day it was started on, so the split below cannot come from the
        // stored date.
        QCOMPARE(timer->spentDate(), QStringLiteral("2024-12-10"));
        // From 22:00 to 14:00 are 16 hours: 14 after midnight belong to the 11th and 2 before it
        // to the 10th.
        QCOMPARE(s.day(11).totalText, QStringLiteral("14:00"));
        QVERIFY(s.day(11).accessibilityLabel.contains(
            localizedText(QStringLiteral("week.tracked"), {QStringLiteral("14:00")})));
        QCOMPARE(s.day(10).totalText, QStringLiteral("2:00"));
        // The 14 hours counted today are above the 8-hour goal. Counting them all under yesterday
        // would leave today short.
        QVERIFY(!s.f.model.selectedWeekDeficitDays().contains(local(11)));
    }

    // A timer started seconds before midnight and asked about from then is deleted by Discard: the
    // strip's last word on today must not count it any more.
    void discardingALeftTimerEmptiesTodayAtOnce()
    {
        StripScene s;
        const auto timer = s.f.running(local(10, 23, 59).addSecs(45));
        // Set before save(), so the stored record and the reloaded model both have the timer
        // created at the moment it started.
        timer->setCreatedAt(*timer->startedAt());
        s.save();
        // This check is what raises the pending idle question, and discardIdleTime needs that
        // question as its argument.
        s.f.model.checkOvernightTimer();
        QVERIFY(s.f.model.pending().idle);
        QStringList shown;
        // Records what the strip shows at the moment of each signal. Reading it after the discard
        // would miss a last signal sent while the old total was still counted.
        connect(&s.strip, &WeekStripModel::changed, this, [&] { shown << s.day(11).totalText; });
        QVERIFY(s.f.model.discardIdleTime(*s.f.model.pending().idle));
        // The discarded time covers the timer's whole run, so no shortened entry is left behind.
        QVERIFY(s.f.context().fetch<StoredEntry>(FetchDescriptor()).empty());
        // The list must be known to hold something before last() is called on it.
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.last(), QStringLiteral("0:00"));
    }

    void selectingAndSteppingWeeks()
    {
        StripScene s;
        // A time within the day is enough: the selection is stored as that day's midnight.
        s.strip.selectDay(local(12, 16, 30));
        QCOMPARE(s.f.model.selectedDate(), local(12));
        QVERIFY(s.day(12).isSelected && !s.day(12).isToday);
        QVERIFY(s.day(11).isToday && !s.day(11).isSelected);

        // A step moves the selection by seven days and keeps its weekday: 12 to 19, then two steps
        // back to the 5th.
        s.strip.stepWeek(1);
        QCOMPARE(s.f.model.selectedDate(), local(19));
        QCOMPARE(s.strip.days().first().dayKey, QStringLiteral("2024-12-16"));
        s.strip.stepWeek(-1);
        s.strip.stepWeek(-1);
        QCOMPARE(s.f.model.selectedDate(), local(5));
    }

    void aHiddenSelectedWeekdayKeepsItsWeekdayAndNoButtonIsSelected()
    {
        StripScene s;
        s.f.model.selectDay(local(14)); // Saturday, hidden
        const auto days = s.strip.days();
        QVERIFY(std::none_of(days.begin(), days.end(), [](const auto &day) { return day.isSelected; }));
        // The step starts from the hidden Saturday and lands on the next one, the 21st. Moving to
        // a visible day first would lose the weekday.
        s.strip.stepWeek(1);
        QCOMPARE(s.f.model.selectedDate(), local(21));
    }

    void initialFocus_data()
    {
        // Days of December 2024; today is Wednesday the 11th.
        QTest::addColumn<int>("selected");
        QTest::addColumn<QSet<int>>("hidden");
        QTest::addColumn<int>("focus");
        // The rows come down to the visible day nearest to today, whatever is selected: in this
        // one the 9th is selected and the 11th gets the focus.
        QTest::newRow("this week: today") << 9 << QSet<int>{1, 7} << 11;
        QTest::newRow("week after today: its first day") << 18 << QSet<int>{1, 7} << 16;
        QTest::newRow("week before today: its last day") << 4 << QSet<int>{1, 7} << 6;
        // Weekday 4 is Wednesday, so today is hidden. The 10th and the 12th are equally near, and
        // the earlier one wins.
        QTest::newRow("today hidden: the earlier neighbour") << 9 << QSet<int>{1, 4, 7} << 10;
    }

    void initialFocus()
    {
        QFETCH(int, selected);
        QFETCH(QSet<int>, hidden);
        QFETCH(int, focus);
        // The table holds plain day numbers because local() needs the zone, which is set only once
        // this scene exists.
        StripScene s;
        s.f.prefs.setHiddenWeekdays(hidden);
        s.f.model.selectDay(local(selected));
        // initialFocusDay() changes state: the first call gives the day and sets this flag, and
        // later calls give nothing.
        QVERIFY(!s.strip.hasSetInitialFocus());
        QCOMPARE(s.strip.initialFocusDay(), std::optional(local(focus)));
        QVERIFY(s.strip.hasSetInitialFocus());
        // A second showing of the main window moves nothing.
        QCOMPARE(s.strip.initialFocusDay(), std::nullopt);
    }

    void withoutVisibleDaysNothingIsFocused()
    {
        StripScene s;
        s.f.prefs.setHiddenWeekdays({1, 2, 3, 4, 5, 6, 7});
        QVERIFY(s.strip.days().isEmpty());
        QCOMPARE(s.strip.initialFocusDay(), std::nullopt);
        // The one chance is used up even when there was no day to focus.
        QVERIFY(s.strip.hasSetInitialFocus());
    }

    void accentStripNeedsBothSettings()
    {
        StripScene s;
        s.f.prefs.setAccentHeader(true);
        s.f.prefs.setAccentWeekStrip(true);
        // The strip's own setting counts only while the header is accented too; switching off
        // either one is enough to lose the accent.
        QVERIFY(s.strip.usesAccentStrip());
        s.f.prefs.setAccentWeekStrip(false);
        QVERIFY(!s.strip.usesAccentStrip());
        s.f.prefs.setAccentWeekStrip(true);
        s.f.prefs.setAccentHeader(false);
        QVERIFY(!s.strip.usesAccentStrip());
    }

    void colours_data()
    {
        QTest::addColumn<bool>("accentStrip");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("today");
        QTest::addColumn<WeekStripColors>("colors");
        // Colours are named by their source and an opacity, so the table holds for whatever theme
        // is in use.
        const Color accent{Source::accent, 1};
        const Color readableAccent{Source::readableAccent, 1};
        const Color onAccent{Source::onAccent, 1};
        const Color onAccentTint{Source::onAccentTint, 1};
        const Color primary{Source::primary, 1};
        const Color secondary{Source::secondary, 1};
        // Keeps a colour's source and replaces its opacity.
        const auto at = [](Color color, double opacity) { return Color{color.source, opacity}; };

        const WeekStripColors accentSelected{at(onAccent, 0.75), accent,  at(onAccentTint, 0.35), onAccent, onAccent,
                                             onAccent,           onAccent};
        QTest::newRow("accent, selected") << true << true << false << accentSelected;
        // Being selected outweighs being today: the same colours are expected as in the row above.
        QTest::newRow("accent, selected over today") << true << true << true << accentSelected;
        // On an accent strip, today differs from other days only in the third and fourth colours:
        // 0.55 and 0.28 here, 0.8 and 0.12 in the next row.
        QTest::newRow("accent, today") << true << false << true
                                       << WeekStripColors{
                                              at(onAccent, 0.75), onAccent, at(accent, 0.55), at(onAccentTint, 0.28),
                                              at(onAccent, 0.75), onAccent, onAccent};
        QTest::newRow("accent, other") << true << false << false
                                       << WeekStripColors{
                                              at(onAccent, 0.75), onAccent, at(accent, 0.8), at(onAccentTint, 0.12),
                                              at(onAccent, 0.75), onAccent, onAccent};

        // The last colour is present only on an accent strip; the plain rows expect it to be
        // missing.
        const WeekStripColors plainSelected{secondary,      onAccent,       accent,      accent,
                                            readableAccent, readableAccent, std::nullopt};
        QTest::newRow("plain, selected") << false << true << false << plainSelected;
        QTest::newRow("plain, selected over today") << false << true << true << plainSelected;
        QTest::newRow("plain, today") << false << false << true
                                      << WeekStripColors{secondary, primary,        at(accent, 0.15), at(accent, 0.15),
                                                         secondary, readableAccent, std::nullopt};
        QTest::newRow("plain, other") << false << false << false
                                      << WeekStripColors{secondary,         primary,   at(primary, 0.06),
                                                         at(primary, 0.06), secondary, readableAccent,
                                                         std::nullopt};
    }

    void colours()
    {
        QFETCH(bool, accentStrip);
        QFETCH(bool, selected);
        QFETCH(bool, today);
        QFETCH(WeekStripColors, colors);
        // Compared with == inside QVERIFY, so a failure names the row but does not print the
        // colours.
        QVERIFY(WeekStripColors::of(accentStrip, selected, today) == colors);
        // The chevron depends on the kind of strip alone, so rows that differ only in selected or
        // today expect the same colour.
        QVERIFY(WeekStripColors::chevron(accentStrip)
                == (accentStrip ? Color{Source::onAccent, 0.9} : Color{Source::secondary, 1}));
    }

    void coloursResolveWithTheTheme()
    {
        Theme theme = Theme::defaultTheme();
        theme.accent = QColor(200, 40, 40);
        theme.onAccent = QColor(Qt::white);
        const QColor tint = WeekStripColors::resolve({Source::accent, 0.55}, theme, ColorScheme::dark);
        // rgb() leaves the alpha out, so the hue is compared exactly here and the opacity
        // separately, with a tolerance because QColor rounds the alpha it stores.
        QCOMPARE(tint.rgb(), theme.accent.rgb());
        QVERIFY(qAbs(tint.alphaF() - 0.55f) < 0.01f);
        // At opacity 1 a source resolves to exactly its theme or semantic colour.
        QCOMPARE(WeekStripColors::resolve({Source::secondary, 1}, theme, ColorScheme::light),
                 SemanticColors::of(ColorScheme::light).secondaryLabel);
        QCOMPARE(WeekStripColors::resolve({Source::onAccent, 1}, theme, ColorScheme::light), theme.onAccent);
        QCOMPARE(WeekStripColors::resolve({Source::readableAccent, 1}, theme, ColorScheme::dark),
                 theme.readableAccent(ColorScheme::dark));
    }

    void headerForegroundFollowsTheHeader()
    {
        Theme theme = Theme::defaultTheme();
        // Black cannot be confused with the white expected on a dark plain header, so the first
        // check proves that onAccent was used.
        theme.onAccent = QColor(Qt::black);
        theme.accentHeader = true;
        QCOMPARE(headerForeground(theme, ColorScheme::dark), theme.onAccent);
        theme.accentHeader = false;
        // A plain header on a dark scheme takes pure white and not the scheme's label colour; a
        // light one takes the label.
        QCOMPARE(headerForeground(theme, ColorScheme::dark), QColor(Qt::white));
        QCOMPARE(headerForeground(theme, ColorScheme::light), SemanticColors::of(ColorScheme::light).label);
        // A native theme drops that special case and uses the label colour in the dark scheme as
        // well.
        theme.native = true;
        QCOMPARE(headerForeground(theme, ColorScheme::dark), SemanticColors::of(ColorScheme::dark).label);
    }
};

TICKWELL_TEST(WeekStripModelTest)
#include "WeekStripModelTest.moc"
