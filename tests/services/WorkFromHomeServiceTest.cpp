/*
 * Tests how the service decides whether the user works from home, and what surrounds that answer:
 * the office list, the diagnostics line and following the network. Most tests use a Wi-Fi source
 * whose status they set directly; one connects the NetworkManager source to a fake manager on a
 * private bus. Changed preferences affect the answer by themselves, while applyPreferences() is
 * what starts or stops watching the source.
 */
#include "EphemeralDefaults.h"
#include "FakeNetworkManager.h"
#include "PrivateSessionBus.h"
#include "SettableWifiNameSource.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "platform/NetworkManagerWifiNameSource.h"
#include "prefs/Preferences.h"
#include "services/WorkFromHomeService.h"

#include <QSignalSpy>
#include <QTest>

// Makes the type known to Qt's meta-type system, which carries the values of the "status" column
// in diagnostics().
Q_DECLARE_METATYPE(WifiStatus)

namespace {

// Tracking and automatic detection on, the office network "HQ-Guest".
struct OfficeSettings {
    OfficeSettings()
    {
        prefs.setWfhTrackingEnabled(true);
        prefs.setWfhAutoDetect(true);
        prefs.setOfficeSSIDs({QStringLiteral("HQ-Guest")});
    }

    // Declared before `prefs`, so it is in place when the preferences are constructed and is
    // destroyed after them.
    EphemeralDefaults defaults;
    Preferences prefs{LaunchEnvironment{}};
};

// The office settings with a Wi-Fi status the test sets.
struct Scene : OfficeSettings {
    // The base is built first, then the source, then the service that is given both. Swapping
    // these two members would hand the service a source that is not constructed yet.
    SettableWifiNameSource source;
    WorkFromHomeService service{prefs, &source};
};

} // namespace

class WorkFromHomeServiceTest : public QObject
{
    Q_OBJECT

private slots:
    // A yes needs both switches on, a connected network and a list with at least one office, none
    // of which equals the network name. The comparison is exact: "hq-guest" is not "HQ-Guest" and
    // so counts as home. An empty list gives no, although nothing on it matches.
    void isWorkingFromHome_data()
    {
        QTest::addColumn<QString>("network");
        QTest::addColumn<QStringList>("offices");
        QTest::addColumn<bool>("tracking");
        QTest::addColumn<bool>("autoDetect");
        QTest::addColumn<bool>("expected");
        const QStringList office{QStringLiteral("HQ-Guest")};
        QTest::newRow("home network") << "HomeNet" << office << true << true << true;
        QTest::newRow("office network") << "HQ-Guest" << office << true << true << false;
        QTest::newRow("office name in other case") << "hq-guest" << office << true << true << true;
        QTest::newRow("no office list") << "HomeNet" << QStringList() << true << true << false;
        QTest::newRow("no network") << "" << office << true << true << false;
        QTest::newRow("detection off") << "HomeNet" << office << true << false << false;
        QTest::newRow("tracking off") << "HomeNet" << office << false << true << false;
    }
    void isWorkingFromHome()
    {
        QFETCH(QString, network);
        QFETCH(QStringList, offices);
        QFETCH(bool, tracking);
        QFETCH(bool, autoDetect);
        QFETCH(bool, expected);
        Scene s;
        // Set after the service was built and without applyPreferences(), so the service has to
        // pick the values up by itself.
        s.prefs.setOfficeSSIDs(offices);
        s.prefs.setWfhTrackingEnabled(tracking);
        s.prefs.setWfhAutoDetect(autoDetect);
        // An empty name in the table means no connection: the source then keeps the status it
        // started with.
        if (!network.isEmpty())
            s.source.connectTo(network);
        QCOMPARE(s.service.isWorkingFromHome(), expected);
    }

    void withoutASourceItIsInert()
    {
        OfficeSettings office;
        WorkFromHomeService service(office.prefs, nullptr);
        service.applyPreferences();
        service.refreshSSID();
        QCOMPARE(service.currentSSID(), std::optional<QString>());
        QVERIFY(!service.isWorkingFromHome());
        // With no source the location still reads as authorized; it is the diagnostics line that
        // reports the missing interface.
        QVERIFY(service.locationAuthorized());
        QCOMPARE(service.locationStatusText(), localizedText(QStringLiteral("location.status.authorized")));
        QCOMPARE(service.wifiDiagnosticsText(), localizedText(QStringLiteral("location.wifi_interface_not_found")));
    }

    void applyingFollowsTheNetworkAndReadsAgainOverFiveSeconds()
    {
        Scene s;
        // Building the service has already read the network once, before any preferences are
        // applied.
        QCOMPARE(s.source.refreshes, 1);
        s.service.applyPreferences();
        QVERIFY(s.source.watching);
        // The count has to grow from 1 to 5, so four more reads follow the call. The limit of 7000
        // ms leaves slack beyond the five seconds over which they are spread.
        QTRY_COMPARE_WITH_TIMEOUT(s.source.refreshes, 5, 7000);
        s.prefs.setWfhAutoDetect(false);
        s.service.applyPreferences();
        QVERIFY(!s.source.watching);
    }

