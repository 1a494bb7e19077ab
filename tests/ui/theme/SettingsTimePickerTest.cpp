/*
 * Drives a time picker through mouse clicks, keys and accessibility actions, and checks the
 * instant it then holds and the signals it sends. The tests open a PickerWindow on a start time,
 * act on the picker's field or stepper, and compare the selection with an expected UTC instant.
 * Expected values are written as Berlin wall-clock times, so they depend on the time zone guard
 * held by the test class. Signals are counted too, since a change by the user must be announced
 * once and a change by the caller not at all.
 */
#include "AccessibilityAudit.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "ui/theme/SettingsTimePicker.h"
#include "ui/theme/ThemeRoot.h"

#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Reads the numbers as local time and returns the UTC instant, so the result is Berlin time only
// while the test class's zone guard is in force. For example, 08:30 on 12 March 2025 becomes 07:30
// UTC.
QDateTime berlin(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toUTC();
}

// A shown window with the row "Work starts at", selecting `selection`.
struct PickerWindow {
    // Adding the picker to the layout makes the window its parent and owner. The window is
    // activated, not just shown, because some tests give the field keyboard focus, which a widget
    // in an inactive window does not get.
    explicit PickerWindow(const QDateTime &selection)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(picker);
        picker->setSelection(selection);
        applyThemeRoot(&window, Theme::defaultTheme());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    QTimeEdit *field() const { return picker->findChild<QTimeEdit *>(QStringLiteral("settings.workStart")); }
    QWidget *stepper() const { return picker->findChild<QWidget *>(QStringLiteral("settings.workStart.stepper")); }
    // A click on the stepper's upper (adds a minute) or lower half.
    void step(int direction) const
    {
        QWidget *arrows = stepper();
        // Aims at the middle of a half, clear of the line between the two: in a stepper 24 pixels
        // high the click lands at 6 to go up and at 18 to go down.
        const int y = direction > 0 ? arrows->height() / 4 : arrows->height() * 3 / 4;
        QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(arrows->width() / 2, y));
    }

    QWidget window;
    SettingsTimePicker *picker =
        new SettingsTimePicker(QStringLiteral("Work starts at"), QStringLiteral("settings.workStart"));
};

} // namespace

class SettingsTimePickerTest : public QObject
{
    Q_OBJECT

