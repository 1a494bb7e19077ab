#include "DayScene.h"
#include "SteadyReading.h"
#include "TestRegistry.h"
#include "WindowManagerProcess.h"
#include "XServerProbe.h"
#include "ui/day/MenuContentView.h"

#include <QDialog>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace {

// The window manager's frame around `window` as it shows on the screen: its ancestor just below
// the root window.
std::optional<QRect> shownFrame(const XServerProbe &server, quint32 window)
{
    xcb_connection_t *connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    for (int depth = 0; window && depth < 8; ++depth) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        if (!tree)
            return std::nullopt;
        const bool top = tree->parent == tree->root;
        const quint32 parent = tree->parent;
        std::free(tree);
        if (top)
            return server.viewableRect(window);
        window = parent;
    }
    return std::nullopt;
}

QString describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3×%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

// An alert raised while the application starts, on a real X server with openbox: once both are
// framed, the alert's frame is centred over its window's frame, as the user sees them, or as near
// that as keeps it whole on the screen.
class AlertCentredAtLaunchTest : public QObject
{
    Q_OBJECT

private slots:
    void theAlertsFrameIsCentredOverItsWindow_data()
    {
        QTest::addColumn<QRect>("placed");  // the window as a launch restores it
        QTest::addColumn<bool>("atLaunch"); // raised before the window first shows
        QTest::newRow("at launch, main window size") << QRect(610, 157, 380, 700) << true;
        QTest::newRow("at launch, a wide window near the corner") << QRect(40, 60, 900, 420) << true;
        QTest::newRow("while the window shows") << QRect(610, 157, 380, 700) << false;
        // Restored half off the screen (1600×1000): the alert keeps to the screen.
        QTest::newRow("at launch, half past the right edge") << QRect(1410, 157, 380, 700) << true;
        QTest::newRow("at launch, half past the left edge") << QRect(-190, 157, 380, 700) << true;
        QTest::newRow("at launch, past the bottom right corner") << QRect(1300, 600, 600, 600) << true;
        QTest::newRow("while the window shows, half past the right edge") << QRect(1410, 157, 380, 700) << false;
    }

    void theAlertsFrameIsCentredOverItsWindow()
    {
        QFETCH(QRect, placed);
        QFETCH(bool, atLaunch);
        const WindowManagerProcess openbox;
        QVERIFY2(openbox.isFraming(), "openbox frames no window");
        DayScene day;
        QWidget owner;
        owner.setGeometry(placed);
        auto *content =
            new MenuContentView(day.model(), ContentPresentation::mainWindow, ContentViewServices{}, &owner);
        content->resize(owner.size());
        const auto raise = [&day] {
            AppModel::PendingState pending = day.model().pending();
            pending.errorMessage = QStringLiteral("That shortcut is already used by another application.");
            day.model().setPending(pending);
        };
        if (atLaunch)
            raise();
        owner.show();
        content->contentDidShow();
        if (!atLaunch) {
            QVERIFY(QTest::qWaitForWindowExposed(&owner));
            raise();
        }
        QTRY_VERIFY(content->currentDialog());
        const QPointer<QDialog> alert = content->currentDialog();
        QVERIFY(QTest::qWaitForWindowExposed(alert));

        XServerProbe server;
        const auto frames = [&]() -> std::optional<std::pair<QRect, QRect>> {
            const auto ownerFrame = shownFrame(server, quint32(owner.winId()));
            const auto alertFrame = alert ? shownFrame(server, quint32(alert->winId())) : std::nullopt;
            if (!ownerFrame || !alertFrame)
                return std::nullopt;
            return std::pair(*ownerFrame, *alertFrame);
        };
        const auto shown = waitForSteady([&] {
            server.catchUp();
            return frames();
        });
        QVERIFY2(shown, "the window or its alert is not shown");
        const auto [ownerFrame, alertFrame] = *shown;
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const QString where = QStringLiteral("The alert's frame is at %1 over its window's frame at %2 on %3")
                                  .arg(describe(alertFrame), describe(ownerFrame), describe(available));
        // The window shows where it was restored, partly off the screen too.
        QCOMPARE(available.contains(ownerFrame), available.contains(placed));
        QVERIFY2(available.contains(alertFrame), qPrintable(where));
        // Twice the coordinates, so that an odd size is no half pixel off: centred over the window
        // where that fits the screen, else moved just enough to fit.
        const auto nearest = [](int ownerStart, int ownerLength, int length, int areaStart, int areaLength) {
            return std::clamp(ownerStart * 2 + ownerLength - length, areaStart * 2,
                              (areaStart + areaLength - length) * 2);
        };
        const QPoint off =
            alertFrame.topLeft() * 2
            - QPoint(
                nearest(ownerFrame.x(), ownerFrame.width(), alertFrame.width(), available.x(), available.width()),
                nearest(ownerFrame.y(), ownerFrame.height(), alertFrame.height(), available.y(), available.height()));
        QVERIFY2(std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2, qPrintable(where));
    }
};

TICKWELL_TEST(AlertCentredAtLaunchTest)
#include "AlertCentredAtLaunchTest.moc"
