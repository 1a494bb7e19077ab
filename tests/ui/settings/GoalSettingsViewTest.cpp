/*
 * Drives a goal settings view with keys, clicks, accessibility actions and direct writes to the
 * preferences, then checks that the widgets and the stored values agree. Each test builds a fresh
 * Scene, which shows the view over a model fixture and a fake reminder permission. Input travels
 * from a control to the preferences and back into the texts and row visibility that the tests
 * read; a direct write enters halfway and must show up in the same places. The goal mode has to be
 * set before a test works with the hours, because a new profile hides them.
 */
#include "AccessibilityAudit.h"
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "RecordingSettingsServices.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "ui/settings/GoalSettingsView.h"
#include "ui/settings/InactivityReminderControls.h"
#include "ui/settings/SettingsStepper.h"
#include "ui/settings/SettingsStepperRow.h"
#include "ui/settings/WeekdayChip.h"
#include "ui/settings/WeekdayChipRow.h"
#include "ui/theme/SettingsTimePicker.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace {

// Members are built in declaration order and destroyed in reverse. The view is given the model and
// a pointer to the fake reminders, so it is declared last and goes first.
struct Scene {
    Scene()
    {
        SettingsServices services;
        services.reminders = &reminders;
        view = std::make_unique<GoalSettingsView>(fixture.model, services);
        applyThemeRoot(view.get(), Theme::defaultTheme());
        view->resize(540, 680);
        view->show();
        view->activateWindow();
        // Waits for an active window, not merely an exposed one, because
        // QApplication::focusWidget() follows the active window and the typing test checks where
        // Tab lands.
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
    }

    // Asks whether the widget would show if the view did, so a control inside a hidden row counts
    // as hidden too. The name must belong to an existing child, as the result of the lookup is
    // used without a null check.
    bool shown(const char *name) const
    {
        return view->findChild<QWidget *>(QLatin1String(name))->isVisibleTo(view.get());
    }
    // Weekdays run from 1 for Sunday to 7 for Saturday, unlike QDate::dayOfWeek(), where Monday is
    // 1.
    WeekdayChip *chip(int weekday) const
    {
        return view->findChild<WeekdayChip *>(QStringLiteral("goal.weekday.%1").arg(weekday));
    }

    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC)};
    AppModelFixture fixture;
    Preferences &prefs = fixture.prefs;
    FakeReminderAuthorization reminders;
    std::unique_ptr<GoalSettingsView> view;
};

} // namespace

class GoalSettingsViewTest : public QObject
{
    Q_OBJECT

private slots:
    void aNewProfileShowsNoGoal()
    {
        Scene s;
        QVERIFY(s.chip(2)->isDayVisible());
        // The weekend starts hidden, and later tests build on this: their first toggle of day 7
        // shows it.
        QVERIFY(!s.chip(1)->isDayVisible() && !s.chip(7)->isDayVisible());
        QVERIFY(!s.shown("pref.weeklyGoalHours"));
        QVERIFY(!s.shown("pref.usualStart"));
        QVERIFY(!s.shown("pref.weeklyOnlyWorkedDays"));
        QVERIFY(!s.shown("pref.inactivityReminderTime"));
        QCOMPARE(s.view->findChild<ThemedLabel *>(QStringLiteral("settings.goal.footer"))->text(),
                 localizedText(QStringLiteral("settings.goal.description.none")));
    }

    void spaceOnAChipTogglesItsDay()
    {
        Scene s;
        WeekdayChip *saturday = s.chip(7);
        saturday->setFocus(Qt::TabFocusReason);
        QTest::keyClick(saturday, Qt::Key_Space);
        // The preference lists the hidden days, so showing Saturday takes 7 out of it. The tooltip
        // then offers the opposite step, hiding the day.
        QVERIFY(!s.prefs.hiddenWeekdays().contains(7));
        QVERIFY(saturday->isDayVisible());
        QCOMPARE(saturday->toolTip(), localizedText(QStringLiteral("settings.goal.hide_day"), {saturday->text()}));
    }

