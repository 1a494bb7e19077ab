/*
 * Runs the complete updater on a throwaway install folder, with a local fake server delivering the
 * release, and looks at the exit code, the windows shown and the files left behind. Each test
 * builds a scene, packs a release that is either good or broken in one named way, writes the
 * manifest with url and digest, and only then starts the run. Tree hashes taken before and after
 * tell whether the installed copy changed. The order matters, because the digest is computed from
 * the packed archive and the server replies with the bytes it was given at packing time.
 */
#include "AwaitTask.h"
#include "FakeHttpServer.h"
#include "TestRegistry.h"
#include "UpdaterScene.h"
#include "updater/LaunchControl.h"
#include "updater/ReleaseManifest.h"
#include "updater/SelfUpdater.h"
#include "updater/SelfUpdaterTranslations.h"
#include "updater/UpdateCheckTranslations.h"
#include "updater/UpdaterLog.h"

#include <QProcess>
#include <QTest>

using namespace UpdaterScene;

namespace {

const QString installed = QStringLiteral("1.0.0");
const QString offered = QStringLiteral("1.1.0");

// Fills in the same application name that run() configures, so the expected messages match those
// of the updater letter for letter.
QString failedWith(const QString &text)
{
    return fillingPlaceholder(text, QStringLiteral("Tickwell"));
}

// One updater run against a fake install folder and a fake release server.
struct FlowScene {
    // Has to stay the first member: the paths below are built from it in their initialisers. Being
    // first, it is also destroyed last, after the process that may be running from inside it.
    QTemporaryDir root;
    FakeHttpServer server;
    QString install = root.filePath(QStringLiteral("apps/Tickwell"));
    QString updater = root.filePath(QStringLiteral("updater"));
    QString archive = root.filePath(QStringLiteral("www/tickwell.zip"));
    RecordingUpdaterWindows windows;
    QProcess runningApp;

    FlowScene()
    {
        makeRelease(install, installed);
        QDir().mkpath(updater);
        QDir().mkpath(root.filePath(QStringLiteral("www")));
    }
    ~FlowScene()
    {
        // The application started here is told to ignore the polite request to end, so it is
        // killed. Waiting for its end keeps it from still using the folder when the temporary
        // directory is removed.
        runningApp.kill();
        runningApp.waitForFinished(2000);
    }

    // The release archive: `kind` picks what is wrong with it.
    void packRelease(const QString &kind)
    {
        // Builds the release tree under "src", damages it as asked, zips it and registers the
        // bytes with the server. A kind that matches none of the names below, such as "good",
        // leaves the release intact.
        const QString source = root.filePath(QStringLiteral("src"));
        const QString top = source + QStringLiteral("/Tickwell-1.1.0");
        makeRelease(top, kind == QLatin1String("wrong version") ? QStringLiteral("1.2.0") : offered,
                    kind == QLatin1String("wrong identifier") ? QStringLiteral("org.example.other") : identifier);
        QStringList entries{QStringLiteral("Tickwell-1.1.0")};
        // Seen from "share", the first step up reaches the release folder, the second the root of
        // the archive and the third the folder above it. The link therefore points out of wherever
        // the archive is unpacked.
        if (kind == QLatin1String("escaping link"))
            QVERIFY(QFile::link(QStringLiteral("../../../outside"), top + QStringLiteral("/share/escape")));
        if (kind == QLatin1String("no executable"))
            QFile::remove(top + QStringLiteral("/bin/tickwell"));
        // The second folder must also be listed in entries, since only the listed names are handed
        // to zip().
        if (kind == QLatin1String("two top folders")) {
            makeRelease(source + QStringLiteral("/Other"), offered);
            entries << QStringLiteral("Other");
        }
        zip(source, entries, archive);
        QFile file(archive);
        QVERIFY(file.open(QIODevice::ReadOnly));
        server.on("GET", QStringLiteral("/download/tickwell-1.1.0.zip"),
                  FakeHttpServer::Reply::text(200, file.readAll()));
    }

    void writeManifest(const QString &url, const QString &digest)
    {
        writeFile(updater + QStringLiteral("/update.json"), ReleaseManifest{url, digest}.encoded());
    }

    void startStubbornApp()
    {
        // The option makes the program ignore SIGTERM. Waiting for the "ran" file in the install
        // folder makes sure the program is really running before the updater tries to end it.
        runningApp.start(install + QStringLiteral("/bin/tickwell"), {QStringLiteral("--ignore-term")});
        QVERIFY(runningApp.waitForStarted());
        QTRY_VERIFY(QFile::exists(install + QStringLiteral("/ran")));
    }

