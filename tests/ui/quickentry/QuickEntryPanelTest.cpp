/*
 * Tests the window that carries the quick-entry overlay: where it opens, how it follows the height
 * of its content, and when it closes or hands the focus back. PanelScene puts a real panel on the
 * scene's model and a stub for the app's other windows. Activation and deletion pass through the
 * event loop, so the tests wait for a window to be active before they take the focus away, and
 * retry where the panel reacts later.
 */
#include "QuickEntryScene.h"
#include "TestRegistry.h"
#include "shell/ShellWindowing.h"
#include "ui/quickentry/QuickEntryOverlay.h"
#include "ui/quickentry/QuickEntryPanel.h"
#include "ui/quickentry/QuickEntryTextField.h"
#include "ui/theme/ThemeManager.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

namespace {

// Stands in for the app's windows: opening does nothing and all of them count as hidden, so no
// other window can take the focus during a test.
class NoWindows final : public ShellWindowing
{
public:
    void open(AppWindow) override {}
    void close(AppWindow) override {}
    bool isVisible(AppWindow) const override { return false; }
    void toggle(AppWindow) override {}
    void openWhatsNew(const std::optional<QString> &) override {}
};

struct PanelScene : QuickEntryScene {
    PanelScene()
    {
        QuickEntryPanel::Hooks hooks;
        // The hook reads attachTo when it is called, so a test can set the target after
        // construction. It captures this, so a scene must stay where it was built.
        hooks.attachTarget = [this]() -> QWidget * { return attachTo; };
        // Done in the constructor body, where the themes and windows declared below are already
        // initialized.
        panel = std::make_unique<QuickEntryPanel>(f.model, themes, windows, hooks);
    }

    ThemeManager themes{f.prefs, f.model};
    NoWindows windows;
    QWidget *attachTo = nullptr;
    // Declared after the themes and windows it was given, so it is destroyed before them.
    std::unique_ptr<QuickEntryPanel> panel;
};

} // namespace

class QuickEntryPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void opensAboveTheMiddleOfTheScreen()
    {
        PanelScene scene;
        scene.panel->show(QString(), std::nullopt);
        QVERIFY(scene.panel->isOpen());
        QWidget *window = scene.panel->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(window->width(), QuickEntryOverlay::panelWidth);
        // One pixel of tolerance covers the rounding when widths or heights are odd.
        QVERIFY(std::abs(window->geometry().center().x() - available.center().x()) <= 1);
        // The centre lies 14% of the available height above the middle. With 1000 pixels from the
        // top at 0, the middle is 499 and the panel is centred at 359.
        QVERIFY(std::abs(window->geometry().center().y() - (available.center().y() - 0.14 * available.height())) <= 1);
        const auto hints = scene.panel->overlay()->field().inputMethodHints();
        QVERIFY(hints.testFlag(Qt::ImhNoPredictiveText) && hints.testFlag(Qt::ImhNoAutoUppercase));
    }

    void heightChangesKeepTheTopEdge()
    {
        PanelScene scene;
        scene.panel->show(QString(), std::nullopt);
        QWidget *window = scene.panel->window();
        const QRect before = window->geometry();
        // Half a pixel is too small a change to act on; the geometry must stay exactly as it was.
        scene.panel->resizeToContentHeight(before.height() + 0.5);
        QCOMPARE(window->geometry(), before);
        scene.panel->resizeToContentHeight(before.height() + 20);
        QCOMPARE(window->geometry().top(), before.top());
        QCOMPARE(window->geometry().height(), before.height() + 20);
        // A height of zero is ignored, so the window keeps the 20 pixels gained in the step
        // before.
        scene.panel->resizeToContentHeight(0);
        QCOMPARE(window->geometry().height(), before.height() + 20);
    }

    void anotherOpeningReplacesThePanel()
    {
        PanelScene scene;
        scene.panel->show(QString(), std::nullopt);
        // QPointer turns null when the window is deleted, which shows that the old window is gone
        // and not just hidden.
        QPointer<QWidget> first = scene.panel->window();
        scene.panel->show(QStringLiteral("acme"), std::nullopt);
        QTRY_VERIFY(!first);
        QVERIFY(scene.panel->isOpen());
        scene.panel->close(false);
        QVERIFY(!scene.panel->isOpen());
    }

    void attachedClosingGivesTheFocusBackToTheDayPanel()
    {
        PanelScene scene;
        QWidget dayPanel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        dayPanel.resize(380, 500);
        dayPanel.show();
        dayPanel.activateWindow();
        // The day panel must really have the focus first, or getting it back would prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(&dayPanel));
        scene.attachTo = &dayPanel;
        scene.panel->show(QString(), std::nullopt);
        QWidget *window = scene.panel->window();
        // Being a child window of the target is what attached means here.
        QCOMPARE(window->parentWidget(), &dayPanel);
        QVERIFY(QTest::qWaitForWindowActive(window));
        scene.panel->closePanel();
        QVERIFY(!scene.panel->isOpen());
        QVERIFY(QTest::qWaitForWindowActive(&dayPanel));
    }

    void closesWhenAnotherWindowTakesTheFocus()
    {
        PanelScene scene;
        scene.panel->show(QString(), std::nullopt);
        // Only a window that was active can lose the focus, so this wait has to come before the
        // other window is shown.
        QVERIFY(QTest::qWaitForWindowActive(scene.panel->window()));
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(!scene.panel->isOpen());
    }

    // Built without PanelScene, because the variable has to be in the launch environment before
    // the model is created from it.
    void nothingOpensUnderTheTestRunner()
    {
        TimeZoneGuard zone{"Europe/Berlin"};
        FixedClock clock{berlin(10, 10)};
        LaunchEnvironment launch;
        launch.environment.insert(QStringLiteral("TICKWELL_TEST_RUNNER"), QStringLiteral("1"));
        AppModelFixture f(AppModel::Options{launch});
        ThemeManager themes{f.prefs, f.model};
        NoWindows windows;
        QuickEntryPanel panel(f.model, themes, windows, {});
        panel.show(QString(), std::nullopt);
        // show() returns without opening anything, so isOpen() can be checked at once.
        QVERIFY(!panel.isOpen());
    }
};

TICKWELL_TEST(QuickEntryPanelTest)
#include "QuickEntryPanelTest.moc"