    // A chip is a toggle, checked while its day shows; its toggle action toggles the day, and a
    // refused toggle (the last day that shows) leaves it checked.
    void aChipIsCheckedWhileItsDayShows()
    {
        Scene s;
        for (int weekday = 1; weekday <= 7; ++weekday) {
            QAccessibleInterface *chip = QAccessible::queryAccessibleInterface(s.chip(weekday));
            QCOMPARE(chip->role(), QAccessible::CheckBox);
            QVERIFY(chip->state().checkable);
            QCOMPARE(chip->state().checked, s.chip(weekday)->isDayVisible());
        }
        QAccessibleInterface *saturday = QAccessible::queryAccessibleInterface(s.chip(7));
        // Saturday starts hidden, so three toggles give shown, hidden, shown. The preference and
        // the accessible state are compared after each one, which catches a chip that changes only
        // one of them.
        for (const bool shows : {true, false, true}) {
            saturday->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            QCOMPARE(!s.prefs.hiddenWeekdays().contains(7), shows);
            QCOMPARE(saturday->state().checked, shows);
        }
        // Written straight to the preferences, this leaves 7 as the one day that shows. The next
        // toggle would hide the whole week, so it must change neither the stored set nor the
        // checked state.
        s.prefs.setHiddenWeekdays({1, 2, 3, 4, 5, 6});
        QVERIFY(saturday->state().checked);
        saturday->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(!s.prefs.hiddenWeekdays().contains(7));
        QVERIFY(saturday->state().checked);
        QVERIFY(!QAccessible::queryAccessibleInterface(s.chip(2))->state().checked);
    }

    void altUpStepsASingleMinute()
    {
        Scene s;
        s.prefs.setGoalMode(GoalMode::weekly);
        SettingsStepper *stepper = s.view->hoursRow()->stepper();
        QCOMPARE(stepper->objectName(), QStringLiteral("pref.weeklyGoalHours"));
        stepper->setFocus(Qt::TabFocusReason);
        // The goal starts at 38:00. Alt+Up adds one minute for 38:01, and a plain Up adds a
        // quarter of an hour to that for 38:16, without snapping to a multiple of 15.
        QTest::keyClick(stepper, Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(s.view->hoursRow()->valueText(), QStringLiteral("38:01"));
        QTest::keyClick(stepper, Qt::Key_Up);
        QCOMPARE(s.view->hoursRow()->valueText(), QStringLiteral("38:16"));
        QCOMPARE(stepper->value().text, QStringLiteral("38:16"));
        // The number offered to screen readers puts the minutes after the point, so 38:16 is 38.16
        // and not the 38.27 hours it amounts to.
        QCOMPARE(stepper->value().current, 38.16);
        QTest::keyClick(stepper, Qt::Key_Down);
        // The preference holds true fractions of an hour: Down takes 38:16 back to 38:01, which is
        // stored as 38 + 1/60.
        QCOMPARE(s.prefs.weeklyGoalHours(), 38.0 + 1.0 / 60);
    }

    // The hours can be typed: Return takes them; a text that is no goal stays, with the reason under
    // the row, until it is mended.
    void theHoursCanBeTyped()
    {
        Scene s;
        s.prefs.setGoalMode(GoalMode::weekly);
        QLineEdit *field = s.view->hoursRow()->valueField();
        QVERIFY(field);
        QCOMPARE(field->objectName(), QStringLiteral("pref.weeklyGoalHours.value"));
        QCOMPARE(field->text(), QStringLiteral("38:00"));
        // Selecting everything first makes the typed keys replace the old text instead of adding
        // to it. Return is what commits the entry.
        const auto type = [field](const QString &text) {
            field->setFocus(Qt::TabFocusReason);
            field->selectAll();
            QTest::keyClicks(field, text);
            QTest::keyClick(field, Qt::Key_Return);
        };
        // A comma works as the decimal sign: 32,5 is stored as 32.5 hours and rewritten in the
        // field as 32:30.
        type(QStringLiteral("32,5"));
        QCOMPARE(s.prefs.weeklyGoalHours(), 32.5);
        QCOMPARE(field->text(), QStringLiteral("32:30"));
        QVERIFY(s.view->hoursRow()->refusal().isEmpty());

        type(QStringLiteral("90"));
        // A refused entry leaves the last good goal of 32.5 in the preferences while the field
        // keeps the 90, so what is shown and what is stored differ until a valid text is entered.
        QCOMPARE(s.prefs.weeklyGoalHours(), 32.5);
        QCOMPARE(field->text(), QStringLiteral("90"));
        QCOMPARE(s.view->hoursRow()->refusal(), localizedText(QStringLiteral("settings.goal.hours_invalid")));

        type(QStringLiteral("32"));
        QCOMPARE(s.prefs.weeklyGoalHours(), 32.0);
        QCOMPARE(field->text(), QStringLiteral("32:00"));
        QVERIFY(s.view->hoursRow()->refusal().isEmpty());
        // Tab goes on to the arrows, which step from the typed goal.
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.view->hoursRow()->stepper());
        QTest::keyClick(s.view->hoursRow()->stepper(), Qt::Key_Up);
        QCOMPARE(field->text(), QStringLiteral("32:15"));
    }

