#include "../../../stats/StatsScene.h"
#include "../../onboarding/WizardScene.h"
#include "AppModelFixture.h"
#include "DayScene.h"
#include "TestRegistry.h"
#include "WindowManagerProcess.h"
#include "shell/AppWindowSpec.h"
#include "ui/day/MenuContentView.h"
#include "ui/shell/HostedWindow.h"
#include "ui/shell/WindowManager.h"
#include "ui/stats/StatsWindowView.h"
#include "ui/theme/ThemeManager.h"

#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

QString describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Once the window manager has framed the window, its frame lies inside the available area.
bool framedInside(const QWidget &window)
{
    const QRect available = window.screen()->availableGeometry();
    const bool framed = !window.windowHandle()->frameMargins().isNull();
    if (!QTest::qWaitFor([&] { return !window.windowHandle()->frameMargins().isNull(); }))
        qWarning("the window manager framed no window");
    // Its moves and resizes reach the window a moment after they are asked for.
    const bool inside = QTest::qWaitFor([&] { return available.contains(window.frameGeometry()); });
    if (!inside)
        qWarning("%s outside %s (framed at first: %d)", qPrintable(describe(window.frameGeometry())),
                 qPrintable(describe(available)), framed);
    return inside;
}

} // namespace

// Windows on a 1024 × 600 screen with a window manager (openbox) whose title bar and borders count
// against the screen: each fits once the frame is known.
class WindowsOnSmallScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_windowManager = std::make_unique<WindowManagerProcess>();
        QVERIFY2(m_windowManager->isFraming(), "openbox frames no window");
    }

    void cleanupTestCase() { m_windowManager.reset(); }

    void statisticsWindowFitsWithItsFrame()
    {
        StatsScene s;
        ThemeManager themes(s.f.prefs, s.f.model);
        WindowManager windows(s.f.model, themes);
        windows.setContentFactory(AppWindow::stats,
                                  [](AppModel &model, QWidget *host) { return new StatsWindowView(model, host); });
        for (int opening = 0; opening < 2; ++opening) {
            windows.open(AppWindow::stats);
            HostedWindow *window = windows.existingWindow(AppWindow::stats);
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QVERIFY(framedInside(*window));
            // Only as much smaller as the screen needs.
            QCOMPARE(window->width(), AppWindowSpec::of(AppWindow::stats).initialSize.width());
            windows.close(AppWindow::stats);
        }
    }

    void mainWindowFitsInEveryView()
    {
        AppModelFixture f;
        // The frame goes to its end at once, so the check sees where it ends.
        f.model.setSystemReducesMotion(true);
        ThemeManager themes(f.prefs, f.model);
        WindowManager windows(f.model, themes);
        windows.open(AppWindow::main);
        HostedWindow *window = windows.existingWindow(AppWindow::main);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(framedInside(*window));
        // The view switches as its content switches it, and the window takes the view's size.
        MainWindowViewMode shown = MainWindowViewMode::day;
        for (MainWindowViewMode mode : {MainWindowViewMode::week, MainWindowViewMode::day, MainWindowViewMode::month}) {
            const QRect before = window->frameGeometry();
            f.prefs.setMainWindowViewMode(mode);
            windows.animateMainWindowFrame(mode, std::exchange(shown, mode));
            QTRY_VERIFY(window->frameGeometry() != before);
            QVERIFY(framedInside(*window));
        }
    }

    // Week mode asks 560 points of the content; the menu bar above it and the frame around the
    // window must still leave the framed window on a 600-pixel screen.
    void mainWindowWithItsMenuBarFitsInWeekMode()
    {
        DayScene s;
        s.prefs().setMainWindowViewMode(MainWindowViewMode::week);
        ThemeManager themes(s.prefs(), s.model());
        WindowManager windows(s.model(), themes);
        windows.setWindowDecorator([](HostedWindow &window) {
            if (window.window() != AppWindow::main)
                return;
            auto *bar = new QMenuBar(&window);
            bar->setNativeMenuBar(false);
            bar->addMenu(QStringLiteral("File"));
            bar->addMenu(QStringLiteral("View"));
            window.setMenuBar(bar);
        });
        windows.setContentFactory(AppWindow::main, [](AppModel &model, QWidget *host) {
            return new MenuContentView(model, ContentPresentation::mainWindow, ContentViewServices{}, host);
        });
        for (int opening = 0; opening < 2; ++opening) {
            windows.open(AppWindow::main);
            HostedWindow *window = windows.existingWindow(AppWindow::main);
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QVERIFY(framedInside(*window));
            const QMargins frame = window->windowHandle()->frameMargins();
            const int room = window->screen()->availableGeometry().height() - frame.top() - frame.bottom();
            const int menuBar = window->content()->mapTo(window, QPoint(0, 0)).y();
            QVERIFY(menuBar > 0);
            // The content keeps its 560 where the screen has room for them, and gives up only the rest.
            QCOMPARE(window->content()->minimumHeight(), std::min(560, room - menuBar));
            QVERIFY(window->minimumHeight() <= room);
            windows.close(AppWindow::main);
        }
    }

    void wizardFitsWithItsFrame()
    {
        WizardScene s;
        s.owner.resize(900, 500);
        OnboardingView &view = s.open();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(framedInside(view));
        QCOMPARE(view.width(), OnboardingView::preferredSize.width());
        // Its footer, Continue included, is on the screen.
        const QRect available = view.screen()->availableGeometry();
        const QRect right(view.rightButton()->mapToGlobal(QPoint(0, 0)), view.rightButton()->size());
        QVERIFY2(available.contains(right), qPrintable(describe(right)));
    }

private:
    std::unique_ptr<WindowManagerProcess> m_windowManager;
};

TICKWELL_TEST(WindowsOnSmallScreenTest)
#include "WindowsOnSmallScreenTest.moc"
