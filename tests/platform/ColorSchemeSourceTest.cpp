/*
 * Checks how PortalColorSchemeSource turns the replies and change signals of a settings portal
 * into a colour scheme. The bus tests start a private bus and, unless the portal is meant to be
 * missing, put a fake one on a connection of its own, so the messages really cross the bus. The
 * source starts at noPreference and settles once the first read has ended, with or without an
 * answer, so tests wait for hasSettled before they trust the scheme.
 */
#include "FakeSettingsPortal.h"
#include "PrivateSessionBus.h"
#include "TestRegistry.h"
#include "platform/PortalColorSchemeSource.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(ColorSchemeSource::Scheme)

class ColorSchemeSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void initialRead_data()
    {
        QTest::addColumn<uint>("value");
        QTest::addColumn<bool>("hasReadOne");
        QTest::addColumn<ColorSchemeSource::Scheme>("scheme");
        QTest::newRow("dark") << 1u << true << ColorSchemeSource::Scheme::dark;
        QTest::newRow("light") << 2u << true << ColorSchemeSource::Scheme::light;
        QTest::newRow("no preference") << 0u << true << ColorSchemeSource::Scheme::noPreference;
        // A number outside the known 0 to 2 counts as no preference, not as an error.
        QTest::newRow("unknown value") << 7u << true << ColorSchemeSource::Scheme::noPreference;
        QTest::newRow("older portal, dark") << 1u << false << ColorSchemeSource::Scheme::dark;
        QTest::newRow("older portal, light") << 2u << false << ColorSchemeSource::Scheme::light;
    }
    void initialRead()
    {
        QFETCH(uint, value);
        QFETCH(bool, hasReadOne);
        QFETCH(ColorSchemeSource::Scheme, scheme);
        PrivateSessionBus bus;
        QVERIFY2(bus.isRunning(), qPrintable(bus.error()));
        // The options are the stored value, whether ReadOne is known, and whether the portal
        // answers at all.
        FakeSettingsPortal portal(bus.connect(QStringLiteral("portal")), {value, hasReadOne, true});
        QVERIFY(portal.isRegistered());

        PortalColorSchemeSource source(bus.connect(QStringLiteral("client")));
        // The event loop has not turned since the constructor ran, so no reply can have been taken
        // in yet.
        QCOMPARE(source.scheme(), ColorSchemeSource::Scheme::noPreference);
        QTRY_VERIFY(source.hasSettled());

        QCOMPARE(source.scheme(), scheme);
        // ReadOne, then Read when the portal does not know ReadOne.
        QCOMPARE(portal.readCalls(), hasReadOne ? 1 : 2);
        // Without a preference the palette decides, and that depends on the platform, so only
        // explicit schemes are compared.
        if (scheme != ColorSchemeSource::Scheme::noPreference)
            QCOMPARE(source.isDark(), scheme == ColorSchemeSource::Scheme::dark);
    }

    void followsChanges()
    {
        PrivateSessionBus bus;
        QVERIFY2(bus.isRunning(), qPrintable(bus.error()));
        FakeSettingsPortal portal(bus.connect(QStringLiteral("portal")), {1, true, true});
        PortalColorSchemeSource source(bus.connect(QStringLiteral("client")));
        QTRY_VERIFY(source.hasSettled());
        QSignalSpy changes(&source, &ColorSchemeSource::schemeChanged);

        // Sent first on the same connection: once the light scheme has arrived, this signal has
        // been delivered too, and the final count would show it if it had been mistaken for a
        // scheme change.
        portal.changeOtherSetting();
        portal.changeColorScheme(2);
        QTRY_COMPARE(source.scheme(), ColorSchemeSource::Scheme::light);
        QVERIFY(!source.isDark());
        // Repeats the current value and must stay silent. Of the three announced values 2, 2 and
        // 1, only the first and last change the scheme, hence two signals.
        portal.changeColorScheme(2);
        portal.changeColorScheme(1);
        QTRY_COMPARE(source.scheme(), ColorSchemeSource::Scheme::dark);
        QCOMPARE(changes.size(), 2);
    }

    void withoutPortalThePaletteDecides()
    {
        PrivateSessionBus bus;
        QVERIFY2(bus.isRunning(), qPrintable(bus.error()));
        QElapsedTimer clock;
        clock.start();
        PortalColorSchemeSource source(bus.connect(QStringLiteral("client")));
        // The constructor may ask the portal but must not wait for it.
        QVERIFY(clock.elapsed() < 100);
        QTRY_VERIFY_WITH_TIMEOUT(source.hasSettled(), 1000);
        QCOMPARE(source.scheme(), ColorSchemeSource::Scheme::noPreference);
        QCOMPARE(source.isDark(), ColorSchemeSource::paletteIsDark());
    }

    void disconnectedBusSettlesAtOnce()
    {
        // No connection was registered under this name, so there is no reply to wait for and the
        // source has settled without an event loop.
        PortalColorSchemeSource source(QDBusConnection(QStringLiteral("never connected")));
        QVERIFY(source.hasSettled());
        QCOMPARE(source.scheme(), ColorSchemeSource::Scheme::noPreference);
    }

    void silentPortalTimesOutWithoutBlocking()
    {
        PrivateSessionBus bus;
        QVERIFY2(bus.isRunning(), qPrintable(bus.error()));
        FakeSettingsPortal portal(bus.connect(QStringLiteral("portal")), {1, true, false});
        QElapsedTimer clock;
        clock.start();
        // Gives up after 200 ms. The check below shows that this time is not spent in the
        // constructor.
        PortalColorSchemeSource source(bus.connect(QStringLiteral("client")), 200);
        QVERIFY(clock.elapsed() < 100);
        QVERIFY(!source.hasSettled());
        QTRY_VERIFY_WITH_TIMEOUT(source.hasSettled(), 2000);
        QCOMPARE(source.scheme(), ColorSchemeSource::Scheme::noPreference);
        // A change announced later still counts.
        portal.changeColorScheme(1);
        // Running into the timeout settles the source but leaves it listening for the portal's
        // change signal.
        QTRY_COMPARE(source.scheme(), ColorSchemeSource::Scheme::dark);
    }
};

TICKWELL_TEST(ColorSchemeSourceTest)
#include "ColorSchemeSourceTest.moc"
