#include "EphemeralDefaults.h"
#include "MenuTesting.h"
#include "RealInput.h"
#include "SteadyReading.h"
#include "TemporaryHome.h"
#include "TestRegistry.h"
#include "TrayIconWindow.h"
#include "WindowManagerProcess.h"
#include "XEmbedTrayProcess.h"
#include "XServerProbe.h"
#include "app/TickwellApp.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "ui/tray/DayViewPanel.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

namespace {

using RealInput::clickAt;
using RealInput::press;

enum class Pick { mouse, keyboard };
// What the user works in when opening the tray's menu.
enum class Before { mainWindow, settings, dayPanel };

QWidget *shownWidget(const QString &objectName)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == objectName && widget->isVisible())
            return widget;
    return nullptr;
}

QMenu *trayMenu()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->objectName() == QLatin1String("statusItem.menu"))
            return menu;
    return nullptr;
}

// Where the tray shows the icon: Qt's window for it, embedded in the tray.
std::optional<QRect> trayIconGeometry()
{
    if (const QWidget *icon = trayIconWindow())
        return QRect(icon->mapToGlobal(QPoint(0, 0)), icon->size());
    return std::nullopt;
}

// The window the user works in: the main window as the user left it after launch, and Settings
// over it when asked, through the main window's menu; or the day panel beside the tray icon at `icon`.
void openWorkingWindows(Before before, const QRect &icon)
{
    if (before == Before::dayPanel) {
        auto *panel =
            qobject_cast<DayViewPanel *>(MenuTesting::topLevelNamed(QStringLiteral("statusItem.dayViewPanel")));
        QVERIFY(panel);
        panel->showFor(icon);
        return;
    }
    QWidget *main = MenuTesting::topLevelNamed(QStringLiteral("tickwell-main"));
    main->show();
    main->raise();
    main->activateWindow();
    if (before == Before::settings) {
        auto *bar = main->findChild<QMenuBar *>(QStringLiteral("menuBar"));
        QAction *settings =
            bar ? MenuTesting::rowTitled(bar->actions(), localizedText(QStringLiteral("commands.settings"))) : nullptr;
        QVERIFY(settings);
        settings->trigger();
    }
}

// Every window of the application closed, as after the user closed them; the tray icon stays.
void closeEverything()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget != trayIconWindow())
            widget->close();
}

} // namespace

Q_DECLARE_METATYPE(Pick)
Q_DECLARE_METATYPE(Before)

