/*
 * Checks what a click on the tray icon does and what the "Day Panel" row of its menu does. Both
 * decisions get the same state: the chosen click action, whether the panel is visible, whether
 * onboarding is still ahead and whether the panel hid a moment ago. They answer with an effect
 * value, so the tests need no window or tray. The icon toggles the panel, whereas the menu row
 * only ever shows it.
 */
#include "TestRegistry.h"
#include "tray/StatusItemClick.h"

#include <QTest>

// The three enums need meta types to be columns of the test tables.
Q_DECLARE_METATYPE(TrayClick)
Q_DECLARE_METATYPE(MenuBarClickAction)
Q_DECLARE_METATYPE(StatusItemClickEffect)

class StatusItemClickTest : public QObject
{
    Q_OBJECT

private slots:
    void effect_data()
    {
        QTest::addColumn<MenuBarClickAction>("action");
        QTest::addColumn<TrayClick>("click");
        QTest::addColumn<bool>("panelVisible");
        QTest::addColumn<bool>("onboarding");
        QTest::addColumn<bool>("justHid");
        QTest::addColumn<StatusItemClickEffect>("effect");
        using A = MenuBarClickAction;
        using E = StatusItemClickEffect;
        const TrayClick left = TrayClick::primary;
        const TrayClick right = TrayClick::context;
        QTest::newRow("menu: left") << A::statusMenu << left << false << false << false << E::showMenuAtPointer;
        // A right click does nothing of its own for this action, nor for the main window and quick
        // entry actions below.
        QTest::newRow("menu: right") << A::statusMenu << right << false << false << false << E::nothing;
        QTest::newRow("main window: left") << A::mainWindow << left << false << false << false << E::toggleMainWindow;
        QTest::newRow("main window: right") << A::mainWindow << right << false << false << false << E::nothing;
        QTest::newRow("quick entry: left") << A::quickEntry << left << false << false << false << E::toggleQuickEntry;
        QTest::newRow("quick entry: right") << A::quickEntry << right << false << false << false << E::nothing;
        QTest::newRow("panel: left shows") << A::dayViewPopover << left << false << false << false << E::showDayPanel;
        // The same left click as in the row before; only the visible flag turns showing into
        // hiding.
        QTest::newRow("panel: left hides") << A::dayViewPopover << left << true << false << false << E::hideDayPanel;
        // A right click has an effect when the panel is open: it has to make way for the menu.
        QTest::newRow("panel: right hides for the menu")
            << A::dayViewPopover << right << true << false << false << E::hideDayPanel;
        // Before onboarding is done the panel is not shown; the main window opens in its place.
        QTest::newRow("panel: before onboarding")
            << A::dayViewPopover << left << false << true << false << E::openMainWindow;
        // Pressing the icon takes the focus from an open panel, which hides before the click is
        // handled. The panel then counts as not visible, and without `justHid` this click would
        // open it again at once.
        QTest::newRow("panel: the click that took the focus away")
            << A::dayViewPopover << left << false << false << true << E::nothing;
    }
    void effect()
    {
        QFETCH(MenuBarClickAction, action);
        QFETCH(TrayClick, click);
        QFETCH(bool, panelVisible);
        QFETCH(bool, onboarding);
        QFETCH(bool, justHid);
        QFETCH(StatusItemClickEffect, effect);
        // The state is filled by position and three flags of the same type follow one another, so
        // swapping two of them would still compile.
        QCOMPARE(statusItemClickEffect(click, {action, panelVisible, onboarding, justHid}), effect);
    }

    // "Day Panel" in the menu, whatever the click action.
    void menuRow_data()
    {
        QTest::addColumn<MenuBarClickAction>("action");
        QTest::addColumn<bool>("panelVisible");
        QTest::addColumn<bool>("onboarding");
        QTest::addColumn<bool>("justHid");
        QTest::addColumn<StatusItemClickEffect>("effect");
        using A = MenuBarClickAction;
        using E = StatusItemClickEffect;
        QTest::newRow("shows") << A::statusMenu << false << false << false << E::showDayPanel;
        // Gives the same effect as the row before with a different action, as the menu row does
        // not depend on what a click on the icon does.
        QTest::newRow("with another click action") << A::quickEntry << false << false << false << E::showDayPanel;
        // The menu took the focus from the panel a moment ago: the row still shows it.
        QTest::newRow("just hid") << A::dayViewPopover << false << false << true << E::showDayPanel;
        // The row does not toggle: with the panel already visible, choosing it leaves the panel
        // open.
        QTest::newRow("shown: stays") << A::dayViewPopover << true << false << false << E::nothing;
        QTest::newRow("before onboarding") << A::statusMenu << false << true << false << E::openMainWindow;
    }
    void menuRow()
    {
        QFETCH(MenuBarClickAction, action);
        QFETCH(bool, panelVisible);
        QFETCH(bool, onboarding);
        QFETCH(bool, justHid);
        QFETCH(StatusItemClickEffect, effect);
        // No click is passed, since choosing a menu row has no left or right variant.
        QCOMPARE(statusMenuDayPanelEffect({action, panelVisible, onboarding, justHid}), effect);
    }
};

TICKWELL_TEST(StatusItemClickTest)
#include "StatusItemClickTest.moc"
