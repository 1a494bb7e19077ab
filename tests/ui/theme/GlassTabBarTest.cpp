/*
 * Drives a tab bar in a shown, active window by mouse, keys and the accessibility interface, and
 * checks selection, focus, indicator and hit areas. Most tests build a TabWindow, which starts on
 * "general", then find a tab by its title and compare the selection by its id. The painting test
 * builds its own window, because there the tabs and the selection must be set before the bar joins
 * a layout. Key and focus checks need an active window, so both setups wait for that before
 * anything is pressed.
 */
#include "TestRegistry.h"
#include "ui/theme/GlassTabBar.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/WindowDragRegion.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The first string is the id that the selection uses, the second the title on the button. Several
// tests rely on this order of the three tabs.
const QList<GlassTabBarItem> settingsTabs{
    {QStringLiteral("general"), QStringLiteral("General"), QStringLiteral("gearshape")},
    {QStringLiteral("goal"), QStringLiteral("Goal"), QStringLiteral("target")},
    {QStringLiteral("data"), QStringLiteral("Data"), QStringLiteral("externaldrive")},
};

// A shown window with the bar over the settings tabs, "general" selected.
struct TabWindow {
    explicit TabWindow(const QList<GlassTabBarItem> &tabs = settingsTabs)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(bar);
        layout->addStretch();
        bar->setTabs(tabs);
        bar->setSelection(QStringLiteral("general"));
        applyThemeRoot(&window, Theme::defaultTheme());
        window.resize(480, 160);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    QAbstractButton *tab(const QString &title) const
    {
        // Compares the whole title, so a test that changes a title has to look the tab up by the
        // new one. Null when none matches.
        for (QAbstractButton *button : bar->findChildren<QAbstractButton *>()) {
            if (button->text() == title)
                return button;
        }
        return nullptr;
    }

    QWidget window;
    // Created without a parent; the layout in the constructor hands it to `window`, which then
    // deletes it.
    GlassTabBar *bar = new GlassTabBar;
};

} // namespace

class GlassTabBarTest : public QObject
{
    Q_OBJECT

private slots:
    void clickSelectsAndFocuses()
    {
        TabWindow view;
        // Attached after the constructor has selected "general", so the one signal counted below
        // is the click's.
        QSignalSpy selections(view.bar, &GlassTabBar::selectionChanged);
        QAbstractButton *goal = view.tab(QStringLiteral("Goal"));
        QTest::mouseClick(goal, Qt::LeftButton);
        QCOMPARE(view.bar->selection(), QStringLiteral("goal"));
        QCOMPARE(selections.size(), 1);
        QVERIFY(goal->hasFocus());
        // The indicator ends behind the selected tab.
        QTRY_COMPARE(view.bar->indicatorRect(), QRectF(goal->geometry()));
    }

    // As a window opens: the bar gets its tabs and selection before its first layout. What the
    // screen shows once one turn of the event loop has passed: the indicator behind the selected
    // tab and nowhere else, also after Tab moves the focus along the bar.
    void theIndicatorIsPaintedBehindTheSelectedTabOnly()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *bar = new GlassTabBar;
        bar->setTabs(settingsTabs);
        bar->setSelection(QStringLiteral("goal"));
        layout->addWidget(bar);
        layout->addStretch();
        Theme theme = Theme::defaultTheme();
        // The checks below compare single pixels for exact equality, so the bar is painted without
        // glass effects.
        theme.glassEffectsEnabled = false;
        applyThemeRoot(&window, theme);
        window.resize(480, 160);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The plain compare that follows does not wait, unlike the one in clickSelectsAndFocuses:
        // an indicator still travelling to its tab fails here.
        QApplication::processEvents();

        // Counts on findChildren giving the buttons in the order of the tabs: 0 is General, 1
        // Goal, 2 Data.
        const auto tab = [bar](int index) { return bar->findChildren<QAbstractButton *>()[index]; };
        QCOMPARE(bar->indicatorRect(), QRectF(tab(1)->geometry()));
        // Inside a tab, clear of its symbol and title; and the bar beside the tabs.
        const auto inside = [bar](QAbstractButton *button) {
            return button->mapTo(bar->window(), QPoint(4, button->height() / 2));
        };
        const QPoint beside = bar->mapTo(&window, QPoint(4, bar->height() / 2));
        const auto screen = [&window](const QPoint &point) {
            // Reads what is on the screen instead of rendering the window anew, so a repaint that
            // never happened is noticed. The point is used as an image pixel, which fits widget
            // coordinates at a device pixel ratio of 1.
            return window.screen()->grabWindow(window.winId()).toImage().pixelColor(point);
        };
        const QColor background = screen(beside);
        QVERIFY(screen(inside(tab(1))) != background);
        QCOMPARE(screen(inside(tab(0))), background);
        QCOMPARE(screen(inside(tab(2))), background);

