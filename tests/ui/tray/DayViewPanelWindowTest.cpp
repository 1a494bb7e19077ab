/*
 * Checks the bubble's shape and painting without a model or content. The outline depends on the
 * window's size and the pointer's x, and outlineBuilds() tells how often it was made. With a
 * pointer the body starts 10 pixels down; without one it fills the window.
 */
#include "TestRegistry.h"
#include "theme/Theme.h"
#include "ui/tray/DayViewPanelWindow.h"

#include <QTest>

// The day panel's bubble window.
class DayViewPanelWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void outlineIsRebuiltOnlyOnResizeOrPointerChange()
    {
        DayViewPanelWindow window;
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window.windowFlags() & Qt::Tool);
        QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
        window.resize(380, 710);
        window.show();
        // Counted once the window is shown, because Qt holds back a hidden widget's resize event
        // until then.
        const int builds = window.outlineBuilds();
        window.move(40, 40);
        window.update();
        QCoreApplication::processEvents();
        QCOMPARE(window.outlineBuilds(), builds);
        // The middle of 380, where the pointer already stands, so nothing changes.
        window.setPointerX(190);
        QCOMPARE(window.outlineBuilds(), builds);
        window.setPointerX(100);
        QCOMPARE(window.outlineBuilds(), builds + 1);
        window.resize(380, 600);
        QCOMPARE(window.outlineBuilds(), builds + 2);
        QCOMPARE(window.bodyRect().top(), 10);
    }

    void withoutPointerTheBodyFillsTheWindow()
    {
        DayViewPanelWindow window;
        window.resize(380, 710);
        window.setPointerX(std::nullopt);
        QCOMPARE(window.bodyRect(), QRect(0, 0, 380, 710));
        QCOMPARE(window.outline().boundingRect(), QRectF(0, 0, 380, 710));
    }

    void pointerHasTheHeadersColourAndTheBodyTheWindows()
    {
        DayViewPanelWindow window;
        window.resize(380, 710);
        const Theme &theme = Theme::defaultTheme();
        const QColor header = theme.headerBackground(theme.scheme());
        // With equal colours the pixel checks below could not tell the pointer from the body.
        QVERIFY(header != theme.windowBackground());
        const QImage image = window.grab().toImage();
        // Row 8 is in the 10-pixel strip above the body, at the pointer's middle.
        QCOMPARE(image.pixelColor(190, 8).rgb(), header.rgb());
        QCOMPARE(image.pixelColor(190, 300).rgb(), theme.windowBackground().rgb());
        // Beside the pointer the strip stays clear.
        QCOMPARE(image.pixelColor(100, 5).alpha(), 0);
    }
};

TICKWELL_TEST(DayViewPanelWindowTest)
#include "DayViewPanelWindowTest.moc"
