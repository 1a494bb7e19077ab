#include "AccessibleEventRecorder.h"
#include "FakeAccessibilityBus.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "theme/CalendarPickerModel.h"
#include "time/LocalCalendar.h"
#include "ui/theme/CalendarDayCell.h"
#include "ui/theme/CalendarDayGrid.h"
#include "ui/theme/SettingsTimePicker.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemeStyle.h"
#include "ui/theme/ThemedCalendarPicker.h"
#include "ui/theme/ThemedMenu.h"
#include "ui/theme/ThemedPicker.h"
#include "ui/theme/ThemedPickerFace.h"

#include <QApplication>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A shown, active, themed window holding `content`.
struct Window {
    explicit Window(QWidget *content)
    {
        window.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(content);
        applyThemeRoot(&window, Theme::defaultTheme());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
};

QMenu *openMenu()
{
    QMenu *menu = nullptr;
    const bool open = QTest::qWaitFor([&menu] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu != nullptr;
    });
    return open ? menu : nullptr;
}

QDateTime day(int year, int month, int dayOfMonth)
{
    return LocalCalendar::dateAt(QDate(year, month, dayOfMonth), QTime(0, 0));
}

bool anyOf(const QList<AccessibleEventRecorder::Event> &events,
           const std::function<bool(const AccessibleEventRecorder::Event &)> &matches)
{
    return std::any_of(events.begin(), events.end(), matches);
}

} // namespace

class ScreenReaderEventsTest : public QObject
{
    Q_OBJECT

    TimeZoneGuard m_zone{"Europe/Berlin"};
    FixedClock m_clock{QDateTime(QDate(2025, 3, 12), QTime(13, 30), Qt::UTC)};
    FakeAccessibilityBus m_bus;

private slots:
    void initTestCase()
    {
        QVERIFY(m_bus.isRegistered());
        QApplication::setStyle(new ThemeStyle);
        // The bridge switches on once it has found the stand-in bus.
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    }

    // The bridge turns a combo box's value change into a name change carrying its name, and the
    // themed picker's name is its choice. Chosen twice in a row by keyboard.
    void aPickerSaysItsNewChoice()
    {
        auto *picker = new ThemedPicker(QStringLiteral("Text size"));
        picker->setOptions(ThemedPickerOptions({{QStringLiteral("s"), QStringLiteral("Small")},
                                                {QStringLiteral("m"), QStringLiteral("Medium")},
                                                {QStringLiteral("l"), QStringLiteral("Large")}}));
        picker->setSelection(QStringLiteral("s"));
        Window w(picker);
        auto *face = qobject_cast<ThemedPickerFace *>(picker->control());
        QVERIFY(face);
        face->setFocus(Qt::TabFocusReason);
        AccessibleEventRecorder recorder;
        for (const QString &expected : {QStringLiteral("Medium"), QStringLiteral("Large")}) {
            recorder.clear();
            QTest::keyClick(face, Qt::Key_Space);
            QTest::keyClick(openMenu(), Qt::Key_Down);
            QTest::keyClick(openMenu(), Qt::Key_Return);
            QTRY_VERIFY(!recorder.events(QAccessible::ValueChanged).isEmpty());
            const auto changes = recorder.events(QAccessible::ValueChanged);
            QCOMPARE(changes.size(), 1);
            QCOMPARE(changes[0].object, face);
            QCOMPARE(changes[0].name, expected);
        }
    }

    // Each cursor move makes the cursor's cell the accessible focus, named by its full date, and
    // says nothing again of the step buttons. Twice in a row, and into the next month, where the
    // cells are new.
    void theCalendarCursorIsTheFocus()
    {
        auto *picker = new ThemedCalendarPicker(day(2025, 3, 20));
        Window w(picker);
        auto *grid = picker->findChild<CalendarDayGrid *>(QStringLiteral("calendar.grid"));
        QTRY_VERIFY(grid->hasFocus());
        AccessibleEventRecorder recorder;
        const QList<std::pair<Qt::Key, QString>> moves{
            {Qt::Key_Up, QStringLiteral("Thursday, March 13, 2025")},
            {Qt::Key_Left, QStringLiteral("Wednesday, March 12, 2025")},
            {Qt::Key_PageDown, QStringLiteral("Saturday, April 12, 2025")},
        };
        for (const auto &[key, spoken] : moves) {
            recorder.clear();
            QTest::keyClick(grid, key);
            const auto focus = recorder.events(QAccessible::Focus);
            QCOMPARE(focus.size(), 1);
            QCOMPARE(focus[0].name, spoken);
            auto *cell = qobject_cast<CalendarDayCell *>(focus[0].object.data());
            QVERIFY(cell);
            QCOMPARE(cell->day(), picker->model().cursor());
            for (const char *button : {"calendar.previous", "calendar.next"})
                QVERIFY(recorder.eventsFor(picker->findChild<QWidget *>(QString::fromLatin1(button))).isEmpty());
        }
        // Today is said after the date.
        recorder.clear();
        QTest::keyClick(grid, Qt::Key_PageUp);
        QCOMPARE(recorder.events(QAccessible::Focus).value(0).description, QStringLiteral("Today"));
    }

