/*
 * Shows the day panel and the quick entry panel on a display with no compositor and checks what
 * replaces translucency there: full opacity at once and a window mask that cuts off the corners.
 * Each test builds its own scene first, because the panels borrow its model and themes.
 */
#include "../TrayTestScene.h"
#include "TestRegistry.h"
#include "platform/DesktopCompositor.h"
#include "ui/quickentry/QuickEntryOverlay.h"
#include "ui/quickentry/QuickEntryPanel.h"
#include "ui/tray/DayViewPanel.h"

#include <QScreen>
#include <QTest>

// On an X server without a compositing manager (Xvfb), where window opacity does not show.
class PanelsWithoutCompositorTest : public QObject
{
    Q_OBJECT

private slots:
    void dayPanelAppearsAndGoesAtOnce()
    {
        QVERIFY(!DesktopCompositor::isRunning());
        TrayTestScene scene;
        DayViewPanel panel{scene.f.model, scene.themes, [](AppModel &) { return new QWidget; }};
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        panel.showFor(QRect(screen.right() - 110, screen.top(), 20, 22));
        QVERIFY(panel.isVisible());
        // Read with no wait after showFor, so a fade or slide still under way would fail this line
        // or the next.
        QCOMPARE(panel.windowOpacity(), 1.0);
        QCOMPARE(panel.pos(), panel.geometryShown().frame.topLeft().toPoint());
        // Translucent corners would show black: the window is cut to the bubble.
        QVERIFY(!panel.mask().isEmpty());
        QVERIFY(!panel.mask().contains(QPoint(0, 0)));

        // The QPointer turns null when the content is destroyed, which may come after the hide,
        // hence the retrying check below.
        QPointer<QWidget> content = panel.content();
        panel.hidePanel();
        QVERIFY(!panel.isVisible());
        QTRY_VERIFY(!content);
    }

    void quickEntryPanelIsCutToItsRoundedCorners()
    {
        TrayTestScene scene;
        QuickEntryPanel panel(scene.f.model, scene.themes, scene.windows, {});
        panel.show(QString(), std::nullopt);
        QWidget *window = panel.window();
        QVERIFY(window);
        const QRegion mask = window->mask();
        QVERIFY(!mask.contains(QPoint(0, 0)));
        QVERIFY(!mask.contains(QPoint(window->width() - 1, 0)));
        // One radius in from the left, the arc has met the top edge, so this point belongs to the
        // window.
        QVERIFY(mask.contains(QPoint(int(QuickEntryOverlay::cornerRadius), 1)));
        QVERIFY(mask.contains(window->rect().center()));
        // It follows the content's height.
        panel.resizeToContentHeight(window->height() + 40);
        // The mask is fetched again since the earlier copy is stale: growing from 200 to 240 puts
        // this point at y 238, outside the old mask.
        QVERIFY(window->mask().contains(QPoint(window->width() / 2, window->height() - 2)));
        QVERIFY(!window->mask().contains(QPoint(0, window->height() - 1)));
        panel.close(false);
    }
};

TICKWELL_TEST(PanelsWithoutCompositorTest)
#include "PanelsWithoutCompositorTest.moc"
