/*
 * Drives a real strip with mouse clicks, Tab, Space and arrow keys, then reads the outcome from
 * the model's selected date, the focused widget, the accessibility state or grabbed pixels. The
 * tests that touch the strip build their own StripWindow, so clock, zone, selection and focus
 * start afresh. Changes travel both ways: a click reaches the model through the strip, and a model
 * change shows up in the buttons' day data. Keyboard focus visibility is shared by the process and
 * outlives a StripWindow, so the pixel test sets it explicitly around its two pictures.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "FocusRingPixels.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "platform/LocalizedText.h"
#include "theme/KeyboardFocusVisibility.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/week/WeekStripDayButton.h"
#include "ui/week/WeekStripView.h"
#include "ui/week/WeekStripWeekButton.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

// Lets QTest::addColumn and QFETCH carry a Theme inside a QVariant.
Q_DECLARE_METATYPE(Theme)

namespace {

// The given day and hour are read in the process's time zone at the moment of the call, so call it
// while the Berlin zone is in force. Berlin is one hour ahead of UTC in December: local(11, 14) is
// 13:00 UTC, and local(12) is 23:00 UTC on the 11th.
QDateTime local(int day, int hour = 0)
{
    return QDateTime(QDate(2024, 12, day), QTime(hour, 0), Qt::LocalTime).toUTC();
}

// The strip, shown in a window, over Berlin's week of Monday 9 December 2024 with today Wednesday
// the 11th (the weekend hidden).
struct StripWindow {
    // The order of these members matters. The zone comes first because the clock's starting time
    // is computed in it, and the model and window exist before the strip that takes both.
    // Destruction runs backwards: the window goes first and deletes its child strip while the
    // model is still alive.
    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock{local(11, 14)};
    AppModelFixture f;
    QWidget window;
    WeekStripView *strip = new WeekStripView(f.model, &window);

    StripWindow()
    {
        applyThemeRoot(&window, Theme::defaultTheme());
        window.resize(520, 80);
        strip->resize(520, 80);
        window.show();
        window.activateWindow();
        // QApplication::focusWidget() reports a widget of the active window, so the focus tests
        // depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Searches the strip's descendants by object name and type, and gives null when nothing
    // matches both.
    template <typename T = WeekStripDayButton>
    T *find(const QString &name) const
    {
        return strip->findChild<T *>(name);
    }
    WeekStripDayButton *day(int dayOfMonth) const
    {
        // Pads the day to two digits: day(9) looks for "week.day.2024-12-09".
        return find(QStringLiteral("week.day.2024-12-%1").arg(dayOfMonth, 2, 10, QLatin1Char('0')));
    }
    QList<WeekStripDayButton *> visibleDays() const
    {
        QList<WeekStripDayButton *> result;
        // findChildren returns hidden buttons as well, so they have to be filtered out before
        // counting.
        for (auto *button : strip->findChildren<WeekStripDayButton *>()) {
            if (button->isVisible())
                result.append(button);
        }
        return result;
    }
    static bool isSelectedForAccessibility(QWidget *widget)
    {
        return QAccessible::queryAccessibleInterface(widget)->state().selected;
    }
};

} // namespace

// The strip's wiring: its controls under their identifiers, clicks, keys and the first focus.
class WeekStripViewTest : public QObject
{
    Q_OBJECT

private slots:
    void controlsCarryTheirIdentifiersAndLabels()
    {
        StripWindow w;
        auto *previous = w.find<WeekStripWeekButton>(QStringLiteral("week.previousWeek"));
        auto *next = w.find<WeekStripWeekButton>(QStringLiteral("week.nextWeek"));
        QVERIFY(previous && next);
        QCOMPARE(previous->accessibleName(), localizedText(QStringLiteral("commands.previous_week")));
        QCOMPARE(next->toolTip(), localizedText(QStringLiteral("commands.next_week")));
        QCOMPARE(w.visibleDays().size(), qsizetype(5));
        // Monday the 9th to Friday the 13th, the five days left with the weekend hidden.
        for (int day = 9; day <= 13; ++day) {
            QVERIFY2(w.day(day), qPrintable(QString::number(day)));
            QCOMPARE(w.day(day)->accessibleName(), w.day(day)->day().accessibilityLabel);
        }
        // The week buttons are as tall as the day buttons, never below 58.
        QCOMPARE(previous->height(), w.day(9)->height());
        QVERIFY(previous->height() >= 58);
    }

    void clickingADaySelectsIt()
    {
        StripWindow w;
        // Today starts out selected, so the click has to move the selection, not merely set one.
        QVERIFY(StripWindow::isSelectedForAccessibility(w.day(11)));
        QTest::mouseClick(w.day(12), Qt::LeftButton, {}, w.day(12)->rect().center());
        // The selected date is the day's midnight in Berlin, whatever the clock's hour.
        QCOMPARE(w.f.model.selectedDate(), local(12));
        QVERIFY(StripWindow::isSelectedForAccessibility(w.day(12)));
        QVERIFY(!StripWindow::isSelectedForAccessibility(w.day(11)));
    }

    void theChevronsStepAWeek()
    {
        StripWindow w;
        QTest::mouseClick(w.find<WeekStripWeekButton>(QStringLiteral("week.nextWeek")), Qt::LeftButton);
        // The weekday is kept: Wednesday the 11th plus seven days is the 18th. The two steps back
        // further down give 18 - 14 = 4.
        QCOMPARE(w.f.model.selectedDate(), local(18));
        QCOMPARE(w.visibleDays().size(), qsizetype(5));
        QVERIFY(w.find(QStringLiteral("week.day.2024-12-16")));
        // The old week's button may be gone or merely hidden; both are accepted.
        QVERIFY(!w.day(11) || !w.day(11)->isVisible());
        QTest::mouseClick(w.find<WeekStripWeekButton>(QStringLiteral("week.previousWeek")), Qt::LeftButton);
        QTest::mouseClick(w.find<WeekStripWeekButton>(QStringLiteral("week.previousWeek")), Qt::LeftButton);
        QCOMPARE(w.f.model.selectedDate(), local(4));
    }

    void theKeyboardWalksPreviousDaysNextAndPressesWithSpace()
    {
        StripWindow w;
        auto *previous = w.find<WeekStripWeekButton>(QStringLiteral("week.previousWeek"));
        previous->setFocus(Qt::TabFocusReason);
        // Keys go to whatever holds the focus at that moment, because the previous key may have
        // moved it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.day(9));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.day(10));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(w.f.model.selectedDate(), local(10));
        // Space left the focus on the 10th, so four Tabs pass the 11th, 12th and 13th and end on
        // the next-week button.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.find<WeekStripWeekButton>(QStringLiteral("week.nextWeek")));
    }

    void theMainWindowShowingFocusesTheNearestDayOnce()
    {
        StripWindow w;
        w.f.model.selectDay(local(18)); // the week after today
        w.strip->mainWindowDidShow();
        // With today the 11th and the week of the 16th showing, the nearest day is that Monday,
        // although the 18th is selected.
        auto *first = w.find(QStringLiteral("week.day.2024-12-16"));
        QCOMPARE(QApplication::focusWidget(), first);

        auto *next = w.find<WeekStripWeekButton>(QStringLiteral("week.nextWeek"));
        next->setFocus(Qt::TabFocusReason);
        // A second showing must leave the focus where the user has put it since.
        w.strip->mainWindowDidShow();
        QCOMPARE(QApplication::focusWidget(), next);
    }

    // The ring shows where the keyboard or the first showing puts the focus, without a Tab first.
    void aDayTakingTheFocusShowsItsRing_data()
    {
        // A key of 0 stands for calling mainWindowDidShow() instead of pressing a key. "focused"
        // lists the day expected after each of the two steps: from a click on the 10th, the right
        // arrow reaches the 11th, then the 12th. The first-focus row expects today, the 11th, even
        // though the click selected the 10th, and expects the second call to leave it there.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QList<int>>("focused");
        QTest::newRow("first focus") << 0 << 10 << QList<int>{11, 11};
        QTest::newRow("right arrow") << int(Qt::Key_Right) << 10 << QList<int>{11, 12};
        QTest::newRow("left arrow") << int(Qt::Key_Left) << 12 << QList<int>{11, 10};
    }
    void aDayTakingTheFocusShowsItsRing()
    {
        QFETCH(int, key);
        QFETCH(int, clicked);
        QFETCH(QList<int>, focused);
        StripWindow w;
        // A click gives the focus without a ring: the pointer is in use.
        QTest::mouseClick(w.day(clicked), Qt::LeftButton, {}, w.day(clicked)->rect().center());
        QCOMPARE(QApplication::focusWidget(), w.day(clicked));
        QVERIFY(!FocusRing::isShown(*w.day(clicked)));
        for (int day : focused) {
            if (key == 0)
                w.strip->mainWindowDidShow();
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            QCOMPARE(QApplication::focusWidget(), w.day(day));
            QVERIFY(FocusRing::isShown(*w.day(day)));
        }
    }

    // A dark accent's ring would vanish on the dark window: the strip rings in the readable accent.
    void focusRingsUseTheReadableAccent_data()
    {
        QTest::addColumn<Theme>("theme");
        for (const auto &[name, theme] : FocusRingPixels::themesWhereTheAccentFallsBack())
            QTest::newRow(name.constData()) << theme;
    }
    void focusRingsUseTheReadableAccent()
    {
        QFETCH(Theme, theme);
        StripWindow w;
        // On the window: on an accent strip the rings are in the on-accent colour.
        w.f.prefs.setAccentHeader(false);
        applyThemeRoot(&w.window, theme);
        const QColor readable = theme.readableAccent(theme.scheme());
        QWidget *const controls[] = {w.day(10), w.find<WeekStripWeekButton>(QStringLiteral("week.previousWeek"))};
        for (QWidget *control : controls) {
            // Focus is set before either picture is taken, so that the two differ by the ring and
            // not by other effects of gaining focus.
            control->setFocus(Qt::OtherFocusReason);
            KeyboardFocusVisibility::shared().setVisible(false);
            const QImage plain = FocusRingPixels::grab(*control);
            KeyboardFocusVisibility::shared().setVisible(true);
            const QImage ringed = FocusRingPixels::grab(*control);
            KeyboardFocusVisibility::shared().setVisible(false);
            // Picks the pixel that differs most between the pictures: "under" is its colour
            // without the ring, "seen" its colour with it. The expected colour is then the
            // readable accent laid over "under".
            const auto [under, seen] = FocusRingPixels::mostChanged(plain, ringed);
            // Both rings are round.
            const QColor expected = FocusRingPixels::ringOver(under, readable, FocusRing::roundCoverage);
            QVERIFY2(
                FocusRingPixels::distance(seen, expected) <= 3,
                qPrintable(QStringLiteral("%1: ring %2, readable ring %3, plain accent ring %4")
                               .arg(control->objectName(), seen.name(), expected.name(),
                                    FocusRingPixels::ringOver(under, theme.accent, FocusRing::roundCoverage).name())));
        }
    }

    void totalsFollowTheMinute()
    {
        StripWindow w;
        w.f.running(local(11, 13));
        w.f.commit();
        // The running entry was written to the store, and the model has to read it again before
        // the totals include it.
        w.f.model.reloadFromStore();
        QCOMPARE(w.day(11)->day().totalText, QStringLiteral("1:00"));
        // Moving the time is enough here, with no reload: the entry running since 13:00 counts
        // 1:00 at 14:00 and 1:30 at 14:30.
        w.f.model.setNow(local(11, 14).addSecs(1800));
        QCOMPARE(w.day(11)->day().totalText, QStringLiteral("1:30"));
        QCOMPARE(w.day(11)->accessibleName(), w.day(11)->day().accessibilityLabel);
    }
};

TICKWELL_TEST(WeekStripViewTest)
#include "WeekStripViewTest.moc"
