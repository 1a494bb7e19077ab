/*
 * Feeds reachability reports into a ConnectivityMonitor and checks the status it publishes, how
 * often it signals a change and when its came-online callback runs. Each test builds its own
 * scene, so no counts carry over. Reports show in the status only once start() has run, and the
 * callback needs an offline status before the online one.
 */
#include "TestRegistry.h"
#include "platform/SettableConnectivitySource.h"
#include "services/ConnectivityMonitor.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Reachability = ConnectivitySource::Reachability;
using Status = ConnectivityMonitor::Status;

struct ConnectivityScene {
    explicit ConnectivityScene(const QStringList &arguments = {})
        : monitor(source, LaunchEnvironment{arguments, QProcessEnvironment()})
    {
        // The callback captures this, so a scene has to stay where it was built.
        monitor.setOnCameOnline([this] { ++cameOnline; });
    }

    // Declared before the monitor, which is constructed with it and destroyed first.
    SettableConnectivitySource source;
    ConnectivityMonitor monitor;
    int cameOnline = 0;
};

} // namespace

// Reachability as the rest of the application sees it, and the moment the network comes back.
class ConnectivityMonitorTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyAComebackAfterAnOutageRunsTheCallback()
    {
        ConnectivityScene s;
        QSignalSpy changes(&s.monitor, &ConnectivityMonitor::statusChanged);
        QCOMPARE(s.monitor.status(), Status::unknown);
        s.monitor.start();
        QCOMPARE(s.source.starts(), 1);

        s.source.report(Reachability::online);
        QCOMPARE(s.monitor.status(), Status::online);
        QCOMPARE(s.cameOnline, 0);
        s.source.report(Reachability::offline);
        s.source.report(Reachability::offline);
        // Unknown to online and online to offline make two; the repeated offline report adds none.
        QCOMPARE(changes.count(), 2);
        s.source.report(Reachability::online);
        QCOMPARE(s.cameOnline, 1);
        s.source.report(Reachability::online);
        QCOMPARE(s.cameOnline, 1);
        QCOMPARE(changes.count(), 3);
    }

    void unknownChangesNothing()
    {
        ConnectivityScene s;
        s.monitor.start();
        s.source.report(Reachability::offline);
        // Offline stays in force, so the online report that follows still counts as a comeback.
        s.source.report(Reachability::unknown);
        QCOMPARE(s.monitor.status(), Status::offline);
        s.source.report(Reachability::online);
        QCOMPARE(s.cameOnline, 1);
    }

    void startsOnceAndTakesWhatTheSourceKnows()
    {
        ConnectivityScene s;
        s.source.report(Reachability::offline);
        QCOMPARE(s.monitor.status(), Status::unknown);
        s.monitor.start();
        s.monitor.start();
        QCOMPARE(s.source.starts(), 1);
        QCOMPARE(s.monitor.status(), Status::offline);
    }

    void simulatedOfflineStaysOffline()
    {
        ConnectivityScene s({QStringLiteral("--simulate-offline")});
        s.monitor.start();
        QCOMPARE(s.monitor.status(), Status::offline);
        // With the argument given, start() leaves the source unstarted, and its later online
        // report has no effect.
        QCOMPARE(s.source.starts(), 0);
        s.source.report(Reachability::online);
        QCOMPARE(s.monitor.status(), Status::offline);
        QCOMPARE(s.cameOnline, 0);
    }
};

TICKWELL_TEST(ConnectivityMonitorTest)
#include "ConnectivityMonitorTest.moc"