    // Coming back to the grid, the cursor's cell takes the accessible focus after the grid's own.
    void focusOnTheGridLandsOnTheCursorCell()
    {
        auto *picker = new ThemedCalendarPicker(day(2025, 3, 20));
        Window w(picker);
        auto *grid = picker->findChild<CalendarDayGrid *>(QStringLiteral("calendar.grid"));
        QTRY_VERIFY(grid->hasFocus());
        auto *done = picker->findChild<QWidget *>(QStringLiteral("calendar.done"));
        AccessibleEventRecorder recorder;
        for (int round = 0; round < 2; ++round) {
            done->setFocus(Qt::TabFocusReason);
            recorder.clear();
            QTest::keyClick(done, Qt::Key_Backtab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), grid);
            QTRY_VERIFY(!recorder.events(QAccessible::Focus).isEmpty()
                        && recorder.events(QAccessible::Focus).last().object == grid->cell(picker->model().cursor()));
            QCOMPARE(recorder.events(QAccessible::Focus).last().name, QStringLiteral("Thursday, March 20, 2025"));
            QCOMPARE(recorder.events(QAccessible::Focus).last().description, QStringLiteral("Selected"));
        }
    }

    // Return on the cursor's day selects it: its cell says so, the old one no longer does.
    void selectingByKeyIsSaid()
    {
        auto *picker = new ThemedCalendarPicker(day(2025, 3, 20));
        Window w(picker);
        auto *grid = picker->findChild<CalendarDayGrid *>(QStringLiteral("calendar.grid"));
        QTRY_VERIFY(grid->hasFocus());
        AccessibleEventRecorder recorder;
        for (const int chosenDay : {21, 22}) {
            QTest::keyClick(grid, Qt::Key_Right);
            recorder.clear();
            QTest::keyClick(grid, Qt::Key_Return);
            for (const int dayOfMonth : {chosenDay, chosenDay - 1}) {
                CalendarDayCell *cell = grid->cell(day(2025, 3, dayOfMonth));
                QVERIFY(cell);
                QVERIFY(anyOf(recorder.events(QAccessible::StateChanged), [cell](const auto &event) {
                    return event.object == cell && event.changedStates.selected;
                }));
                QVERIFY(anyOf(recorder.events(QAccessible::DescriptionChanged),
                              [cell](const auto &event) { return event.object == cell; }));
            }
            QVERIFY(anyOf(recorder.events(QAccessible::DescriptionChanged),
                          [](const auto &event) { return event.description == QStringLiteral("Selected"); }));
        }
    }

    // Each step of the settings time picker's stepper is sent as a change of its text, the new
    // time as the field shows it.
    void aTimeStepSaysTheNewTime()
    {
        auto *picker = new SettingsTimePicker(QStringLiteral("Work starts at"), QStringLiteral("settings.workStart"));
        picker->setSelection(QDateTime(QDate(2025, 3, 12), QTime(8, 30)));
        Window w(picker);
        auto *field = picker->findChild<QTimeEdit *>(QStringLiteral("settings.workStart"));
        QWidget *stepper = picker->findChild<QWidget *>(QStringLiteral("settings.workStart.stepper"));
        AccessibleEventRecorder recorder;
        for (const QTime shown : {QTime(8, 31), QTime(8, 32)}) {
            recorder.clear();
            QTest::mouseClick(stepper, Qt::LeftButton, {}, QPoint(stepper->width() / 2, stepper->height() / 4));
            // The field says its own text too; the stepper says it once.
            const auto updates = recorder.eventsFor(stepper);
            QCOMPARE(updates.size(), 1);
            QCOMPARE(updates[0].type, QAccessible::TextUpdated);
            QCOMPARE(updates[0].text, field->text());
            QCOMPARE(updates[0].text, QLocale().toString(shown, field->displayFormat()));
        }
        // A time set by the caller is no step.
        recorder.clear();
        picker->setSelection(QDateTime(QDate(2025, 3, 12), QTime(17, 0)));
        QVERIFY(recorder.eventsFor(stepper).isEmpty());
    }
};

TICKWELL_TEST(ScreenReaderEventsTest)
#include "ScreenReaderEventsTest.moc"