    // Every control is named, and each one that steps a value has that value as a number too: the
    // hours, the days, the usual start and the break allowance.
    void screenReadersReadEveryControl()
    {
        Scene s;
        // With no goal most of these rows are hidden, so weekly mode is set first to bring them
        // into the audit. Pending events are then handled before the controls are read.
        s.prefs.setGoalMode(GoalMode::weekly);
        QApplication::processEvents();
        const QStringList findings = AccessibilityAudit::findings(s.view.get());
        QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1Char('\n'))));
    }

    void theModeShowsItsRowsAndKeepsTheValues()
    {
        Scene s;
        s.prefs.setGoalMode(GoalMode::weekly);
        s.prefs.setBreakAllowanceMinutes(75);
        QVERIFY(s.shown("pref.weeklyOnlyWorkedDays"));
        QVERIFY(s.shown("pref.usualStart"));
        // The 38 hours are spread over the five days that show: 2280 / 5 = 456 minutes, or 7:36.
        // The break allowance of 75 minutes does not change this figure.
        QCOMPARE(s.view->findChild<ThemedLabel *>(QStringLiteral("settings.goal.perDay"))->text(),
                 QStringLiteral("7:36"));
        s.prefs.setGoalMode(GoalMode::none);
        QVERIFY(!s.shown("pref.breakAllowance"));
        s.prefs.setGoalMode(GoalMode::daily);
        QVERIFY(!s.shown("pref.weeklyOnlyWorkedDays"));
        // The allowance was set in weekly mode and its row was hidden under no goal, yet daily
        // mode still shows 75 minutes: changing the mode hides values without resetting them.
        QCOMPARE(s.view->findChild<ThemedLabel *>(QStringLiteral("pref.breakAllowance.value"))->text(),
                 GoalSettingsModel::breakAllowanceText(75));
    }

    void theReminderReadsThePermissionEachTimeItShows()
    {
        Scene s;
        // The first read comes from the show in Scene. Hiding and showing again adds a second, so
        // a permission changed elsewhere is picked up, while no request is made just by showing.
        QCOMPARE(s.reminders.reads, 1);
        s.view->hide();
        s.view->show();
        QCOMPARE(s.reminders.reads, 2);
        QCOMPARE(s.reminders.requests, 0);

        s.view->reminderControls()->enabledSwitch()->click();
        QVERIFY(s.shown("pref.inactivityReminderTime"));
        QVERIFY(s.view->reminderControls()->allowButton()->isVisibleTo(s.view.get()));
        // The answer has to be in place before the click that requests permission. Once denied,
        // the allow button gives way to the warning, since asking again is no longer offered.
        s.reminders.systemAnswer = ReminderAuthorization::denied;
        s.view->reminderControls()->allowButton()->click();
        QCOMPARE(s.reminders.requests, 1);
        QVERIFY(!s.view->reminderControls()->allowButton()->isVisibleTo(s.view.get()));
        QVERIFY(s.shown("reminder.permissionWarning"));
    }
};

TICKWELL_TEST(GoalSettingsViewTest)
#include "GoalSettingsViewTest.moc"
