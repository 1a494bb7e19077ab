#include "TestRegistry.h"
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
        const int builds = window.outlineBuilds();
        window.move(40, 40);
        window.update();
        QCoreApplication::processEvents();
        QCOMPARE(window.outlineBuilds(), builds);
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
};

TICKWELL_TEST(DayViewPanelWindowTest)
#include "DayViewPanelWindowTest.moc"
