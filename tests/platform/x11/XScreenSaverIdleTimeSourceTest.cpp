/*
 * Checks that the idle time read from the X server grows while nothing is touched and falls back
 * after input, using pointer moves from xdotool as the input.
 */
#include "AwaitTask.h"
#include "TestRegistry.h"
#include "X11Client.h"
#include "platform/XScreenSaverIdleTimeSource.h"

#include <QTest>

// The X server's own idle time.
class XScreenSaverIdleTimeSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void growsWithoutInputAndDropsAfterIt()
    {
        XScreenSaverIdleTimeSource source;
        QVERIFY(source.isAvailable());
        QVERIFY(X11Client::xdotool({QStringLiteral("mousemove"), QStringLiteral("10"), QStringLiteral("10")}));
        const auto first = awaitTask(source.idleSeconds());
        QVERIFY(first);
        QTest::qWait(1500);
        const auto later = awaitTask(source.idleSeconds());
        QVERIFY(later);
        // The wait was 1.5 seconds and only 1.0 is asked for, which leaves half a second for
        // timing.
        QVERIFY2(*later >= *first + 1.0, qPrintable(QStringLiteral("%1 then %2").arg(*first).arg(*later)));

        // A different position from the first, so the pointer really moves.
        QVERIFY(X11Client::xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("120")}));
        const auto afterInput = awaitTask(source.idleSeconds());
        QVERIFY(afterInput);
        QVERIFY2(*afterInput < 1.0, qPrintable(QString::number(*afterInput)));
    }
};

TICKWELL_TEST(XScreenSaverIdleTimeSourceTest)
#include "XScreenSaverIdleTimeSourceTest.moc"
