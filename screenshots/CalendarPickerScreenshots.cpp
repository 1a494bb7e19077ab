// The date picker: selection and today apart and on one day, the keyboard cursor with its ring,
// the month chooser, Recursive at 1.25 and a right-to-left locale. Today is 12 March 2025.

#include "ScreenshotRegistry.h"
#include "theme/KeyboardFocusVisibility.h"
#include "time/LocalCalendar.h"
#include "ui/theme/ThemedCalendarPicker.h"

#include <QTest>
#include <QVBoxLayout>
#include <cstdio>

namespace {

QDateTime day(int year, int month, int dayOfMonth)
{
    return LocalCalendar::dateAt(QDate(year, month, dayOfMonth), QTime(15, 30));
}

std::unique_ptr<QWidget> picker(const QDateTime &selection, const QLocale &locale = QLocale())
{
    auto window = std::make_unique<QWidget>();
    window->setLocale(locale);
    window->setLayoutDirection(locale.textDirection());
    // The window wraps the picker exactly, as a popup does.
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new ThemedCalendarPicker(selection));
    return window;
}

QWidget *named(QWidget *root, const char *name)
{
    return root->findChild<QWidget *>(QString::fromLatin1(name));
}

// The grid takes the focus one pass of the event loop after the picker shows.
QWidget *focusedGrid(QWidget *root)
{
    QWidget *grid = named(root, "calendar.grid");
    if (!QTest::qWaitFor([grid] { return grid->hasFocus(); }))
        std::fprintf(stderr, "calendar picker: the grid did not take the focus\n");
    return grid;
}

} // namespace

TICKWELL_SCREENSHOT(calendar_picker, selection_apart)
{
    return picker(day(2025, 3, 20));
}

TICKWELL_SCREENSHOT(calendar_picker, selection_today)
{
    return picker(day(2025, 3, 12));
}

TICKWELL_SCREENSHOT(calendar_picker, keyboard_cursor)
{
    auto window = picker(day(2025, 3, 20));
    QWidget *root = window.get();
    scene.interact = [root] {
        QWidget *grid = focusedGrid(root);
        KeyboardFocusVisibility::shared().setVisible(true);
        QTest::keyClick(grid, Qt::Key_Left);
        QTest::keyClick(grid, Qt::Key_Up);
    };
    return window;
}

TICKWELL_SCREENSHOT(calendar_picker, month_chooser)
{
    auto window = picker(day(2025, 3, 20));
    QWidget *root = window.get();
    scene.interact = [root] {
        QTest::mouseClick(named(root, "calendar.chooseMonth"), Qt::LeftButton);
        // A keyboard user on the way to May.
        KeyboardFocusVisibility::shared().setVisible(true);
        named(root, "calendar.month.2025-05-01")->setFocus(Qt::TabFocusReason);
    };
    return window;
}

TICKWELL_SCREENSHOT(calendar_picker, recursive_125)
{
    scene.theme.fontChoice = ThemeFont::recursive;
    scene.theme.fontScale = 1.25;
    return picker(day(2025, 3, 20));
}

TICKWELL_SCREENSHOT(calendar_picker, german)
{
    return picker(day(2025, 9, 20), QLocale(QLocale::German, QLocale::Germany));
}

TICKWELL_SCREENSHOT(calendar_picker, right_to_left)
{
    auto window = picker(day(2025, 3, 20), QLocale(QLocale::Arabic, QLocale::Egypt));
    QWidget *root = window.get();
    scene.interact = [root] {
        QWidget *grid = focusedGrid(root);
        QTest::keyClick(grid, Qt::Key_Left);
    };
    return window;
}