    TimeZoneGuard m_zone{"Europe/Berlin"};

private slots:
    void stepperCrossesMidnight_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QDateTime>("to");
        QTest::newRow("23:59 up") << berlin(2025, 3, 12, 23, 59) << 1 << berlin(2025, 3, 13, 0, 0);
        QTest::newRow("00:00 down") << berlin(2025, 3, 12, 0, 0) << -1 << berlin(2025, 3, 11, 23, 59);
        // Berlin's clocks skip from 02:00 to 03:00 that night. One minute after 01:59 (00:59 UTC)
        // is therefore 03:00 (01:00 UTC), which a step made on the wall-clock time alone would
        // miss.
        QTest::newRow("into the spring gap") << berlin(2025, 3, 30, 1, 59) << 1 << berlin(2025, 3, 30, 3, 0);
    }
    void stepperCrossesMidnight()
    {
        QFETCH(QDateTime, from);
        QFETCH(int, direction);
        QFETCH(QDateTime, to);
        PickerWindow view(from);
        QSignalSpy changes(view.picker, &SettingsTimePicker::selectionChanged);
        view.step(direction);
        QCOMPARE(view.picker->selection(), to);
        // Crossing midnight changes both the day and the time, yet it must be announced as one
        // change.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toDateTime(), to);
        QCOMPARE(view.field()->time(), to.toLocalTime().time());
    }

    void typedTimeLandsOnTheSelectionsDay()
    {
        PickerWindow view(berlin(2025, 3, 12, 8, 30));
        QSignalSpy changes(view.picker, &SettingsTimePicker::selectionChanged);
        view.field()->setFocus(Qt::TabFocusReason);
        // The Up key changes the current section, so with the hour current 08:30 becomes 09:30,
        // and the day must stay 12 March.
        view.field()->setCurrentSection(QDateTimeEdit::HourSection);
        QTest::keyClick(view.field(), Qt::Key_Up);
        QCOMPARE(view.picker->selection(), berlin(2025, 3, 12, 9, 30));
        QCOMPARE(changes.size(), 1);
    }

    void anEqualValueLeavesTheFieldAlone()
    {
        PickerWindow view(berlin(2025, 3, 12, 8, 30));
        QSignalSpy changes(view.picker, &SettingsTimePicker::selectionChanged);
        view.field()->setFocus(Qt::TabFocusReason);
        view.field()->setCurrentSection(QDateTimeEdit::MinuteSection);
        // The selected minutes act as a probe: writing the field anew could drop the selection and
        // disturb someone who is typing, so the same text must still be selected after the first
        // call to setSelection.
        view.field()->setSelectedSection(QDateTimeEdit::MinuteSection);
        const QString selected = view.field()->findChild<QLineEdit *>()->selectedText();
        QCOMPARE(selected, QStringLiteral("30"));
        // The same time on another day: the stored instant moves, the field is not written.
        view.picker->setSelection(berlin(2025, 3, 13, 8, 30));
        QCOMPARE(view.field()->findChild<QLineEdit *>()->selectedText(), selected);
        QCOMPARE(view.picker->selection(), berlin(2025, 3, 13, 8, 30));
        // A caller's new time is shown; neither is a user change.
        view.picker->setSelection(berlin(2025, 3, 13, 17, 45));
        QCOMPARE(view.field()->time(), QTime(17, 45));
        QCOMPARE(changes.size(), 0);
    }

    void namedAndDisabledTogether()
    {
        PickerWindow view(berlin(2025, 3, 12, 8, 30));
        QCOMPARE(view.field()->accessibleName(), QStringLiteral("Work starts at"));
        QCOMPARE(view.stepper()->accessibleName(), QStringLiteral("Work starts at"));
        QCOMPARE(view.stepper()->focusPolicy(), Qt::NoFocus);
        // No seconds in the format, in keeping with a stepper that moves by whole minutes.
        QVERIFY(!view.field()->displayFormat().contains(QLatin1Char('s')));
        QAccessibleInterface *stepper = QAccessible::queryAccessibleInterface(view.stepper());
        QCOMPARE(stepper->text(QAccessible::Value), QLocale().toString(QTime(8, 30), view.field()->displayFormat()));
        // Steps through the accessibility interface without any mouse event, as assistive
        // technology does: 08:30 becomes 08:31.
        stepper->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(view.picker->selection(), berlin(2025, 3, 12, 8, 31));

        view.picker->setEnabled(false);
        QVERIFY(!view.field()->isEnabled());
        // The click and the accessible action reach the stepper by different ways, so both are
        // tried on the disabled picker. The selection must stay at the 08:31 left by the earlier
        // action.
        view.step(1);
        stepper->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(view.picker->selection(), berlin(2025, 3, 12, 8, 31));
    }

    // The stepper's value is the time the field shows, read as its text, as the field's own is:
    // the bridge drops a value that is only words.
    void theSteppersValueReachesScreenReaders()
    {
        PickerWindow view(berlin(2025, 3, 12, 8, 30));
        QAccessibleInterface *stepper = QAccessible::queryAccessibleInterface(view.stepper());
        QAccessibleTextInterface *text = stepper->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), view.field()->text());
        // An end of -1 asks for everything up to the end of the text, so it must give the same as
        // the full character count above.
        QCOMPARE(text->text(0, -1), view.field()->text());
        QCOMPARE(text->cursorPosition(), 0);
        QCOMPARE(text->selectionCount(), 0);
        QVERIFY2(AccessibilityAudit::findings(&view.window).isEmpty(),
                 qPrintable(AccessibilityAudit::findings(&view.window).join(QLatin1Char('\n'))));

        // Also after a step.
        view.step(1);
        // The interface fetched before the step is asked again, so it has to read the current time
        // and not keep the text it first gave.
        QCOMPARE(text->text(0, text->characterCount()), view.field()->text());
        QVERIFY(AccessibilityAudit::findings(&view.window).isEmpty());
    }
};

TICKWELL_TEST(SettingsTimePickerTest)
#include "SettingsTimePickerTest.moc"
