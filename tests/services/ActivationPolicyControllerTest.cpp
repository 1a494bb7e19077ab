/*
 * Checks when ActivationPolicyController reports the regular and when the accessory policy, using
 * real windows of different types. A window counts unless it is a tool panel, and accessory is
 * expected only in menu-bar-only mode with no counting window open. Window changes reach the
 * controller through the event loop, so tests wait after showing or closing one, while a mode
 * switch is checked at once.
 */
#include "TestRegistry.h"
#include "services/ActivationPolicyController.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <memory>
#include <vector>

// Lets Policy be used as a test data column and be read back with QFETCH.
Q_DECLARE_METATYPE(ActivationPolicyController::Policy)

namespace {

using Policy = ActivationPolicyController::Policy;

// Shows a window of the given kind and makes it the active one.
std::unique_ptr<QWindow> show(Qt::WindowType type)
{
    auto window = std::make_unique<QWindow>();
    window->setFlags(type | Qt::FramelessWindowHint);
    window->resize(200, 100);
    window->show();
    window->requestActivate();
    // Aborts the run, since QVERIFY returns without a value and so cannot be used in a function
    // that returns the window.
    if (!QTest::qWaitForWindowExposed(window.get()))
        qFatal("window not exposed");
    // The caller has to hold on to the result: dropping the pointer destroys the window.
    return window;
}

} // namespace

class ActivationPolicyControllerTest : public QObject
{
    Q_OBJECT

private slots:
    void theRule_data()
    {
        QTest::addColumn<bool>("menuBarOnly");
        QTest::addColumn<QString>("windows");
        QTest::addColumn<Policy>("expected");
        for (const bool menuBarOnly : {true, false}) {
            const char *mode = menuBarOnly ? "menu-bar only, " : "regular, ";
            // Also the expectation for the two panels, which must not count as windows.
            const Policy withoutWindow = menuBarOnly ? Policy::accessory : Policy::regular;
            QTest::addRow("%sno window", mode) << menuBarOnly << "" << withoutWindow;
            QTest::addRow("%smain window", mode) << menuBarOnly << "main" << Policy::regular;
            QTest::addRow("%ssettings and main", mode) << menuBarOnly << "settings main" << Policy::regular;
            QTest::addRow("%sonly the two panels", mode) << menuBarOnly << "day-panel quick-entry" << withoutWindow;
            QTest::addRow("%sa dialog", mode) << menuBarOnly << "dialog" << Policy::regular;
        }
    }
    void theRule()
    {
        QFETCH(bool, menuBarOnly);
        QFETCH(QString, windows);
        QFETCH(Policy, expected);
        ActivationPolicyController controller(menuBarOnly, false);
        controller.startObserving();
        controller.updatePolicy();
        std::vector<std::unique_ptr<QWindow>> shown;
        // An empty string gives no names and so no window. A name serves only to choose the window
        // type; "settings" and "main" both become plain windows.
        for (const QString &name : windows.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const bool panel = name == QLatin1String("day-panel") || name == QLatin1String("quick-entry");
            shown.push_back(show(panel ? Qt::Tool : name == QLatin1String("dialog") ? Qt::Dialog : Qt::Window));
        }
        QTRY_COMPARE(controller.policy(), expected);
        // The expected policy may already hold before the window events arrive, as with the
        // panels, so a late wrong change gets time to show.
        QTest::qWait(50);
        QCOMPARE(controller.policy(), expected);
    }

    void closingTheLastWindowTurnsAccessoryAfterTheClose()
    {
        ActivationPolicyController controller(true, false);
        controller.startObserving();
        controller.updatePolicy();
        QCOMPARE(controller.policy(), Policy::accessory);
        auto main = show(Qt::Window);
        auto settings = show(Qt::Window);
        QTRY_COMPARE(controller.policy(), Policy::regular);

        settings->close();
        QTest::qWait(20);
        QCOMPARE(controller.policy(), Policy::regular);

        // Records the policy at the moment the window hides. It must still be regular then and
        // turn accessory only afterwards; -1 means the hide was not seen.
        int policyWhenHidden = -1;
        connect(main.get(), &QWindow::visibleChanged, this,
                [&](bool visible) { policyWhenHidden = visible ? -1 : int(controller.policy()); });
        main->close();
        QCOMPARE(policyWhenHidden, int(Policy::regular));
        QTRY_COMPARE(controller.policy(), Policy::accessory);
    }

    void switchingTheModeAppliesTheRule()
    {
        ActivationPolicyController controller(false, false);
        controller.startObserving();
        auto main = show(Qt::Window);
        controller.setMenuBarOnly(true);
        QCOMPARE(controller.policy(), Policy::regular);
        main->close();
        QTRY_COMPARE(controller.policy(), Policy::accessory);
        controller.setMenuBarOnly(false);
        // No waiting here: setMenuBarOnly applies the rule before it returns.
        QCOMPARE(controller.policy(), Policy::regular);
    }

    void anInertControllerChangesNothing()
    {
        ActivationPolicyController controller(true, true);
        controller.setPolicy(Policy::accessory);
        controller.startObserving();
        auto main = show(Qt::Window);
        controller.setMenuBarOnly(false);
        QTest::qWait(20);
        // An open window and regular mode would each give regular in a working controller.
        QCOMPARE(controller.policy(), Policy::accessory);
    }
};

TICKWELL_TEST(ActivationPolicyControllerTest)
#include "ActivationPolicyControllerTest.moc"
