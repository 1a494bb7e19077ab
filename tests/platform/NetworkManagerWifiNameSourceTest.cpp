/*
 * Runs the Wi-Fi status reader against a fake NetworkManager on a private bus, so the results
 * don't depend on the machine's own network. The fake and the reader talk over separate
 * connections to that bus. Tests either set up the fake, read once and compare the whole
 * WifiStatus, or start watching and wait for the status to follow later changes. Replies need a
 * running event loop, hence the waiting checks throughout.
 */
#include "FakeNetworkManager.h"
#include "PrivateSessionBus.h"
#include "TestRegistry.h"
#include "platform/NetworkManagerWifiNameSource.h"

#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(WifiStatus)

namespace {

// Members are built in this order, so the bus is up before the two connections are opened on it.
// Tests declare the scene first, so the fake and the reader are destroyed before the connections
// they use.
struct Scene {
    PrivateSessionBus bus;
    QDBusConnection managerBus = bus.connect(QStringLiteral("manager"));
    QDBusConnection clientBus = bus.connect(QStringLiteral("client"));
};

// Reads once and waits for the answer.
WifiStatus readOnce(NetworkManagerWifiNameSource &source)
{
    source.refresh();
    // qWaitFor keeps the event loop running, which the replies need. A failure ends in qFatal
    // because QVERIFY expands to a plain return and can't be used in a function that returns a
    // value.
    if (!QTest::qWaitFor([&] { return !source.isReading(); }, 5000))
        qFatal("the read did not end");
    return source.status();
}

} // namespace

class NetworkManagerWifiNameSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void readsTheConnectedNetwork_data()
    {
        QTest::addColumn<QByteArray>("ssid");
        QTest::addColumn<QString>("bssid");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<WifiStatus>("expected");
        const QString name = QStringLiteral("wlp2s0");
        QTest::newRow("named") << QByteArray("HomeNet") << QStringLiteral("AA:BB:CC:DD:EE:FF") << true
                               << WifiStatus{true, name, true, QStringLiteral("HomeNet"), true};
        // The network name arrives as raw bytes; C3 A9 is the UTF-8 form of é.
        QTest::newRow("UTF-8 name") << QByteArray("Caf\xc3\xa9") << QStringLiteral("AA:BB:CC:DD:EE:FF") << true
                                    << WifiStatus{true, name, true, QStringLiteral("Café"), true};
        // An empty name must come out as nullopt, not as an empty string. The BSSID alone still
        // proves a connection, so the last flag stays true.
        QTest::newRow("name withheld") << QByteArray() << QStringLiteral("AA:BB:CC:DD:EE:FF") << true
                                       << WifiStatus{true, name, true, std::nullopt, true};
        // With neither name nor BSSID the last flag drops to false, even though an access point is
        // active.
        QTest::newRow("name and BSSID withheld")
            << QByteArray() << QString() << true << WifiStatus{true, name, true, std::nullopt, false};
        // The access point is known but not active, so its name must not be reported.
        QTest::newRow("not connected") << QByteArray("HomeNet") << QStringLiteral("AA:BB:CC:DD:EE:FF") << false
                                       << WifiStatus{true, name, true, std::nullopt, false};
    }
    void readsTheConnectedNetwork()
    {
        QFETCH(QByteArray, ssid);
        QFETCH(QString, bssid);
        QFETCH(bool, connected);
        QFETCH(WifiStatus, expected);
        Scene scene;
        QVERIFY2(scene.bus.isRunning(), qPrintable(scene.bus.error()));
        FakeNetworkManager manager(scene.managerBus);
        QVERIFY(manager.isRegistered());
        const QString accessPoint = manager.addAccessPoint(ssid, bssid);
        if (connected)
            manager.setActiveAccessPoint(accessPoint);

        NetworkManagerWifiNameSource source(scene.clientBus);
        QCOMPARE(readOnce(source), expected);
    }

    void withoutWifiThereIsNoInterface_data()
    {
        QTest::addColumn<bool>("managerPresent");
        QTest::newRow("no NetworkManager") << false;
        QTest::newRow("wired only") << true;
    }
    void withoutWifiThereIsNoInterface()
    {
        QFETCH(bool, managerPresent);
        Scene scene;
        std::optional<FakeNetworkManager> manager;
        // Built in one row only. With no manager at all and with a manager that has just eth0, the
        // answer must be the same default status.
        if (managerPresent)
            manager.emplace(scene.managerBus, 1u, QStringLiteral("eth0"));
        NetworkManagerWifiNameSource source(scene.clientBus);
        QCOMPARE(readOnce(source), WifiStatus{});
    }

    void followsChangesWhileWatched()
    {
        Scene scene;
        FakeNetworkManager manager(scene.managerBus);
        const QString home = manager.addAccessPoint("HomeNet", QStringLiteral("AA:BB:CC:DD:EE:01"));
        const QString office = manager.addAccessPoint("HQ-Guest", QStringLiteral("AA:BB:CC:DD:EE:02"));
        manager.setActiveAccessPoint(home);
        NetworkManagerWifiNameSource source(scene.clientBus);
        source.startWatching();
        // The first read has to be in before the spy is attached, or its signal would be counted
        // among the changes below.
        QTRY_COMPARE(source.status().ssid, std::optional(QStringLiteral("HomeNet")));

        QSignalSpy changes(&source, &WifiNameSource::statusChanged);
        manager.setActiveAccessPoint(office);
        QTRY_COMPARE(source.status().ssid, std::optional(QStringLiteral("HQ-Guest")));
        manager.setWirelessEnabled(false);
        QTRY_VERIFY(!source.status().powerOn);
        // The path "/" is how NetworkManager says that no access point is active.
        manager.setActiveAccessPoint(QStringLiteral("/"));
        QTRY_COMPARE(source.status().ssid, std::nullopt);
        // One signal for each step: the new network, the radio switched off, the name gone.
        // Waiting after each step keeps two of them from merging into one change.
        QCOMPARE(changes.size(), 3);

        source.stopWatching();
        manager.setActiveAccessPoint(home);
        // That nothing arrives can only be shown by waiting; the status must keep the empty name
        // it had when watching stopped.
        QTest::qWait(300);
        QCOMPARE(source.status().ssid, std::optional<QString>());
    }

    void aManagerStartedLaterIsRead()
    {
        Scene scene;
        NetworkManagerWifiNameSource source(scene.clientBus);
        source.startWatching();
        // The first read must end without an interface before the manager appears. No refresh is
        // requested afterwards, so the last check passes only if the reader notices the new
        // service itself.
        QTRY_VERIFY(!source.isReading());
        QVERIFY(!source.status().hasInterface);
        FakeNetworkManager manager(scene.managerBus);
        QTRY_VERIFY(source.status().hasInterface);
    }
};

TICKWELL_TEST(NetworkManagerWifiNameSourceTest)
#include "NetworkManagerWifiNameSourceTest.moc"