    void addingTrimsAndSkipsBlanksAndCopies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        const QString office = QStringLiteral("HQ-Guest");
        QTest::newRow("new") << "Lab" << QStringList{office, QStringLiteral("Lab")};
        QTest::newRow("padded") << "  Lab\n" << QStringList{office, QStringLiteral("Lab")};
        // Trimming comes before the comparison: "  HQ-Guest\n" becomes "HQ-Guest", which is
        // already listed. Letter case is kept and compared, so "hq-guest" below becomes a second
        // entry.
        QTest::newRow("padded copy") << "  HQ-Guest\n" << QStringList{office};
        QTest::newRow("blank") << " \t\n" << QStringList{office};
        QTest::newRow("other case") << "hq-guest" << QStringList{office, QStringLiteral("hq-guest")};
    }
    void addingTrimsAndSkipsBlanksAndCopies()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        Scene s;
        s.service.addOfficeSSID(name);
        QCOMPARE(s.prefs.officeSSIDs(), expected);
    }

    void removingTakesExactCopiesOnly()
    {
        Scene s;
        s.prefs.setOfficeSSIDs({QStringLiteral("HQ-Guest"), QStringLiteral("Lab"), QStringLiteral("HQ-Guest")});
        int writeBacks = 0;
        // Installed after the list is set, so that first write is not counted.
        s.prefs.setOnPerProfileChange([&] { ++writeBacks; });
        // Unlike adding, removing does not trim: the leading space matches none of the three
        // entries. The list is written back all the same, so the callback runs even though nothing
        // changed.
        s.service.removeOfficeSSID(QStringLiteral(" HQ-Guest"));
        QCOMPARE(s.prefs.officeSSIDs().size(), 3);
        QCOMPARE(writeBacks, 1);
        // Both copies go in a single write, which raises the count from 1 to 2 and not to 3.
        s.service.removeOfficeSSID(QStringLiteral("HQ-Guest"));
        QCOMPARE(s.prefs.officeSSIDs(), QStringList{QStringLiteral("Lab")});
        QCOMPARE(writeBacks, 2);
    }

    void diagnostics_data()
    {
        QTest::addColumn<WifiStatus>("status");
        QTest::addColumn<QString>("line");
        // After the first flag a status holds the interface name, whether it is powered, the SSID
        // and whether there is a BSSID. The BSSID is mentioned only when the SSID is withheld: the
        // nameless row has none, and its line says nothing of it. An empty interface name prints
        // as "?".
        QTest::newRow("named") << WifiStatus{true, QStringLiteral("wlan0"), true, QStringLiteral("HomeNet"), true}
                               << QStringLiteral("wlan0: SSID \u201CHomeNet\u201D (power on)");
        QTest::newRow("withheld with BSSID") << WifiStatus{true, QStringLiteral("wlan0"), true, std::nullopt, true}
                                             << QStringLiteral("wlan0: SSID withheld (power on, BSSID present)");
        QTest::newRow("withheld without BSSID") << WifiStatus{true, QStringLiteral("wlan0"), false, std::nullopt, false}
                                                << QStringLiteral("wlan0: SSID withheld (power off, no BSSID)");
        QTest::newRow("nameless interface") << WifiStatus{true, QString(), true, QStringLiteral("Lab"), false}
                                            << QStringLiteral("?: SSID \u201CLab\u201D (power on)");
        QTest::newRow("no interface") << WifiStatus{}
                                      << localizedText(QStringLiteral("location.wifi_interface_not_found"));
    }
    void diagnostics()
    {
        QFETCH(WifiStatus, status);
        QFETCH(QString, line);
        Scene s;
        s.source.set(status);
        QCOMPARE(s.service.wifiDiagnosticsText(), line);
    }

    // Through NetworkManager on a test bus: moving to the office network turns the answer off
    // without anyone asking for a read.
    void followsNetworkManager()
    {
        PrivateSessionBus bus;
        QVERIFY2(bus.isRunning(), qPrintable(bus.error()));
        // The manager and the client get separate connections, so their calls and signals really
        // travel over the bus. Answers therefore arrive later, and the checks that depend on them
        // poll.
        FakeNetworkManager manager(bus.connect(QStringLiteral("manager")));
        const QString home = manager.addAccessPoint("HomeNet", QStringLiteral("AA:BB:CC:DD:EE:01"));
        const QString officeNetwork = manager.addAccessPoint("HQ-Guest", QStringLiteral("AA:BB:CC:DD:EE:02"));
        manager.setActiveAccessPoint(home);
        NetworkManagerWifiNameSource source(bus.connect(QStringLiteral("client")));
        OfficeSettings office;
        WorkFromHomeService service(office.prefs, &source);
        service.applyPreferences();
        QTRY_VERIFY(service.isWorkingFromHome());

        // Attached once the home network has been reported, so the single change counted is the
        // step from "HomeNet" to "HQ-Guest". A passing empty name in between would make it two.
        QSignalSpy changes(&service, &WorkFromHomeService::currentSSIDChanged);
        manager.setActiveAccessPoint(officeNetwork);
        QTRY_COMPARE(service.currentSSID(), std::optional(QStringLiteral("HQ-Guest")));
        QVERIFY(!service.isWorkingFromHome());
        QCOMPARE(changes.size(), 1);
    }
};

TICKWELL_TEST(WorkFromHomeServiceTest)
#include "WorkFromHomeServiceTest.moc"
