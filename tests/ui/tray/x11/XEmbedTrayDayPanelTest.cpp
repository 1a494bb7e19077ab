#include "../TrayTestScene.h"
#include "RealInput.h"
#include "SteadyReading.h"
#include "TestRegistry.h"
#include "TrayIconWindow.h"
#include "WindowManagerProcess.h"
#include "XEmbedTrayProcess.h"
#include "XServerProbe.h"
#include "platform/LocalizedText.h"
#include "platform/StatusNotifierWatcherWait.h"
#include "ui/theme/WindowFrame.h"
#include "ui/tray/DayViewPanel.h"
#include "ui/tray/MenuBarController.h"
#include "ui/tray/SystemTrayHost.h"

#include <QDBusConnection>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {

using RealInput::clickAt;
using RealInput::press;

// The application's main window and another of its windows as real top-level windows, so that a
// window taking the focus back shows.
class WidgetWindows final : public ShellWindowing
{
public:
    WidgetWindows()
    {
        main.setWindowTitle(QStringLiteral("Main"));
        other.setWindowTitle(QStringLiteral("Settings"));
        main.resize(400, 300);
        other.resize(300, 200);
    }

    void open(AppWindow window) override
    {
        QWidget &shown = widget(window);
        shown.show();
        shown.raise();
        shown.activateWindow();
    }
    void close(AppWindow window) override { widget(window).hide(); }
    bool isVisible(AppWindow window) const override
    {
        return const_cast<WidgetWindows *>(this)->widget(window).isVisible();
    }
    void toggle(AppWindow window) override { isVisible(window) ? close(window) : open(window); }
    void openWhatsNew(const std::optional<QString> &) override {}

    QWidget main;
    QWidget other;

private:
    QWidget &widget(AppWindow window) { return window == AppWindow::main ? main : other; }
};

// The tray item of the application in the desktop's XEmbed tray, with its day panel.
struct XEmbedTrayScene : TrayTestScene {
    XEmbedTrayScene()
    {
        MenuBarController::DayPanel hooks;
        hooks.show = [this](std::optional<QRect> itemRect) { panel.showFor(itemRect); };
        hooks.hide = [this] { panel.hidePanel(); };
        hooks.justHidForFocusLoss = [this] { return panel.justHidForFocusLoss(); };
        controller = std::make_unique<MenuBarController>(f.model, themes, appWindows, host, StatusMenuActions{}, hooks);
    }

    QAction *dayPanelRow() const
    {
        const QString title = localizedText(QStringLiteral("menu_bar.show_day_panel"));
        for (QAction *action : controller->menu().actions())
            if (QString(action->text()).remove(QLatin1Char('&')) == title)
                return action;
        return nullptr;
    }

    WidgetWindows appWindows;
    DayViewPanel panel{f.model, themes, [](AppModel &) { return new QWidget; }};
    SystemTrayHost host;
    std::unique_ptr<MenuBarController> controller;
};

enum class Path { iconClick, menuByMouse, menuByKeyboard };

// The pixels between two rectangles that do not overlap (0 when they touch).
int gapBetween(const QRect &a, const QRect &b)
{
    const int dx = std::max({0, a.left() - b.right() - 1, b.left() - a.right() - 1});
    const int dy = std::max({0, a.top() - b.bottom() - 1, b.top() - a.bottom() - 1});
    return std::max(dx, dy);
}

} // namespace

Q_DECLARE_METATYPE(Path)

