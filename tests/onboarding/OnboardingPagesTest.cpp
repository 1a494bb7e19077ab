/*
 * Checks what the first-run pages write to the preferences and what they read back. Most tests fix
 * the clock, build the application model through its fixture, call a page's methods directly and
 * compare the preferences and the displayed text right after the call. The menu bar mock is tested
 * through static functions, and the summary as a value made from the source, the project name and
 * the preferences. A hot-key change takes a longer path, from the preference through the fake
 * registration to the model's state and alert, and from there to the page's text.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "onboarding/OnboardingAppearancePage.h"
#include "onboarding/OnboardingGoalPage.h"
#include "onboarding/OnboardingHotKeyPage.h"
#include "onboarding/OnboardingMenuBarMock.h"
#include "onboarding/OnboardingSummary.h"
#include "platform/LocalizedText.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// UTC keeps the results independent of the day and the time zone of the machine that runs the
// tests.
const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

// Expected strings are looked up by key, so a test checks which text is shown and survives a
// change of its wording.
QString text(const char *key, const QStringList &arguments = {})
{
    return localizedText(QLatin1String(key), arguments);
}

// The label is stored beside the key and modifiers, and the summary shows that label unchanged, so
// it has to be spelled out here.
const HotKeyCombo ctrlAltT{28, HotKeyCombo::controlModifier | HotKeyCombo::optionModifier, QStringLiteral("Ctrl+Alt+T")};

} // namespace

// The rules of the flow's pages: each choice written at once, and what the pages read back.
class OnboardingPagesTest : public QObject
{
    Q_OBJECT

private slots:
    // Weekday numbers count from Sunday as 1, so 7 is Saturday, while workingDays() holds Saturday
    // at index 5. The number passed to toggleWorkingDay() is therefore not an index into that
    // list.
    void aWorkingSaturday()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        f.prefs.setGoalMode(GoalMode::weekly);
        OnboardingGoalPage page(f.model);
        // The untouched weekly goal is 38 hours: 38 / 5 = 7.6 hours, which is 7:36.
        QCOMPARE(page.perDayText(), QStringLiteral("7:36"));
        QVERIFY(!page.workingDays().at(5).working);
        page.toggleWorkingDay(7);
        // Only Sunday is left hidden, and the count of working days follows the set: 7 - 1 = 6.
        QCOMPARE(f.prefs.hiddenWeekdays(), (QSet<int>{1}));
        QCOMPARE(f.prefs.workDaysPerWeek(), 6);
        // The weekly goal stays and is spread over more days: 38 / 6 is 6 hours and 20 minutes.
        QCOMPARE(page.perDayText(), QStringLiteral("6:20"));
        QVERIFY(page.workingDays().at(5).working);
    }

    // The last working day stays; the working days are written all the same.
    void theLastWorkingDayStays()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        f.prefs.setHiddenWeekdays({1, 2, 3, 4, 5, 7});
        // A count of 3 contradicts the six hidden days. The refused toggle still has to write the
        // count that follows from the set, 7 - 6 = 1.
        f.prefs.setWorkDaysPerWeek(3);
        OnboardingGoalPage page(f.model);
        page.toggleWorkingDay(6);
        QCOMPARE(f.prefs.hiddenWeekdays(), (QSet<int>{1, 2, 3, 4, 5, 7}));
        QCOMPARE(f.prefs.workDaysPerWeek(), 1);
    }

    // A step is half an hour and the goal stays within 1 to 80 hours. Qt Test runs
    // theHoursStepper() once for each row, pairing the two by name.
    void theHoursStepper_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<bool>("up");
        QTest::addColumn<double>("after");
        QTest::addColumn<QString>("shown");
        QTest::newRow("38:00 up") << 38.0 << true << 38.5 << "38:30";
        QTest::newRow("38:00 down") << 38.0 << false << 37.5 << "37:30";
        QTest::newRow("80 up") << 80.0 << true << 80.0 << "80:00";
        QTest::newRow("1 down") << 1.0 << false << 1.0 << "1:00";
        // A whole step would give 80.25, so the result is cut to the limit instead of the step
        // being refused.
        QTest::newRow("79:45 up") << 79.75 << true << 80.0 << "80:00";
    }
    void theHoursStepper()
    {
        QFETCH(double, stored);
        QFETCH(bool, up);
        QFETCH(double, after);
        QFETCH(QString, shown);
        FixedClock clock(noon);
        AppModelFixture f;
        f.prefs.setGoalMode(GoalMode::daily);
        // The goal is stored as weekly hours in daily mode too, and the stepper works on that same
        // value.
        f.prefs.setWeeklyGoalHours(stored);
        OnboardingGoalPage page(f.model);
        QVERIFY(page.showsHours());
        page.stepWeeklyHours(up);
        QCOMPARE(f.prefs.weeklyGoalHours(), after);
        QCOMPARE(page.weeklyHoursText(), shown);
        // Asks about the direction just stepped. Each row that ends on 1 or 80 got there by moving
        // towards that limit, so a further step must be barred.
        QCOMPARE(page.canStepWeeklyHours(up), after > 1.0 && after < 80.0);
    }

    // Typed hours are read as the settings' goal field reads them; a refusal keeps the goal.
    void theHoursTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("after");
        QTest::addColumn<QString>("shown");
        QTest::newRow("hours and minutes") << "32:30" << 32.5 << "32:30";
        // The comma counts as a decimal separator and the unit is dropped: 0.25 hours is 15
        // minutes.
        QTest::newRow("a fraction with a comma and an h") << "37,25 h" << 37.25 << "37:15";
        // One minute over the limit is refused, not cut to 80:00 as the stepper would do.
        QTest::newRow("over the top") << "80:01" << 38.0 << "38:00";
        QTest::newRow("words") << "forty" << 38.0 << "38:00";
    }
    void theHoursTyped()
    {
        QFETCH(QString, typed);
        QFETCH(double, after);
        QFETCH(QString, shown);
        FixedClock clock(noon);
        AppModelFixture f;
        f.prefs.setGoalMode(GoalMode::weekly);
        OnboardingGoalPage page(f.model);
        const Outcome outcome = page.setWeeklyHoursText(typed);
        // 38 is the goal before typing, so an unchanged value stands for a refusal. A row for
        // accepted input must therefore use another number.
        QCOMPARE(bool(outcome), after != 38.0);
        if (!outcome)
            QCOMPARE(outcome.reasonText(), text("settings.goal.hours_invalid"));
        QCOMPARE(f.prefs.weeklyGoalHours(), after);
        QCOMPARE(page.weeklyHoursText(), shown);
    }

    // The pulsing rows fit a sine with a period of 3 seconds around 5.5: 5.5 + 1.2 * sin(2 * pi *
    // t / 3). At 0.75 the sine is 1 and gives 6.7, at 2.25 it is -1 and gives 4.3, and 3.75
    // repeats 0.75.
    void theMocksDot_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("pulse");
        QTest::addColumn<bool>("reducesMotion");
        QTest::addColumn<double>("diameter");
        QTest::newRow("t = 0") << 0.0 << true << false << 5.5;
        QTest::newRow("t = 0.75") << 0.75 << true << false << 6.7;
        QTest::newRow("t = 2.25") << 2.25 << true << false << 4.3;
        QTest::newRow("a period later") << 3.75 << true << false << 6.7;
        // A resting dot has its own size of 5.0, not the 5.5 at the middle of the pulse.
        QTest::newRow("pulse off") << 0.75 << false << false << 5.0;
        QTest::newRow("reduced motion") << 0.75 << true << true << 5.0;
    }
    void theMocksDot()
    {
        QFETCH(double, seconds);
        QFETCH(bool, pulse);
        QFETCH(bool, reducesMotion);
        QFETCH(double, diameter);
        QVERIFY(qAbs(OnboardingMenuBarMock::dotDiameter(seconds, pulse, reducesMotion) - diameter) < 1e-9);
        QCOMPARE(OnboardingMenuBarMock::timerMayRun(pulse, reducesMotion), pulse && !reducesMotion);
        // The pulse takes its phase from the time since this instant, so with the clock set that
        // many seconds later dotDiameterNow() must agree with dotDiameter().
        const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        FixedClock clock(reference.addMSecs(qint64(seconds * 1000)));
        QVERIFY(qAbs(OnboardingMenuBarMock::dotDiameterNow(pulse, reducesMotion) - diameter) < 1e-9);
        // Reduced motion shows the toggle as off and disables it, even where the pulse argument is
        // true.
        QCOMPARE(OnboardingMenuBarMock::pulseToggleShownOn(pulse, reducesMotion), pulse && !reducesMotion);
        QCOMPARE(OnboardingMenuBarMock::pulseToggleEnabled(reducesMotion), !reducesMotion);
    }

    void theMocksTimeText()
    {
        // No time display means no text at all, which is distinct from an empty string.
        QCOMPARE(OnboardingMenuBarMock::sampleTimeText(MenuBarTimeDisplay::none), std::nullopt);
        QCOMPARE(OnboardingMenuBarMock::sampleTimeText(MenuBarTimeDisplay::total), std::optional(QStringLiteral("5:42")));
        QCOMPARE(OnboardingMenuBarMock::sampleTimeText(MenuBarTimeDisplay::currentActivity),
                 std::optional(QStringLiteral("0:32")));
        QCOMPARE(OnboardingMenuBarMock::timeTextPointSize(MenuBarTextSize::large), 15.5);
    }

    void theSwatches()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        OnboardingAppearancePage page(f.prefs);
        auto swatches = page.swatches();
        QCOMPARE(swatches.size(), 21);
        QCOMPARE(swatches.first().accessibleName, text("theme.accent.red"));
        QCOMPARE(std::count_if(swatches.cbegin(), swatches.cend(), [](const auto &s) { return s.selected; }), 1);

        f.prefs.setAccentChoice(ThemeAccent::teal);
        // A custom colour takes precedence over the preset, so no swatch is selected although teal
        // is still the stored choice.
        f.prefs.setCustomAccentHex(QStringLiteral("#123456"));
        swatches = page.swatches();
        QVERIFY(std::none_of(swatches.cbegin(), swatches.cend(), [](const auto &s) { return s.selected; }));
        // Teal is already stored, yet choosing it must still clear the custom colour, or the
        // swatch would stay unselected.
        page.chooseAccent(ThemeAccent::teal);
        QCOMPARE(f.prefs.customAccentHex(), std::nullopt);
        QVERIFY(page.swatches().at(9).selected);
        QCOMPARE(page.swatches().at(9).accent, ThemeAccent::teal);

        QVERIFY(!page.isCompactSelected());
        page.chooseCompactRows(true);
        QVERIFY(f.prefs.compactRows());
    }

    void theSummary()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        // The project name is only white space and counts as none. With no hot key set either, the
        // summary has no last row.
        auto summary = OnboardingSummary::make(std::nullopt, QStringLiteral(" \n"), f.prefs);
        QCOMPARE(summary.storage.value, text("onboarding.local.title"));
        QCOMPARE(summary.entry.symbol, QStringLiteral("bolt"));
        QCOMPARE(summary.entry.value, text("onboarding.entry.quick.title"));
        QCOMPARE(summary.schedule.value, text("goal.mode.none"));
        QCOMPARE(summary.menuBarTime.value, title(MenuBarTimeDisplay::total));
        QCOMPARE(summary.menuBarClick.value, title(MenuBarClickAction::statusMenu));
        QVERIFY(!summary.hasLastRow());

        f.prefs.setAlwaysPreferQuickEntry(false);
        f.prefs.setGoalMode(GoalMode::weekly);
        f.prefs.setWeeklyGoalHours(37.5);
        f.prefs.setQuickEntryHotKey(ctrlAltT);
        f.prefs.setMenuBarTimeDisplay(MenuBarTimeDisplay::currentActivity);
        // Written past the typed setter to store a value that no action has. Reading it falls back
        // to the status menu.
        f.defaults.app.setValue(QStringLiteral("menuBarClickAction"), QStringLiteral("somewhereElse"));
        summary = OnboardingSummary::make(OnboardingSource::tevraServer, QStringLiteral("  Web "), f.prefs);
        QCOMPARE(summary.storage.value, text("onboarding.tevra_server.title"));
        QCOMPARE(summary.entry.symbol, QStringLiteral("rectangle.and.pencil.and.ellipsis"));
        QCOMPARE(summary.entry.value, text("onboarding.entry.window.title"));
        // 37.5 hours reads 37:30, and 5 is the count of working days, which this test leaves
        // untouched.
        QCOMPARE(summary.schedule.value, text("onboarding.done.goal_value", {"37:30", "5"}));
        QCOMPARE(summary.menuBarTime.value, title(MenuBarTimeDisplay::currentActivity));
        QCOMPARE(summary.menuBarClick.value, title(MenuBarClickAction::statusMenu));
        QCOMPARE(summary.hotKey->value, QStringLiteral("Ctrl+Alt+T"));
        // A keyboard, as on the hot-key step: no command key on Linux.
        QCOMPARE(summary.hotKey->symbol, QStringLiteral("keyboard"));
        QCOMPARE(summary.project->value, QStringLiteral("Web"));

        f.prefs.setQuickEntryHotKey(std::nullopt);
        // The hot key and the project are independent: removing one keeps the other.
        summary = OnboardingSummary::make(OnboardingSource::harvest, QStringLiteral("Web"), f.prefs);
        QCOMPARE(summary.storage.value, text("onboarding.harvest.title"));
        QVERIFY(!summary.hotKey && summary.project);
    }

    // The hot-key step says what the registration answered; a combination that registers clears
    // the alert of one that was in use.
    void theHotKeyRegistration()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        // Must come before the first hot-key change, since the callbacks carry a changed
        // preference on to the registration.
        f.model.installPreferenceCallbacks();
        QCOMPARE(f.model.hotKeyRegistration(), std::nullopt);
        const QSignalSpy answers(&f.model, &AppModel::hotKeyRegistrationChanged);
        // The fake's answer is set before the preference, because the registration is asked while
        // the preference is being set.
        f.services.hotKey.answer = HotKeyRegistration::inUse;
        f.prefs.setQuickEntryHotKey(ctrlAltT);
        QCOMPARE(f.model.hotKeyRegistration(), std::optional(HotKeyRegistration::inUse));
        QCOMPARE(f.model.pending().errorMessage, std::optional(text("quick_entry.error.shortcut_in_use")));
        QCOMPARE(OnboardingHotKeyPage::registrationText(f.model.hotKeyRegistration(), true),
                 std::optional(text("onboarding.hotkey.in_use")));

        f.services.hotKey.answer = HotKeyRegistration::registered;
        f.prefs.setQuickEntryHotKey(HotKeyCombo{29, HotKeyCombo::controlModifier, QStringLiteral("Ctrl+Y")});
        QCOMPARE(f.model.hotKeyRegistration(), std::optional(HotKeyRegistration::registered));
        QCOMPARE(f.model.pending().errorMessage, std::nullopt);
        // One signal for each of the two changes so far: in use, then registered.
        QCOMPARE(answers.size(), 2);

        // Another alert is not the hot key's to clear.
        f.model.setErrorMessage(QStringLiteral("Something else"));
        // This combination registers too, but the alert now holds a message that did not come from
        // the hot key.
        f.prefs.setQuickEntryHotKey(ctrlAltT);
        QCOMPARE(f.model.pending().errorMessage, std::optional(QStringLiteral("Something else")));

        f.services.hotKey.answer = HotKeyRegistration::unsupported;
        // The same combination is set again, and the registration is still asked anew and its
        // answer replaces the old one.
        f.prefs.setQuickEntryHotKey(ctrlAltT);
        QCOMPARE(f.model.hotKeyRegistration(), std::optional(HotKeyRegistration::unsupported));
        QCOMPARE(OnboardingHotKeyPage::registrationText(f.model.hotKeyRegistration(), false),
                 std::optional(text("onboarding.hotkey.unsupported")));
        // A successful registration and one not yet tried both give no line to show.
        QCOMPARE(OnboardingHotKeyPage::registrationText(HotKeyRegistration::registered, false), std::nullopt);
        QCOMPARE(OnboardingHotKeyPage::registrationText(std::nullopt, true), std::nullopt);
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in a .cpp file and
// its generated code needs the full definition.
TICKWELL_TEST(OnboardingPagesTest)
#include "OnboardingPagesTest.moc"
