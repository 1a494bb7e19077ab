#include "../../stats/StatsScene.h"
#include "AccessibleEventRecorder.h"
#include "AccessibleTextsSnapshot.h"
#include "FakeAccessibilityBus.h"
#include "TestRegistry.h"
#include "ui/shell/HostedWindow.h"
#include "ui/shell/WindowManager.h"
#include "ui/stats/StatsWindowView.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeStyle.h"

#include <QApplication>
#include <QTest>

// What the statistics window tells screen readers while a timer runs.
class StatsScreenReaderTest : public QObject
{
    Q_OBJECT

    FakeAccessibilityBus m_bus;

private slots:
    void initTestCase()
    {
        QVERIFY(m_bus.switchesTheBridgeOn());
        QApplication::setStyle(new ThemeStyle);
    }

    // Each minute of a running timer tells only of texts it changed on what shows: nothing at all
    // once the window has been closed.
    void aMinuteTellsOnlyOfChangedTextsThatShow_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("open") << false;
        QTest::newRow("closed") << true;
    }
    void aMinuteTellsOnlyOfChangedTextsThatShow()
    {
        QFETCH(bool, closed);
        StatsScene s;
        s.f.running(StatsScene::march(12, 9));
        s.save();
        ThemeManager themes(s.f.prefs, s.f.model);
        WindowManager windows(s.f.model, themes);
        windows.setContentFactory(AppWindow::stats,
                                  [](AppModel &model, QWidget *host) { return new StatsWindowView(model, host); });
        windows.open(AppWindow::stats);
        HostedWindow *window = windows.existingWindow(AppWindow::stats);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (closed) {
            window->close();
            QTRY_VERIFY(!window->isVisible());
        }
        for (int minute = 1; minute <= 2; ++minute) {
            const AccessibleTextsSnapshot earlier({window});
            AccessibleEventRecorder recorder;
            s.clock.advance(60);
            s.f.model.setNow(AppClock::now());
            QApplication::processEvents();
            const QStringList needless = earlier.needlessChanges(recorder);
            QVERIFY2(needless.isEmpty(), qPrintable(needless.join(QLatin1Char('\n'))));
            if (closed)
                QVERIFY(recorder.events().isEmpty());
        }
    }
};

TICKWELL_TEST(StatsScreenReaderTest)
#include "StatsScreenReaderTest.moc"
