#include "StandInScene.h"
#include "TestRegistry.h"
#include "TrayTestScene.h"
#include "core/StoreCaches.h"
#include "services/MenuBarPulse.h"
#include "ui/tray/MenuBarController.h"

#include <QMenu>
#include <QTest>

namespace {

struct ControllerScene : TrayTestScene {
    ControllerScene()
    {
        dayPanel.show = [this](std::optional<QRect> rect) {
            panelCalls << QStringLiteral("show");
            shownAt = rect;
        };
        dayPanel.hide = [this] { panelCalls << QStringLiteral("hide"); };
        dayPanel.justHidForFocusLoss = [] { return false; };
    }
    MenuBarController &make()
    {
        controller = std::make_unique<MenuBarController>(f.model, themes, windows, host, StatusMenuActions{}, dayPanel);
        return *controller;
    }

    RecordingTrayHost host;
    MenuBarController::DayPanel dayPanel;
    QStringList panelCalls;
    std::optional<QRect> shownAt;
    std::unique_ptr<MenuBarController> controller;
};

} // namespace

class MenuBarControllerTest : public QObject
{
    Q_OBJECT

private slots:
    void toolTipOnlyWhenItChanges()
    {
        ControllerScene scene;
        scene.f.running(TrayTestScene::local(13, 30));
        scene.f.commit();
        scene.f.model.reloadCaches();
        scene.make();
        QCOMPARE(scene.host.toolTips.size(), 1);
        QVERIFY(scene.host.toolTips.last().contains(QStringLiteral("0:30")));

        // Pulse steps and a minute that changes nothing shown leave the tooltip alone.
        MenuBarPulse pulse;
        scene.f.model.setServices([&] {
            AppModelServices services = scene.f.model.services();
            services.pulse = &pulse;
            return services;
        }());
        scene.controller->followPulse(&pulse);
        for (int step = 0; step < 5; ++step)
            pulse.advance();
        scene.clock.advance(20);
        scene.f.model.setNow(AppClock::now());
        QTest::qWait(10);
        QCOMPARE(scene.host.toolTips.size(), 1);
        QVERIFY(scene.host.icons.size() > 1);

        scene.clock.advance(60);
        scene.f.model.setNow(AppClock::now());
        QTRY_COMPARE(scene.host.toolTips.size(), 2);
        QVERIFY(scene.host.toolTips.last().contains(QStringLiteral("0:31")));
    }

    // A timer left running since last night is stored under yesterday and listed today: today's
    // total in the tooltip counts it, with the entries of today.
    void todaysTotalCountsATimerStoredUnderYesterday()
    {
        ControllerScene scene;
        scene.f.prefs.setMenuBarTimeDisplay(MenuBarTimeDisplay::total);
        scene.f.entry(TrayTestScene::local(8), 3600);
        scene.f.running(TrayTestScene::local(22).addDays(-1));
        scene.f.commit();
        scene.f.model.reloadCaches();
        scene.make();
        // The hour this morning and the 14 hours the timer ran today since midnight; its evening counts yesterday.
        QVERIFY2(scene.host.toolTips.last().contains(QStringLiteral("15:00")), qPrintable(scene.host.toolTips.last()));
    }

    // While the profile runs on its stand-in store the tooltip says that nothing added is kept, and
    // stops saying so once a profile whose store opened is shown.
    void theTooltipTellsOfTheStandInStore()
    {
        StandInScene s;
        ThemeManager themes(s.fixture->prefs, s.model());
        RecordingWindows windows;
        RecordingTrayHost host;
        MenuBarController controller(s.model(), themes, windows, host, StatusMenuActions{},
                                     MenuBarController::DayPanel{});
        const QString shown = host.toolTips.last();
        QCOMPARE(shown.split(QLatin1Char('\n')).size(), 2);
        QVERIFY2(shown.contains(QStringLiteral("“Broken”")) && shown.contains(QStringLiteral("nothing added is kept")),
                 qPrintable(shown));

        s.model().switchProfile(s.good.id);
        QCoreApplication::processEvents();
        QTRY_VERIFY(!host.toolTips.last().contains(QStringLiteral("nothing added is kept")));
        QCOMPARE(host.toolTips.last().split(QLatin1Char('\n')).size(), 1);
    }