    int run()
    {
        SelfUpdater::Configuration configuration;
        configuration.appName = QStringLiteral("Tickwell");
        configuration.identifier = identifier;
        configuration.installFolder = install;
        configuration.offeredVersion = offered;
        // This is the path as the user reads it, and it turns up in the extraction error. The next
        // setting is the folder that is really used, inside the temporary directory.
        configuration.selfUpdaterPath = QStringLiteral("~/updater");
        configuration.updaterPath = updater;
        configuration.download.stallTimeout = std::chrono::seconds(3);
        configuration.download.hardTimeout = std::chrono::seconds(30);
        // Kept short because the stubborn application uses up the whole time: 400 ms polled every
        // 50 ms is about eight looks before the updater gives up.
        configuration.quitTimeout = std::chrono::milliseconds(400);
        configuration.quitPollInterval = std::chrono::milliseconds(50);
        SelfUpdater selfUpdater(configuration, windows);
        return awaitTask(selfUpdater.run(), 60000);
    }
};

} // namespace

// The updater's flow: every refusal leaves the installed folder as it was, and an accepted release
// takes its place.
class SelfUpdaterFlowTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        UpdaterLog::setHandler([](const QString &) {});
    }
    void cleanup() { UpdaterLog::setHandler({}); }

    void refusals_data()
    {
        QTest::addColumn<QString>("url");     // "-" for no manifest; "<server>" is the fake server
        QTest::addColumn<QString>("digest");  // "right", "upper" or a literal
        QTest::addColumn<QString>("archive"); // what is wrong with it, or "good"
        QTest::addColumn<bool>("stubbornApp");
        QTest::addColumn<QString>("error");

        const QString good = QStringLiteral("<server>/download/tickwell-1.1.0.zip");
        const QString invalidUrl = failedWith(SelfUpdaterTranslations::invalidDownloadUrl);
        // Carries the displayed path "~/updater" and not the real temporary folder, so the text is
        // the same in every run.
        const QString extraction =
            fillingPlaceholder(SelfUpdaterTranslations::extractionFailed, QStringLiteral("~/updater"));
        QTest::newRow("no manifest") << "-"
                                     << "right"
                                     << "good" << false << failedWith(SelfUpdaterTranslations::manifestNotFound);
        QTest::newRow("no scheme") << "tickwell.zip"
                                   << "right"
                                   << "good" << false << invalidUrl;
        QTest::newRow("empty last segment") << "<server>/download/"
                                            << "right"
                                            << "good" << false << invalidUrl;
        QTest::newRow("dot dot") << "<server>/download/.."
                                 << "right"
                                 << "good" << false << invalidUrl;
        // Decoded, the last segment is "..", the same as in the row before. The next row's %2F
        // decodes to a slash inside the file name. Both are refused, so the check has to look at
        // the decoded name.
        QTest::newRow("encoded dot dot") << "<server>/download/%2E%2E"
                                         << "right"
                                         << "good" << false << invalidUrl;
        QTest::newRow("encoded slash") << "<server>/download/a%2Fb"
                                       << "right"
                                       << "good" << false << invalidUrl;
        QTest::newRow("plain http elsewhere") << "http://example.com/tickwell.zip"
                                              << "right"
                                              << "good" << false << invalidUrl;
        QTest::newRow("tampered archive")
            << good << QString(64, QLatin1Char('0')) << "good" << false << SelfUpdaterTranslations::checksumMismatch;
        // A digest of the wrong length ends in the same message as one of full length that does
        // not match.
        QTest::newRow("digest too short") << good << "abc"
                                          << "good" << false << SelfUpdaterTranslations::checksumMismatch;
        // Two templates are nested: the status 404 goes into the server response text, and the
        // result goes into the download message.
        QTest::newRow("not found") << "<server>/download/missing.zip"
                                   << "right"
                                   << "good" << false
                                   << fillingPlaceholder(
                                          SelfUpdaterTranslations::downloadFailed,
                                          fillingPlaceholder(SelfUpdaterTranslations::unexpectedServerResponse,
                                                             QStringLiteral("404")));
        // From here on the digest is right, so the archive passes the checksum and the fault has
        // to be found in its content. The five damaged archives share one message.
        QTest::newRow("escaping link") << good << "right"
                                       << "escaping link" << false << extraction;
        QTest::newRow("two top folders") << good << "right"
                                         << "two top folders" << false << extraction;
        QTest::newRow("wrong identifier") << good << "right"
                                          << "wrong identifier" << false << extraction;
        QTest::newRow("wrong version") << good << "right"
                                       << "wrong version" << false << extraction;
        QTest::newRow("no executable") << good << "right"
                                       << "no executable" << false << extraction;
        QTest::newRow("app ignores SIGTERM") << good << "right"
                                             << "good" << true << failedWith(SelfUpdaterTranslations::appCouldNotQuit);
    }
    void refusals()
    {
        QFETCH(QString, url);
        QFETCH(QString, digest);
        QFETCH(QString, archive);
        QFETCH(bool, stubbornApp);
        QFETCH(QString, error);

        FlowScene scene;
        scene.packRelease(archive);
        if (url != QLatin1String("-")) {
            const QString sha = fileSha256(scene.archive);
            // The server's address for "/" ends in a slash and the rows continue with
            // "/download/...", so the last character is cut off to avoid a doubled slash.
            url.replace(QStringLiteral("<server>"), scene.server.url(QStringLiteral("/")).toString().chopped(1));
            // Only the word "right" stands for the archive's real digest; other text goes into the
            // manifest as it is.
            scene.writeManifest(url, digest == QLatin1String("right") ? sha : digest);
        }
        if (stubbornApp)
            scene.startStubbornApp();
        // Taken after startStubbornApp() has waited for the "ran" file, so that file cannot show
        // up as a change made by the updater.
        const QByteArray before = treeHash(scene.install);

        QCOMPARE(scene.run(), 1);
        // Exactly one error window is expected, with nothing reported before or after it.
        QCOMPARE(scene.windows.errors, QStringList{error});
        QCOMPARE(treeHash(scene.install), before);
        QVERIFY(leftovers(scene.root.filePath(QStringLiteral("apps")), QStringLiteral(".")).isEmpty());
        QVERIFY(!QFile::exists(scene.updater + QStringLiteral("/upgrade.success")));
    }

    void installsAcceptedRelease()
    {
        FlowScene scene;
        scene.packRelease(QStringLiteral("good"));
        // A stale archive of an earlier run goes before the download.
        writeFile(scene.updater + QStringLiteral("/old.zip"), "stale");
        // The digest is written in upper case, so this run also shows that the comparison does not
        // depend on the case of the hex digits.
        scene.writeManifest(scene.server.url(QStringLiteral("/download/tickwell-1.1.0.zip")).toString(),
                            fileSha256(scene.archive).toUpper());
        // The expected hash comes from the unpacked source of the archive, which the updater does
        // not touch.
        const QByteArray expected = treeHash(scene.root.filePath(QStringLiteral("src/Tickwell-1.1.0")));

        QCOMPARE(scene.run(), 0);
        QVERIFY(scene.windows.errors.isEmpty());
        QCOMPARE(scene.windows.shows, 1);
        QVERIFY(scene.windows.closes >= 1);
        QCOMPARE(InstalledBundle::read(scene.install)->shortVersion, offered);
        QVERIFY(QFile::exists(scene.updater + QStringLiteral("/upgrade.success")));
        // The success marker must be the only file left: the stale archive, the downloaded one and
        // "update.json" all have to be gone.
        QCOMPARE(QDir(scene.updater).entryList(QDir::Files), QStringList{QStringLiteral("upgrade.success")});
        QVERIFY(leftovers(scene.root.filePath(QStringLiteral("apps")), QStringLiteral(".")).isEmpty());
        // The new copy was started.
        QTRY_VERIFY(QFile::exists(scene.install + QStringLiteral("/ran")));
        // The file was written by the started copy and is not part of the release, so it has to go
        // before the trees are compared.
        QFile::remove(scene.install + QStringLiteral("/ran"));
        QCOMPARE(treeHash(scene.install), expected);
        // The new copy runs detached and the scene's destructor knows nothing of it. It has to be
        // ended here, before its folder is deleted with the temporary directory.
        QVERIFY(awaitTask(
            LaunchControl::quitApplications(scene.install, std::chrono::seconds(5), std::chrono::milliseconds(50))));
    }
};

TICKWELL_TEST(SelfUpdaterFlowTest)
#include "SelfUpdaterFlowTest.moc"
