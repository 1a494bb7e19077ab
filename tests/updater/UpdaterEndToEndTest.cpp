#include "AwaitTask.h"
#include "FakeHttpServer.h"
#include "TestRegistry.h"
#include "UpdaterScene.h"
#include "updater/LaunchControl.h"
#include "updater/ReleaseManifest.h"

#include <QProcess>
#include <QTest>

using namespace UpdaterScene;

// The built updater program, run as the application runs it: it quits the running copy, installs
// the served release and starts it.
class UpdaterEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void installsAndStartsRelease()
    {
        QTemporaryDir root;
        const QString install = root.filePath(QStringLiteral("opt/Tickwell"));
        const QString updater = root.filePath(QStringLiteral("home/.config/com.marovane.tick-well/updater"));
        makeRelease(install, QStringLiteral("1.0.0"));
        makeRelease(root.filePath(QStringLiteral("src/Tickwell-2.0.0")), QStringLiteral("2.0.0"));
        const QString archive = root.filePath(QStringLiteral("release.zip"));
        zip(root.filePath(QStringLiteral("src")), {QStringLiteral("Tickwell-2.0.0")}, archive);
        QFile archiveFile(archive);
        QVERIFY(archiveFile.open(QIODevice::ReadOnly));
        FakeHttpServer server;
        server.on("GET", QStringLiteral("/releases/Tickwell-2.0.0.zip"),
                  FakeHttpServer::Reply::text(200, archiveFile.readAll()));

        QDir().mkpath(updater);
        const QString program = updater + QStringLiteral("/tickwell-updater");
        QVERIFY(QFile::copy(QStringLiteral(TICKWELL_UPDATER_PROGRAM), program));
        writeFile(
            updater + QStringLiteral("/update.json"),
            ReleaseManifest{server.url(QStringLiteral("/releases/Tickwell-2.0.0.zip")).toString(), fileSha256(archive)}
                .encoded());

        QProcess running;
        running.start(install + QStringLiteral("/bin/tickwell"));
        QVERIFY(running.waitForStarted());
        QTRY_VERIFY(QFile::exists(install + QStringLiteral("/ran")));

        QProcess updaterRun;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        updaterRun.setProcessEnvironment(environment);
        updaterRun.setProcessChannelMode(QProcess::MergedChannels);
        updaterRun.start(program, {install, QStringLiteral("2.0.0"), QStringLiteral("Tickwell")});
        // The event loop keeps the fake server answering while the updater works.
        QTRY_VERIFY_WITH_TIMEOUT(updaterRun.state() == QProcess::NotRunning, 60000);
        const QByteArray log = updaterRun.readAll();
        QVERIFY2(updaterRun.exitStatus() == QProcess::NormalExit && updaterRun.exitCode() == 0,
                 "exit " + QByteArray::number(updaterRun.exitCode()) + " "
                     + QByteArray::number(int(updaterRun.exitStatus())) + "\n" + log.right(300));
        QTRY_COMPARE(running.state(), QProcess::NotRunning); // the old copy was asked to quit

        QCOMPARE(InstalledBundle::read(install)->shortVersion, QStringLiteral("2.0.0"));
        QTRY_VERIFY(QFile::exists(install + QStringLiteral("/ran"))); // the new copy runs
        QVERIFY(QFile::exists(updater + QStringLiteral("/upgrade.success")));
        QVERIFY(!QFile::exists(updater + QStringLiteral("/update.json")));
        QVERIFY(!QFile::exists(updater + QStringLiteral("/update.zip")));
        QVERIFY(awaitTask(
            LaunchControl::quitApplications(install, std::chrono::seconds(5), std::chrono::milliseconds(50))));
    }
};

TICKWELL_TEST(UpdaterEndToEndTest)
#include "UpdaterEndToEndTest.moc"