// The whole application in this process, in memory, on a desktop with a window manager and an
// XEmbed tray: every row of the tray's menu opens what it names, focused, and it stays open once
// the menu's hand-back of the focus has arrived, whichever of the application's windows the user
// was in. Chosen by mouse and by keyboard, twice each.
class TrayMenuRowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        m_windowManager = std::make_unique<WindowManagerProcess>();
        QVERIFY(m_windowManager->isFraming());
        m_tray = std::make_unique<XEmbedTrayProcess>(QStringLiteral("top"), QStringLiteral("right"));
        QVERIFY(m_tray->isRunning());
        m_app = std::make_unique<TickwellApp>(
            LaunchEnvironment{{QStringLiteral("tickwell"), QStringLiteral("--in-memory-api")}, {}}, BundleInfo::main());
        m_app->start();
        // Without a StatusNotifierItem watcher the tray comes after its wait, in the XEmbed tray.
        QTRY_VERIFY_WITH_TIMEOUT(trayIconGeometry().has_value(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(shownWidget(QStringLiteral("tickwell-main")), 10000);
    }

    void cleanupTestCase()
    {
        closeEverything();
        m_app.reset();
    }

    void opensWhatItNames_data()
    {
        QTest::addColumn<QString>("rowKey");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<Pick>("pick");
        QTest::addColumn<Before>("before");
        const QList<std::pair<const char *, const char *>> rows{
            {"menu_bar.open_app", "tickwell-main"},
            {"commands.quick_entry", "quickEntry.panel"},
            {"menu_bar.show_day_panel", "statusItem.dayViewPanel"},
            {"menu.clients_and_projects", "tickwell-projects"},
            {"menu.weekly_overview", "tickwell-stats"},
            {"commands.settings", "tickwell-settings"},
            {"menu.about", "aboutDialog"},
        };
        const QList<std::pair<Before, const char *>> befores{{Before::mainWindow, "the main window"},
                                                             {Before::settings, "Settings"},
                                                             {Before::dayPanel, "the day panel"}};
        for (const auto &[key, opened] : rows) {
            for (const Pick pick : {Pick::mouse, Pick::keyboard}) {
                for (const auto &[before, name] : befores) {
                    // From the open day panel, its own row: the menu opening hides the panel first.
                    if (before == Before::dayPanel && QLatin1String(key) != QLatin1String("menu_bar.show_day_panel"))
                        continue;
                    QTest::addRow("%s, %s, from %s", key, pick == Pick::mouse ? "mouse" : "keyboard", name)
                        << key << opened << pick << before;
                }
            }
        }
    }

    void opensWhatItNames()
    {
        QFETCH(QString, rowKey);
        QFETCH(QString, opened);
        QFETCH(Pick, pick);
        QFETCH(Before, before);
        const QString title = localizedText(rowKey, {appDisplayName()});
        XServerProbe server;

        for (int round = 0; round < 2; ++round) {
            closeEverything();
            QTRY_VERIFY(!QGuiApplication::focusWindow());
            // The main window is shown after every launch; the user may be in Settings over it.
            const auto steadyIcon = waitForSteady([&] { return trayIconShown(server); });
            QVERIFY(steadyIcon);
            const QRect icon = *steadyIcon;
            openWorkingWindows(before, icon);
            const QString working = before == Before::mainWindow ? QStringLiteral("tickwell-main")
                                    : before == Before::settings ? QStringLiteral("tickwell-settings")
                                                                 : QStringLiteral("statusItem.dayViewPanel");
            QTRY_VERIFY(shownWidget(working));
            QTRY_COMPARE(QGuiApplication::focusWindow(), shownWidget(working)->windowHandle());

            QVERIFY(waitForTrayIconUnder(server, icon.center()));
            QVERIFY(clickAt(icon.center(), 3));
            QMenu *menu = nullptr;
            QTRY_VERIFY2((menu = trayMenu()) && menu->isVisible(), qPrintable(server.underPointer()));
            QAction *row = MenuTesting::rowTitled(menu->actions(), title);
            QVERIFY2(row, qPrintable(title));
            if (pick == Pick::mouse) {
                QVERIFY(clickAt(menu->mapToGlobal(menu->actionGeometry(row).center()), 1));
            } else {
                for (int step = 0; step < menu->actions().size() && menu->activeAction() != row; ++step) {
                    const QAction *highlighted = menu->activeAction();
                    QVERIFY(press("Down"));
                    QTRY_VERIFY(menu->activeAction() != highlighted);
                }
                QCOMPARE(menu->activeAction(), row);
                QVERIFY(press("Return"));
            }
            QTRY_VERIFY(!menu->isVisible());

            // Shown and focused, and still so once the menu's hand-back of the focus has arrived.
            QWidget *shown = nullptr;
            QTRY_VERIFY((shown = shownWidget(opened)));
            QTRY_COMPARE(QGuiApplication::focusWindow(), shown->windowHandle());
            QVERIFY(server.waitForFocus(quint32(shown->winId())));
            QVERIFY(server.catchUp());
            QTest::qWait(300);
            QCOMPARE(shownWidget(opened), shown);
            QCOMPARE(QGuiApplication::focusWindow(), shown->windowHandle());
        }
    }

private:
    TemporaryHome m_home;
    EphemeralDefaults m_defaults;
    std::unique_ptr<WindowManagerProcess> m_windowManager;
    std::unique_ptr<XEmbedTrayProcess> m_tray;
    std::unique_ptr<TickwellApp> m_app;
};

TICKWELL_TEST(TrayMenuRowsTest)
#include "TrayMenuRowsTest.moc"
