/*
 * Checks how a Wayland session is told from environment variables, and that the hot key and idle
 * time classes decline where there is no X11. The first test builds its own environment, so the
 * session it runs in has no influence; the second asks the real platform.
 */
#include "AwaitTask.h"
#include "TestRegistry.h"
#include "platform/DesktopSession.h"
#include "platform/X11HotKeyRegistrar.h"
#include "platform/XScreenSaverIdleTimeSource.h"

#include <QTest>

// What the X11 stand-ins do where there is no X11 session (the tests run on the offscreen platform).
class DesktopSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void waylandIsRecognised_data()
    {
        QTest::addColumn<QString>("sessionType");
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<bool>("wayland");
        QTest::newRow("X11 session") << QStringLiteral("x11") << QString() << false;
        QTest::newRow("Wayland session") << QStringLiteral("wayland") << QString() << true;
        // Qt may still talk to XWayland there.
        QTest::newRow("Wayland display only") << QString() << QStringLiteral("wayland-0") << true;
        // Without any hint the session does not count as Wayland.
        QTest::newRow("nothing said") << QString() << QString() << false;
    }

    void waylandIsRecognised()
    {
        QFETCH(QString, sessionType);
        QFETCH(QString, waylandDisplay);
        QFETCH(bool, wayland);
        QProcessEnvironment environment;
        // An empty column leaves the variable unset instead of setting it to an empty text.
        if (!sessionType.isEmpty())
            environment.insert(QStringLiteral("XDG_SESSION_TYPE"), sessionType);
        if (!waylandDisplay.isEmpty())
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay);
        QCOMPARE(DesktopSession::isWayland(environment), wayland);
    }

    void withoutX11NothingIsGrabbedOrRead()
    {
        QVERIFY(!DesktopSession::isX11());
        X11HotKeyRegistrar registrar;
        // Without X11 there is nothing to grab the key from, so the numbers passed have no bearing
        // on the result.
        QCOMPARE(registrar.registerKey(1, 28, 0x1800), HotKeyRegistrar::Result::unsupported);
        XScreenSaverIdleTimeSource idleTime;
        QVERIFY(!idleTime.isAvailable());
        // Empty means that the idle time is unknown; a zero would claim that the user was active
        // just now.
        QCOMPARE(awaitTask(idleTime.idleSeconds()), std::optional<double>());
    }
};

TICKWELL_TEST(DesktopSessionTest)
#include "DesktopSessionTest.moc"
