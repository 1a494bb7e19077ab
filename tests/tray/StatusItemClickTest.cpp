#include "TestRegistry.h"
#include "tray/StatusItemClick.h"

#include <QTest>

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
        QTest::newRow("menu: right") << A::statusMenu << right << false << false << false << E::nothing;
        QTest::newRow("main window: left") << A::mainWindow << left << false << false << false << E::toggleMainWindow;
        QTest::newRow("main window: right") << A::mainWindow << right << false << false << false << E::nothing;
        QTest::newRow("quick entry: left") << A::quickEntry << left << false << false << false << E::toggleQuickEntry;
        QTest::newRow("quick entry: right") << A::quickEntry << right << false << false << false << E::nothing;
        QTest::newRow("panel: left shows") << A::dayViewPopover << left << false << false << false << E::showDayPanel;
        QTest::newRow("panel: left hides") << A::dayViewPopover << left << true << false << false << E::hideDayPanel;
        QTest::newRow("panel: right hides for the menu")
            << A::dayViewPopover << right << true << false << false << E::hideDayPanel;
        QTest::newRow("panel: before onboarding")
            << A::dayViewPopover << left << false << true << false << E::openMainWindow;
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
        QCOMPARE(statusItemClickEffect(click, {action, panelVisible, onboarding, justHid}), effect);
    }
};

TICKWELL_TEST(StatusItemClickTest)
#include "StatusItemClickTest.moc"
