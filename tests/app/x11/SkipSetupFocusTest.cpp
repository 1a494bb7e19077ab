#include "../WindowFirstRun.h"
#include "ForeignXWindow.h"
#include "RealInput.h"
#include "SteadyReading.h"
#include "TestRegistry.h"
#include "WindowManagerProcess.h"
#include "XServerProbe.h"
#include "ui/theme/ThemedButton.h"

#include <QMessageBox>
#include <QPointer>

// The first-run wizard on a real X server with openbox, over the main window, while another
// application's window waits behind: skipping the setup leaves the keyboard in the main window.
class SkipSetupFocusTest : public QObject
{
    Q_OBJECT

private slots:
    void skippingLeavesTheKeyboardInTheMainWindow()
    {
        const WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        XServerProbe server;
        // The user worked in another application before starting this one.
        ForeignXWindow other;
        other.activate();
        QVERIFY(server.waitForFocus(other.id()));

        WindowFirstRun run;
        // As at a launch: the wizard opens as soon as the main window shows.
        run.start(false);
        QVERIFY(run.wizardIsActive());
        QPointer<OnboardingView> wizard = run.wizard();
        // Once the wizard's own showing is over.
        const auto focusNow = [&] { return std::optional(server.inputFocus()); };
        QCOMPARE(waitForSteady(focusNow), std::optional(quint32(wizard->winId())));
        // The user looks at the other application and clicks back into the wizard.
        other.activate();
        QVERIFY(server.waitForFocus(other.id()));
        QVERIFY(RealInput::clickAt(wizard->mapToGlobal(QPoint(wizard->width() / 2, 8))));
        QVERIFY(server.waitForFocus(quint32(wizard->winId())));

        // Skip Setup, then the question's default answer, by keys.
        wizard->leftButton()->setFocus(Qt::TabFocusReason);
        QVERIFY(RealInput::press("space"));
        QTRY_VERIFY(wizard->skipBox() && QApplication::activeWindow() == wizard->skipBox());
        QVERIFY(server.waitForFocus(quint32(wizard->skipBox()->winId())));
        QVERIFY(RealInput::press("Return"));
        QTRY_VERIFY(!wizard);
        QVERIFY(!run.composition->model().shouldShowOnboarding());

        const quint32 main = quint32(run.main->winId());
        const auto focus = waitForSteady(focusNow);
        QVERIFY2(focus == main, qPrintable(QStringLiteral("The keyboard is in %1, not in the main window")
                                               .arg(server.describe(focus.value_or(0)))));
        QTRY_COMPARE(QApplication::activeWindow(), run.main.get());
    }
};

TICKWELL_TEST(SkipSetupFocusTest)
#include "SkipSetupFocusTest.moc"
