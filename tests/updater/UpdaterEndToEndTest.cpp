#include "AwaitTask.h"
#include "FakeHttpServer.h"
#include "TestRegistry.h"
#include "TestXServer.h"
#include "UpdaterScene.h"
#include "updater/LaunchControl.h"
#include "updater/ReleaseManifest.h"
#include "updater/SelfUpdaterTranslations.h"
#include "updater/UpdateCheckTranslations.h"

#include <QProcess>
#include <QTest>

using namespace UpdaterScene;

namespace {

// The updater's folder under a home of the test's own, with a copy of the built updater in it, as
// the application leaves it.
struct UpdaterCopy {
    UpdaterCopy()
    {
        QDir().mkpath(folder());
        QFile::copy(QStringLiteral(TICKWELL_UPDATER_PROGRAM), program());
    }
    QString home() const { return root.filePath(QStringLiteral("home")); }
    QString folder() const { return home() + QStringLiteral("/.config/com.marovane.tick-well/updater"); }
    QString program() const { return folder() + QStringLiteral("/tickwell-updater"); }
    void writeManifest(const QByteArray &bytes) const { writeFile(folder() + QStringLiteral("/update.json"), bytes); }
    // Starts the copy for `install`; `environment` says where it draws.
    void start(QProcess &run, const QString &install, QProcessEnvironment environment) const
    {
        environment.insert(QStringLiteral("HOME"), home());
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(program(), {install, QStringLiteral("2.0.0"), QStringLiteral("Tickwell")});
    }

    QTemporaryDir root;
};

} // namespace

// The built updater program, run as the application runs it: it quits the running copy, installs
// the served release and starts it; after a failure it says why and ends once that is read.
class UpdaterEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void installsAndStartsRelease()
    {
        UpdaterCopy copy;
        QTemporaryDir &root = copy.root;
        const QString install = root.filePath(QStringLiteral("opt/Tickwell"));
        const QString updater = copy.folder();
        makeRelease(install, QStringLiteral("1.0.0"));
        makeRelease(root.filePath(QStringLiteral("src/Tickwell-2.0.0")), QStringLiteral("2.0.0"));
        const QString archive = root.filePath(QStringLiteral("release.zip"));
        zip(root.filePath(QStringLiteral("src")), {QStringLiteral("Tickwell-2.0.0")}, archive);
        QFile archiveFile(archive);
        QVERIFY(archiveFile.open(QIODevice::ReadOnly));
        FakeHttpServer server;
        server.on("GET", QStringLiteral("/releases/Tickwell-2.0.0.zip"),
                  FakeHttpServer::Reply::text(200, archiveFile.readAll()));

        QVERIFY(QFileInfo(copy.program()).isExecutable());
        copy.writeManifest(
            ReleaseManifest{server.url(QStringLiteral("/releases/Tickwell-2.0.0.zip")).toString(), fileSha256(archive)}
                .encoded());

        QProcess running;
        running.start(install + QStringLiteral("/bin/tickwell"));
        QVERIFY(running.waitForStarted());
        QTRY_VERIFY(QFile::exists(install + QStringLiteral("/ran")));

        QProcess updaterRun;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        copy.start(updaterRun, install, environment);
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

    // On an X server, dismissed by the keyboard as a user would: until then the updater waits, then
    // it ends with status 1 and has replaced nothing.
    void aFailureEndsWithStatusOneOnceItsAlertIsDismissed_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("key");
        QTest::newRow("malformed manifest, OK by Return") << "manifest" << int(Qt::Key_Return);
        QTest::newRow("checksum mismatch, OK by Space") << "checksum" << int(Qt::Key_Space);
    }
    void aFailureEndsWithStatusOneOnceItsAlertIsDismissed()
    {
        QFETCH(QString, failure);
        QFETCH(int, key);
        TestXServer x;
        QVERIFY2(!x.display().isEmpty(), "no X server (Xvfb, scripts/install-deps)");
        UpdaterCopy copy;
        const QString install = copy.root.filePath(QStringLiteral("opt/Tickwell"));
        makeRelease(install, QStringLiteral("1.0.0"));
        const QByteArray before = treeHash(install);
        FakeHttpServer server;
        server.on("GET", QStringLiteral("/releases/Tickwell-2.0.0.zip"), FakeHttpServer::Reply::text(200, "PK not it"));
        if (failure == QLatin1String("manifest"))
            copy.writeManifest("{ \"url\": ");
        else
            copy.writeManifest(ReleaseManifest{server.url(QStringLiteral("/releases/Tickwell-2.0.0.zip")).toString(),
                                               QString(64, QLatin1Char('0'))}
                                   .encoded());

        QProcess updaterRun;
        copy.start(updaterRun, install, x.environment());
        const QString title = fillingPlaceholder(SelfUpdaterTranslations::updateFailedTitle, QStringLiteral("Tickwell"));
        QTRY_VERIFY_WITH_TIMEOUT(x.windowsTitled(title).size() == 1, 20000);
        QTest::qWait(300);
        QCOMPARE(updaterRun.state(), QProcess::Running); // the alert waits for its reader
        x.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), x.windowsTitled(title).constFirst()});
        x.press({key == Qt::Key_Return ? QStringLiteral("Return") : QStringLiteral("space")});
        QTRY_VERIFY_WITH_TIMEOUT(updaterRun.state() == QProcess::NotRunning, 10000);
        QCOMPARE(updaterRun.exitStatus(), QProcess::NormalExit);
        QCOMPARE(updaterRun.exitCode(), 1);
        QCOMPARE(treeHash(install), before);
        QVERIFY(QFile::exists(copy.folder() + QStringLiteral("/update.json")));
    }
};

TICKWELL_TEST(UpdaterEndToEndTest)
#include "UpdaterEndToEndTest.moc"
