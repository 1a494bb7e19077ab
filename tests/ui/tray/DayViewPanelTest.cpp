/*
 * Drives the tray's day panel through the model flag isDayViewPopoverVisible(), its window and its
 * content widget, which a factory makes. Showing fades the window in. Hiding drops the flag at
 * once, while the window and the content go a little later, so tests read the flag directly and
 * wait for the rest. Each test builds its own PanelScene and calls showShown() before it acts.
 */
#include "TestRegistry.h"
#include "TrayTestScene.h"
#include "ui/tray/DayViewPanel.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>

namespace {

// The base class comes up first, so the model and themes exist before the panel that uses them and
// outlive it.
struct PanelScene : TrayTestScene {
    // A tray icon at the top right of the first screen.
    QRect item() const
    {
        // The icon lies just above the available area, as in a bar there, with its centre 100
        // pixels from the right edge: 110 less half its width of 20.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        return QRect(screen.x() + screen.width() - 110, screen.top() - 24, 20, 22);
    }
    void showShown()
    {
        panel.showFor(item());
        // Waits out the fade, so a test starts from a settled panel.
        QTRY_COMPARE(panel.windowOpacity(), 1.0);
    }

    // Counts factory calls. It stands before the panel so that it is already 0 whenever the
    // factory runs.
    int built = 0;
    DayViewPanel panel{f.model, themes, [this](AppModel &) {
                           ++built;
                           return new QWidget;
                       }};
};

} // namespace

class DayViewPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void showsBesideTheIconAndFollowsTheModel()
    {
        PanelScene scene;
        scene.showShown();
        QVERIFY(scene.f.model.isDayViewPopoverVisible());
        QVERIFY(scene.panel.isVisible());
        // A panel 380 wide against the right edge has the icon's centre, 100 from that edge, at
        // 380 - 100 = 280.
        QCOMPARE(scene.panel.geometryShown().pointerOffset, std::optional<double>(280));
        QCOMPARE(scene.panel.pos(), scene.panel.geometryShown().frame.topLeft().toPoint());
        QVERIFY(scene.panel.content());
        // The pointer's strip takes the other 10 pixels.
        QCOMPARE(scene.panel.content()->height(), scene.panel.height() - 10);

        scene.panel.hidePanel();
        QVERIFY(!scene.f.model.isDayViewPopoverVisible());
        QTRY_VERIFY(!scene.panel.isVisible());
        QTRY_VERIFY(!scene.panel.content());
    }

    void escapeHides()
    {
        PanelScene scene;
        scene.showShown();
        // The key goes to the content, so the panel has to notice an Escape pressed in its child.
        QTest::keyClick(scene.panel.content(), Qt::Key_Escape);
        QVERIFY(!scene.f.model.isDayViewPopoverVisible());
    }

    void escapeWithAnOpenDialogDoesNot()
    {
        PanelScene scene;
        scene.showShown();
        auto *dialog = new QDialog(scene.panel.content());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTest::keyClick(scene.panel.content(), Qt::Key_Escape);
        QVERIFY(scene.f.model.isDayViewPopoverVisible());
        // The panel's own dialog taking the focus keeps the panel.
        dialog->activateWindow();
        // Gives the activation change time to arrive; without a turn of the event loop the check
        // would pass too early.
        QTest::qWait(20);
        QVERIFY(scene.f.model.isDayViewPopoverVisible());
        delete dialog;
    }

    void hidingClosesTheDialogsItOpened()
    {
        PanelScene scene;
        scene.showShown();
        // On the stack but a child of the content: declared after the scene, it is destroyed first
        // and leaves its parent before the content goes.
        QDialog dialog(scene.panel.content());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QWidget unrelated;
        unrelated.show();
        scene.panel.hidePanel();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(unrelated.isVisible());
    }

    void newFactoryRemakesShownContent()
    {
        PanelScene scene;
        scene.showShown();
        // QPointer turns null when the widget is destroyed, which shows that the old content is
        // really gone and not just hidden.
        QPointer<QWidget> first = scene.panel.content();
        scene.panel.setContentFactory([](AppModel &) {
            auto *content = new QWidget;
            content->setAccessibleName(QStringLiteral("day view"));
            return content;
        });
        QTRY_VERIFY(!first);
        QVERIFY(scene.panel.content());
        QCOMPARE(scene.panel.content()->accessibleName(), QStringLiteral("day view"));
        QCOMPARE(scene.panel.content()->geometry(), scene.panel.bodyRect());
    }

    void anotherWindowBecomingActiveHides()
    {
        PanelScene scene;
        scene.showShown();
        QWidget other;
        other.show();
        other.activateWindow();
        // Activation reaches the application through the event loop, hence the wait.
        QTRY_VERIFY(!scene.f.model.isDayViewPopoverVisible());
    }

    void hideThenShowEndsShownAndOpaque()
    {
        PanelScene scene;
        scene.showShown();
        scene.panel.hidePanel();
        // Lets the hide get under way, but not so far that the content is dropped.
        QTest::qWait(30);
        scene.panel.showFor(scene.item());
        // Longer than both fades together, so a leftover end of the first hide would have struck
        // by now.
        QTest::qWait(DayViewPanel::hideDurationMs + DayViewPanel::showDurationMs + 50);
        QVERIFY(scene.panel.isVisible());
        QCOMPARE(scene.panel.windowOpacity(), 1.0);
        QVERIFY(scene.panel.content());
        // Still the first content: showing again in mid-hide reuses it.
        QCOMPARE(scene.built, 1);
    }

    // The toolkit can report the application inactive for a moment while the focus passes between
    // its windows (a key grab, a window manager slow to hand the focus over): only an inactivity
    // still there at the next turn of the loop is the user leaving. A hide of the panel's own is
    // never taken for a focus loss, so the icon's next click opens it again.
    void onlyALastingDeactivationHides()
    {
        PanelScene scene;
        scene.showShown();
        QVERIFY(!scene.panel.justHidForFocusLoss());
        scene.panel.hidePanel();
        QVERIFY(!scene.panel.justHidForFocusLoss());

        scene.showShown();
        // The signal below is emitted by hand and leaves this state Active, so a later look at the
        // state finds no real loss of focus.
        QCOMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        // Two turns of the loop, so that a check put off to the next turn has run before the flag
        // is read.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(scene.f.model.isDayViewPopoverVisible());
        QVERIFY(scene.panel.isVisible());
        QVERIFY(!scene.panel.justHidForFocusLoss());
    }

    void newStoreRebuildsTheContent()
    {
        PanelScene scene;
        scene.showShown();
        QPointer<QWidget> first = scene.panel.content();
        scene.f.model.setStoreGeneration(scene.f.model.storeGeneration() + 1);
        QTRY_VERIFY(!first);
        QVERIFY(scene.panel.content());
        // One build for the show and one for the new store, so a single change does not rebuild
        // twice.
        QCOMPARE(scene.built, 2);
    }
};

TICKWELL_TEST(DayViewPanelTest)
#include "DayViewPanelTest.moc"