    void iconOnlyWhenTheImageDiffers()
    {
        ControllerScene scene;
        scene.make();
        QCOMPARE(scene.host.icons.size(), 1);
        scene.controller->refresh();
        scene.controller->updateRing();
        QCOMPARE(scene.host.icons.size(), 1);
        QVERIFY(scene.f.model.startTimer(scene.f.project(QStringLiteral("Acme")), nullptr, std::nullopt).succeeded());
        QTRY_COMPARE(scene.host.icons.size(), 2);
    }

    void leavingThePanelClickActionClosesThePanel()
    {
        ControllerScene scene;
        scene.f.prefs.setMenuBarClickAction(MenuBarClickAction::dayViewPopover);
        scene.make();
        scene.panelCalls.clear();
        scene.host.geometry = QRect(900, 0, 22, 22);
        scene.host.click(TrayClick::primary);
        QCOMPARE(scene.panelCalls, QStringList{QStringLiteral("show")});
        QCOMPARE(scene.shownAt, std::optional<QRect>(QRect(900, 0, 22, 22)));
        QCOMPARE(scene.windows.calls, QStringList{QStringLiteral("close 0")});

        scene.f.prefs.setMenuBarClickAction(MenuBarClickAction::mainWindow);
        QTRY_COMPARE(scene.panelCalls.last(), QStringLiteral("hide"));
        scene.host.click(TrayClick::primary);
        QCOMPARE(scene.windows.calls.last(), QStringLiteral("toggle 0"));
    }

    // "Day Panel" in the menu closes the main window and shows the panel beside the icon; where the
    // tray does not tell the icon's position, with none (the panel's top right of the screen).
    void menuRowShowsThePanel()
    {
        ControllerScene scene;
        scene.make();
        scene.windows.mainVisible = true;
        scene.panelCalls.clear();
        emit scene.controller->menu().aboutToShow();
        QAction *row = nullptr;
        for (QAction *action : scene.controller->menu().actions())
            if (QString(action->text()).remove(QLatin1Char('&')) == QLatin1String("Day Panel"))
                row = action;
        QVERIFY(row);

        scene.host.geometry = QRect(900, 0, 22, 22);
        row->trigger();
        QTRY_COMPARE(scene.panelCalls, QStringList{QStringLiteral("show")});
        QCOMPARE(scene.shownAt, std::optional<QRect>(QRect(900, 0, 22, 22)));
        QCOMPARE(scene.windows.calls, QStringList{QStringLiteral("close 0")});
        // The icon still opens the main window; the panel stays through the refreshes every change
        // of the data brings.
        scene.controller->refresh();
        QCOMPARE(scene.panelCalls, QStringList{QStringLiteral("show")});

        scene.host.geometry.reset();
        scene.host.click(TrayClick::context);
        scene.controller->showDayPanelFromMenu();
        QCOMPARE(scene.panelCalls.size(), 2);
        QCOMPARE(scene.shownAt, std::optional<QRect>());
    }

    void menuIsRebuiltWhenItOpens()
    {
        ControllerScene scene;
        scene.make();
        QCOMPARE(scene.host.menu, &scene.controller->menu());
        QVERIFY(scene.controller->menu().actions().isEmpty());
        emit scene.controller->menu().aboutToShow();
        const auto actions = scene.controller->menu().actions();
        QVERIFY(!actions.isEmpty());
        QVERIFY(scene.f.model.startTimer(scene.f.project(QStringLiteral("Acme")), nullptr, std::nullopt).succeeded());
        emit scene.controller->menu().aboutToShow();
        QCOMPARE(scene.controller->menu().actions().size(), actions.size() + 1);
    }
};

TICKWELL_TEST(MenuBarControllerTest)
#include "MenuBarControllerTest.moc"