        // Each Tab below goes to whichever widget holds the focus by then. Moving the focus this
        // way, unlike with the arrow keys, must leave both the selection and the indicator on
        // "goal".
        tab(0)->setFocus(Qt::TabFocusReason);
        for (int step = 0; step < 2; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QApplication::processEvents();
            QCOMPARE(screen(beside), background);
            QCOMPARE(screen(inside(tab(0))), background);
            QVERIFY(screen(inside(tab(1))) != background);
            QCOMPARE(screen(inside(tab(2))), background);
        }
        QCOMPARE(bar->selection(), QStringLiteral("goal"));
    }

    void keysActivateTheFocusedTab_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("return") << int(Qt::Key_Return);
    }
    void keysActivateTheFocusedTab()
    {
        QFETCH(int, key);
        TabWindow view;
        QAbstractButton *data = view.tab(QStringLiteral("Data"));
        // The focus alone does not select, so the change to "data" comes from the key.
        data->setFocus(Qt::TabFocusReason);
        QTest::keyClick(data, Qt::Key(key));
        QCOMPARE(view.bar->selection(), QStringLiteral("data"));
    }

    // Left and Right move the focus and the selection together, stopping at either end.
    void arrowsMoveTheSelection()
    {
        TabWindow view;
        QAbstractButton *general = view.tab(QStringLiteral("General"));
        general->setFocus(Qt::TabFocusReason);
        QTest::keyClick(general, Qt::Key_Right);
        QCOMPARE(view.bar->selection(), QStringLiteral("goal"));
        QVERIFY(view.tab(QStringLiteral("Goal"))->hasFocus());
        // From "goal" the first press reaches "data" and the second finds the end. A bar that
        // wrapped round would be on "general" here.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(view.bar->selection(), QStringLiteral("data"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(view.bar->selection(), QStringLiteral("goal"));
        // The same at the other end: "general" after the first press, and still after the second,
        // where wrapping would give "data".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(view.bar->selection(), QStringLiteral("general"));
        QVERIFY(general->hasFocus());
    }

    void noIndicatorWithoutTheSelectedTab_data()
    {
        QTest::addColumn<QList<GlassTabBarItem>>("tabs");
        QTest::addColumn<QString>("selection");
        QTest::newRow("no tabs") << QList<GlassTabBarItem>() << QStringLiteral("general");
        QTest::newRow("a selection of no tab") << settingsTabs << QStringLiteral("stats");
    }
    void noIndicatorWithoutTheSelectedTab()
    {
        QFETCH(QList<GlassTabBarItem>, tabs);
        QFETCH(QString, selection);
        TabWindow view(tabs);
        // In the row with tabs the constructor had already selected "general", so an indicator
        // that was there has to go away again.
        view.bar->setSelection(selection);
        QVERIFY(view.bar->indicatorRect().isEmpty());
    }

    void longTitleWidensItsTab()
    {
        QList<GlassTabBarItem> tabs = settingsTabs;
        tabs[1].title = QStringLiteral("Goals, reminders and working hours");
        TabWindow view(tabs);
        QAbstractButton *general = view.tab(QStringLiteral("General"));
        QAbstractButton *goal = view.tab(tabs[1].title);
        // The long title must fit in full, and its neighbour may not be squeezed below 48 px to
        // make room for it in the 480 px window.
        QVERIFY(goal->width() > general->width());
        QVERIFY(goal->width() >= goal->fontMetrics().horizontalAdvance(tabs[1].title));
        QVERIFY(general->width() >= 48);
    }

    void pressesOutsideTheTabsDragTheWindow()
    {
        TabWindow view;
        const QPoint beside(2, view.bar->height() / 2);
        // The cast gives null both for another kind of widget and for no child at all, so either
        // one fails.
        QVERIFY(qobject_cast<WindowDragRegion *>(view.bar->childAt(beside)));
        QAbstractButton *general = view.tab(QStringLiteral("General"));
        // The drag region must not lie over the tabs, or a press on one would move the window
        // instead of selecting.
        QCOMPARE(view.bar->childAt(general->geometry().center()), general);
    }

    void accessibleAsPageTabs()
    {
        TabWindow view;
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(view.bar);
        QCOMPARE(bar->role(), QAccessible::PageTabList);
        QAccessibleInterface *general = QAccessible::queryAccessibleInterface(view.tab(QStringLiteral("General")));
        QAccessibleInterface *data = QAccessible::queryAccessibleInterface(view.tab(QStringLiteral("Data")));
        QCOMPARE(general->role(), QAccessible::PageTab);
        QCOMPARE(general->text(QAccessible::Name), QStringLiteral("General"));
        QVERIFY(general->state().selected);
        QVERIFY(!data->state().selected);
        // A press by assistive technology has to select just as a click does. The interfaces
        // fetched earlier are asked again afterwards, so their state must follow the bar and not
        // be a copy from the time of the query.
        data->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(view.bar->selection(), QStringLiteral("data"));
        QVERIFY(data->state().selected);
        QVERIFY(!general->state().selected);
    }
};

TICKWELL_TEST(GlassTabBarTest)
#include "GlassTabBarTest.moc"