// The day panel with a real XEmbed tray (trayer) and window manager (openbox) on Xvfb, driven by
// real pointer and key events, while another of the application's windows has the focus.
class XEmbedTrayDayPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_windowManager = std::make_unique<WindowManagerProcess>();
        QVERIFY(m_windowManager->isFraming());
    }

    // Beside a running XEmbed tray the launch does not wait for a StatusNotifierItem watcher that may
    // never come: the wait the tray icon is made after ends at once, not at its limit.
    void theWaitForATrayEndsAtOnceBesideAnXEmbedTray()
    {
        {
            // No tray at all: the wait runs to its limit.
            StatusNotifierWatcherWait none(QDBusConnection::sessionBus(), std::chrono::milliseconds(2000));
            QSignalSpy ended(&none, &StatusNotifierWatcherWait::finished);
            none.start();
            QCoreApplication::processEvents();
            QVERIFY(ended.isEmpty());
            QVERIFY(ended.wait(5000));
        }
        const XEmbedTrayProcess tray(QStringLiteral("top"), QStringLiteral("right"));
        QVERIFY(tray.isRunning());
        for (int round = 0; round < 2; ++round) {
            StatusNotifierWatcherWait wait(QDBusConnection::sessionBus(), std::chrono::minutes(1));
            QSignalSpy finished(&wait, &StatusNotifierWatcherWait::finished);
            wait.start();
            QVERIFY(finished.isEmpty());
            QVERIFY(finished.wait(10000));
            QCOMPARE(finished.first().first().toBool(), false);
        }
    }

    // A tray that comes up while the launch waits (a panel started a second after the application)
    // ends the wait as soon as it runs, well before the wait's limit, twice in a row.
    void aTrayStartedDuringTheWaitEndsIt()
    {
        for (int round = 0; round < 2; ++round) {
            StatusNotifierWatcherWait wait(QDBusConnection::sessionBus(), std::chrono::minutes(1));
            QSignalSpy finished(&wait, &StatusNotifierWatcherWait::finished);
            wait.start();
            QCoreApplication::processEvents();
            QVERIFY(finished.isEmpty());
            const XEmbedTrayProcess tray(QStringLiteral("top"), QStringLiteral("right"));
            QVERIFY(tray.isRunning());
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
            QCOMPARE(finished.first().first().toBool(), false);
        }
    }

    // A tray moves its icons along when it moves (to its edge as it lays itself out, or by the user):
    // the panel is placed by where the icon is, not where the tray first embedded it.
    void theIconIsReadWhereTheTrayMovedIt()
    {
        const XEmbedTrayProcess tray(QStringLiteral("top"), QStringLiteral("right"));
        QVERIFY(tray.isRunning());
        XEmbedTrayScene scene;
        XServerProbe server;
        // Where the tray rests once it has laid itself out with the icon.
        const auto embedded = waitForSteady([&] { return scene.host.iconGeometry(); });
        QVERIFY(embedded);
        QVERIFY(waitForTrayIconUnder(server, embedded->center()));

        QVERIFY(RealInput::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--class"), QStringLiteral("trayer"), QStringLiteral("windowmove"),
                                    QStringLiteral("%@"), QStringLiteral("300"), QStringLiteral("400")}));
        const auto moved = waitForSteady([&] {
            const auto shown = trayIconShown(server);
            return shown && !shown->contains(embedded->center()) ? shown : std::nullopt;
        });
        QVERIFY(moved);
        QCOMPARE(scene.host.iconGeometry(), moved);
    }

    void opensBesideTheIcon_data()
    {
        QTest::addColumn<QString>("edge");
        QTest::addColumn<QString>("align");
        QTest::addColumn<Path>("path");
        const QList<std::pair<const char *, const char *>> trays{
            {"top", "right"}, {"bottom", "right"}, {"left", "center"}, {"right", "center"}};
        for (const auto &[edge, align] : trays) {
            QTest::addRow("%s tray, icon click", edge) << edge << align << Path::iconClick;
            QTest::addRow("%s tray, menu by mouse", edge) << edge << align << Path::menuByMouse;
            QTest::addRow("%s tray, menu by keyboard", edge) << edge << align << Path::menuByKeyboard;
        }
    }

    void opensBesideTheIcon()
    {
        QFETCH(QString, edge);
        QFETCH(QString, align);
        QFETCH(Path, path);
        const XEmbedTrayProcess tray(edge, align);
        QVERIFY(tray.isRunning());
        XEmbedTrayScene scene;
        if (path == Path::iconClick)
            scene.f.prefs.setMenuBarClickAction(MenuBarClickAction::dayViewPopover);
        QMenu &menu = scene.controller->menu();
        XServerProbe server;

        for (int round = 0; round < 2; ++round) {
            // The user works in another of the application's windows; the main window is open too.
            scene.appWindows.open(AppWindow::main);
            QTRY_COMPARE(QGuiApplication::focusWindow(), scene.appWindows.main.windowHandle());
            scene.appWindows.open(AppWindow::settings);
            QTRY_COMPARE(QGuiApplication::focusWindow(), scene.appWindows.other.windowHandle());
            QVERIFY(server.waitForFocus(quint32(scene.appWindows.other.winId())));
            QVERIFY(server.catchUp());
            QCOMPARE(QGuiApplication::focusWindow(), scene.appWindows.other.windowHandle());
            const auto steadyIcon = waitForSteady([&] { return scene.host.iconGeometry(); });
            QVERIFY(steadyIcon);
            const QRect icon = *steadyIcon;
            QVERIFY(waitForTrayIconUnder(server, icon.center()));

            if (path == Path::iconClick) {
                QVERIFY(clickAt(icon.center(), 1));
            } else {
                QVERIFY(clickAt(icon.center(), 3));
                QTRY_VERIFY2(menu.isVisible(), qPrintable(server.underPointer()));
                QAction *row = scene.dayPanelRow();
                QVERIFY(row);
                if (path == Path::menuByMouse) {
                    QVERIFY(clickAt(menu.mapToGlobal(menu.actionGeometry(row).center()), 1));
                } else {
                    for (int step = 0; step < menu.actions().size() && menu.activeAction() != row; ++step) {
                        const QAction *highlighted = menu.activeAction();
                        QVERIFY(press("Down"));
                        QTRY_VERIFY(menu.activeAction() != highlighted);
                    }
                    QCOMPARE(menu.activeAction(), row);
                    QVERIFY(press("Return"));
                }
            }

            // Shown and focused, and still so once the window manager's focus changes have arrived.
            QTRY_VERIFY(scene.panel.isVisible());
            QTRY_COMPARE(QGuiApplication::focusWindow(), scene.panel.windowHandle());
            QVERIFY(server.waitForFocus(quint32(scene.panel.winId())));
            QVERIFY(server.catchUp());
            QTest::qWait(300);
            QVERIFY(scene.f.model.isDayViewPopoverVisible());
            QVERIFY(scene.panel.isVisible());
            QCOMPARE(QGuiApplication::focusWindow(), scene.panel.windowHandle());
            QVERIFY(!scene.appWindows.main.isVisible());

            // Fully on the screen, next to the icon and level with it, once the window manager has
            // told where it put the panel: its frame as the application reads it.
            const auto describe = [&] {
                QString text;
                QDebug(&text) << "frame" << windowFrame(scene.panel) << "icon" << icon << "icon now"
                              << scene.host.iconGeometry().value_or(QRect()) << "placed"
                              << scene.panel.geometryShown().frame;
                return text.toLocal8Bit();
            };
            QTRY_VERIFY2(gapBetween(windowFrame(scene.panel), icon) <= 4, describe().constData());
            const QRect frame = windowFrame(scene.panel);
            const QRect available = QGuiApplication::screenAt(icon.center())->availableGeometry();
            QVERIFY(available.contains(frame));
            QVERIFY(!frame.intersects(icon));
            if (edge == QLatin1String("top") || edge == QLatin1String("bottom"))
                QVERIFY(frame.left() <= icon.center().x() && icon.center().x() <= frame.right());
            else
                QVERIFY(frame.top() <= icon.center().y() && icon.center().y() <= frame.bottom());

            // A second click on the icon hides it; from the menu, Escape does.
            if (path == Path::iconClick)
                QVERIFY(clickAt(icon.center(), 1));
            else
                QVERIFY(press("Escape"));
            QTRY_VERIFY(!scene.f.model.isDayViewPopoverVisible());
            QTRY_VERIFY(!scene.panel.isVisible());
        }
    }

private:
    std::unique_ptr<WindowManagerProcess> m_windowManager;
};

TICKWELL_TEST(XEmbedTrayDayPanelTest)
#include "XEmbedTrayDayPanelTest.moc"
