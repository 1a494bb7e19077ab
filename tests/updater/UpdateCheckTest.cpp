/*
 * Drives the in-application update check from fetching the cask to handing over to the external
 * updater. A fake server or a file supplies the cask, a recording presenter stands in for the
 * windows and gives a preset answer, and the log lines are collected for comparison. The installed
 * version is fixed at 1.4.0 with build 57, so each cask version decides whether an offer follows.
 * The later tests go on to the install itself: who is asked first, what is written and started,
 * and when the consent to quit is taken back.
 */
#include "AwaitTask.h"
#include "FakeHttpServer.h"
#include "TestRegistry.h"
#include "UpdaterScene.h"
#include "updater/SelfUpdaterLaunch.h"
#include "updater/UpdateCheck.h"
#include "updater/UpdateCheckPresenter.h"
#include "updater/UpdateCheckTranslations.h"
#include "updater/UpdaterLog.h"

#include <QNetworkAccessManager>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <optional>
#include <sys/prctl.h>
#include <sys/wait.h>

using namespace UpdaterScene;

namespace {

// Both placeholders are filled by one arg() call, so a percent sign in the version could not be
// taken for a placeholder. The digest is filler of the usual length, as these tests download no
// archive.
QByteArray caskFor(const QString &version)
{
    return QStringLiteral(
               "cask 'tickwell' do\n  version '%1'\n  sha256 '%2'\n  url 'https://example.com/tickwell.zip'\n"
               "  name 'Tickwell'\nend\n")
        .arg(version, QString(64, QLatin1Char('a')))
        .toUtf8();
}

// Records the windows a check opens and answers the offer as told.
class RecordingCheckWindows final : public UpdateCheckPresenter
{
public:
    // Finishes without waiting for a click, so a check that shows a message runs to its end
    // unattended.
    QCoro::Task<> showMessage(const QString &message, const QString &, const QString &) override
    {
        windows << QStringLiteral("message: ") + message;
        co_return;
    }
    QCoro::Task<Answer> showOffer(const Offer &offer) override
    {
        windows << QStringLiteral("offer: ") + offer.subtitle;
        // Set only when an offer is shown. An empty value after the check therefore means that
        // there was none, which outcomes() uses to decide whether the urgency is to be compared.
        urgency = offer.urgency;
        co_return answer;
    }
    void openURL(const QUrl &url) override { opened << url; }
    void raise() override {}

    QStringList windows;
    std::optional<KelAlertUrgency> urgency;
    // Dismissing is the default, so a test that expects an installation has to set the answer
    // itself before the check starts.
    Answer answer = Answer::dismiss;
    QList<QUrl> opened;
};

} // namespace

// The in-app check: what each outcome shows, logs and, on Install, hands over.
class UpdateCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The lines go into a member that cleanup() empties, so m_log.last() and contains() see
        // the current row only.
        UpdaterLog::setHandler([this](const QString &line) { m_log << line; });
    }
    void cleanup()
    {
        UpdaterLog::setHandler({});
        m_log.clear();
    }

    void outcomes_data()
    {
        QTest::addColumn<bool>("interactive");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("serverVersion");
        QTest::addColumn<QStringList>("windows");
        QTest::addColumn<QString>("lastLog");

        const QString failed = QStringLiteral("message: ") + UpdateCheckTranslations::couldNotRetrieveUpdate;
        const QString upToDate = QStringLiteral("message: Tickwell is up-to-date!");
        QTest::newRow("asked, fails") << true << 404 << "1.5.0,1" << QStringList{failed}
                                      << "Could not retrieve update manifest!";
        // Equal to the installed version, with a comma where the installed one is written with an
        // underscore. Both spellings parse to the same value, so nothing is offered.
        QTest::newRow("asked, not newer")
            << true << 200 << "1.4.0,57" << QStringList{upToDate} << "Application is up-to-date!";
        // A higher version is offered even though its build, 50, is below the installed 57. The
        // offer's text leaves out both the suffix and the build.
        QTest::newRow("asked, newer") << true << 200 << "1.4.1-beta,50"
                                      << QStringList{QStringLiteral("offer: Version 1.4.1 is available for download.")}
                                      << "A newer version is available!";
        // Without a user who asked, failures and "up-to-date" are only logged and open no window.
        // An offer is still shown, as the "launch, newer" row expects.
        QTest::newRow("launch, fails") << false << 500 << "1.5.0,1" << QStringList()
                                       << "Could not retrieve update manifest!";
        // The build is higher than the installed one, but 1.3.9 is below 1.4.0 and the version
        // counts first.
        QTest::newRow("launch, not newer")
            << false << 200 << "1.3.9,60" << QStringList() << "Application is up-to-date!";
        // A higher build alone, 58 against 57, is enough for an offer, although the version in its
        // text is the one already installed.
        QTest::newRow("launch, newer") << false << 200 << "1.4.0,58"
                                       << QStringList{QStringLiteral("offer: Version 1.4.0 is available for download.")}
                                       << "A newer version is available!";
        // The server answers properly, but a version that cannot be parsed is reported like a cask
        // that could not be fetched.
        QTest::newRow("asked, unreadable version")
            << true << 200 << "beta" << QStringList{failed} << "Could not retrieve update manifest!";
    }
    void outcomes()
    {
        QFETCH(bool, interactive);
        QFETCH(int, status);
        QFETCH(QString, serverVersion);
        QFETCH(QStringList, windows);
        QFETCH(QString, lastLog);
        FakeHttpServer server;
        server.on("GET", QStringLiteral("/tevra/releases/latest"),
                  FakeHttpServer::Reply::text(status, caskFor(serverVersion)));
        QNetworkAccessManager network;
        RecordingCheckWindows presenter;
        UpdateCheck check(setupFor(server.url(QStringLiteral("/tevra/releases/latest")), interactive, network),
                          presenter);

        awaitTask(check.perform());
        QCOMPARE(presenter.windows, windows);
        QCOMPARE(m_log.last(), lastLog);
        // A check the user asked for may bring its window to the front; one made at launch only
        // requests attention.
        if (presenter.urgency)
            QCOMPARE(*presenter.urgency,
                     interactive ? KelAlertUrgency::bringToFront : KelAlertUrgency::urgentRequestAttention);
        // The installed version is expected in the log only if a usable cask arrived, so rows with
        // an error status or an unreadable version are left out.
        if (status == 200 && AppVersion::parse(serverVersion))
            QVERIFY(m_log.contains(QStringLiteral("The current version is v1.4.0_57.")));
    }

    void unreachableCasksFail_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("hang") << "hang";
        QTest::newRow("plain http elsewhere") << "http";
        QTest::newRow("missing file") << "file";
    }
    void unreachableCasksFail()
    {
        QFETCH(QString, kind);
        FakeHttpServer server;
        // The server accepts the request and never answers, so only the cask timeout of 1500 ms
        // set in setupFor() ends this row.
        server.on("GET", QStringLiteral("/latest"), FakeHttpServer::Reply::hang());
        QUrl url = server.url(QStringLiteral("/latest"));
        if (kind == QLatin1String("http"))
            url = QUrl(QStringLiteral("http://example.com/tevra/releases/latest"));
        if (kind == QLatin1String("file"))
            url = QUrl::fromLocalFile(QStringLiteral("/nonexistent/latest"));
        QNetworkAccessManager network;
        RecordingCheckWindows presenter;
        UpdateCheck check(setupFor(url, true, network), presenter);
        awaitTask(check.perform());
        QCOMPARE(presenter.windows,
                 QStringList{QStringLiteral("message: ") + UpdateCheckTranslations::couldNotRetrieveUpdate});
    }

    void readsFileURL()
    {
        QTemporaryDir folder;
        // The cask is stored with CRLF line ends, so reading from a file has to cope with them
        // too.
        writeFile(folder.filePath(QStringLiteral("latest")), caskFor(QStringLiteral("1.4.0,57")).replace("\n", "\r\n"));
        QNetworkAccessManager network;
        RecordingCheckWindows presenter;
        UpdateCheck check(setupFor(QUrl::fromLocalFile(folder.filePath(QStringLiteral("latest"))), true, network),
                          presenter);
        awaitTask(check.perform());
        QCOMPARE(presenter.windows, QStringList{QStringLiteral("message: Tickwell is up-to-date!")});
        // For a file the log names just the last part of the path. The version is printed with an
        // underscore before the build although the cask has a comma.
        QVERIFY(m_log.contains(QStringLiteral("The latest version read from 'latest' is: v1.4.0_57.")));
    }

    void installOfPackagedCopyOpensWebsite()
    {
        QTemporaryDir folder;
        const QString install = folder.filePath(QStringLiteral("usr"));
        // The folder has a "bin" but none of what makeRelease() writes, so it does not pass for a
        // copy that can replace itself. Install then opens the website, and the updater folder
        // must not even be created.
        QDir().mkpath(install + QStringLiteral("/bin"));
        RecordingCheckWindows presenter;
        presenter.answer = UpdateCheckPresenter::Answer::install;
        const QString updaterFolder = folder.filePath(QStringLiteral("updater"));
        awaitTask(offerAndInstall(presenter, install, updaterFolder));
        QCOMPARE(presenter.opened, QList<QUrl>{QUrl(QStringLiteral("https://tickwell.app"))});
        QVERIFY(!QFileInfo::exists(updaterFolder));
    }

    void failedHandOverStartsNothing()
    {
        QTemporaryDir folder;
        const QString install = folder.filePath(QStringLiteral("Tickwell"));
        // A complete release this time, so the check gets past the website case and really tries
        // the hand-over.
        makeRelease(install, QStringLiteral("1.4.0"));
        // A file where the updater folder belongs: nothing can be written there.
        const QString updaterFolder = folder.filePath(QStringLiteral("updater"));
        writeFile(updaterFolder, "in the way");
        RecordingCheckWindows presenter;
        presenter.answer = UpdateCheckPresenter::Answer::install;
        awaitTask(offerAndInstall(presenter, install, updaterFolder));
        // The failure follows the offer, so it is the last window. The log line is compared by its
        // beginning only, since the reason after it can vary.
        QCOMPARE(presenter.windows.last(), QStringLiteral("message: ") + UpdateCheckTranslations::updaterNotStarted);
        QVERIFY(presenter.opened.isEmpty());
        QVERIFY(m_log.last().startsWith(QStringLiteral("The updater was not started: ")));
    }

    // The updater ends this application as it installs: Install asks first as a quit does (what a
    // temporary store would lose), and staying keeps the application and hands nothing over. The
    // answer holds only while the updater is on its way: a hand-over that failed withdraws it, and
    // so does an updater that gave up and ended with the application still running.
    void anInstallAsksFirstAsAQuitDoes_data()
    {
        QTest::addColumn<bool>("leaving");
        QTest::addColumn<bool>("updaterStarts");
        // Nobody gets as far as the updater in this row, so its second value has no effect on the
        // result.
        QTest::newRow("the user stays") << false << true;
        QTest::newRow("the user quits anyway, the hand-over fails") << true << false;
        QTest::newRow("the user quits anyway, the updater starts, then gives up") << true << true;
    }
    void anInstallAsksFirstAsAQuitDoes()
    {
        QFETCH(bool, leaving);
        QFETCH(bool, updaterStarts);
        QTemporaryDir folder;
        const QString install = folder.filePath(QStringLiteral("Tickwell"));
        makeRelease(install, QStringLiteral("1.4.0"));
        const QString updaterFolder = folder.filePath(QStringLiteral("updater"));
        // The updater stands in until it is told to give up (or 20 s have passed); then it ends.
        const QString gaveUp = folder.filePath(QStringLiteral("gave-up"));
        const QString program = folder.filePath(QStringLiteral("tickwell-updater"));
        // The script looks for the file every 0.05 s for up to 400 rounds, which makes the 20 s.
        // The limit keeps it from running on for good if the test stops before writing the file.
        writeFile(program, QStringLiteral("#!/bin/sh\ni=0\nwhile [ ! -e '%1' ] && [ $i -lt 400 ]; do sleep 0.05; "
                                          "i=$((i+1)); done\n")
                               .arg(gaveUp)
                               .toUtf8());
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
        // A file where the updater folder belongs: a hand-over fails there, and says so.
        if (!updaterStarts)
            writeFile(updaterFolder, "in the way");
        RecordingCheckWindows presenter;
        presenter.answer = UpdateCheckPresenter::Answer::install;
        int asked = 0;
        int withdrawn = 0;
        // Once the updater runs: what the answer is then, and the updater told to give up.
        std::optional<int> withdrawnWhileRunning;
        QTimer updaterWatch;
        // The timer fires while awaitTask() waits for the check, so it can watch an install that
        // is still in progress. The captured locals stay valid because the test does not return
        // before that wait is over.
        connect(&updaterWatch, &QTimer::timeout, this, [&] {
            // The first condition lets the rest run only once; the second holds it back until the
            // log says that the updater was launched.
            if (withdrawnWhileRunning || !m_log.contains(QStringLiteral("The updater has been launched successfully!")))
                return;
            // The count has to be read before the file is written: as soon as the script sees the
            // file it ends, and the consent may be withdrawn.
            withdrawnWhileRunning = withdrawn;
            writeFile(gaveUp, "");
        });
        updaterWatch.start(20);
        awaitTask(offerAndInstall(
            presenter, install, updaterFolder,
            [&asked, &withdrawn, leaving]() -> QCoro::Task<QuitConsent> {
                // Counts the questions and the withdrawals separately. The inner function is the
                // one called when a consent is taken back.
                ++asked;
                co_return QuitConsent(leaving, [&withdrawn] { ++withdrawn; });
            },
            program));
        QCOMPARE(asked, 1);
        const bool failureShown =
            presenter.windows.last() == QStringLiteral("message: ") + UpdateCheckTranslations::updaterNotStarted;
        // A user who stays sees no failure message even though nothing was started, because no
        // hand-over was attempted.
        QCOMPARE(failureShown, leaving && !updaterStarts);
        // Zero means that the consent still held while the updater ran. An empty value means that
        // the timer never saw a launch, as expected in the other two rows.
        QCOMPARE(withdrawnWhileRunning, leaving && updaterStarts ? std::optional(0) : std::nullopt);
        // Exactly one withdrawal is expected whether the hand-over failed or the updater ended
        // later. It is read right after the awaited check, so it must have happened by the time
        // the check finishes.
        QCOMPARE(withdrawn, leaving ? 1 : 0);
        if (!leaving)
            QCOMPARE(m_log.last(), QStringLiteral("The install was cancelled: the application was not to quit."));
        if (leaving && updaterStarts)
            QCOMPARE(m_log.last(), QStringLiteral("The updater has been launched successfully!"));
    }

    // An updater that gives up at once (no network, a release it cannot read) may have ended, and
    // been reaped by the session's reaper of orphans (systemd's user instance), before the install
    // begins to watch it. That is an end like any other: the answer given for the install must go
    // with it, not hold for the rest of the session as for an end that cannot be watched.
    void anUpdaterThatEndedBeforeItWasWatchedHasEnded()
    {
        // The test stands in for the session's reaper: the detached updater becomes its child.
        QVERIFY(::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
        // The guard gives the role back even when a failing check below leaves the test early;
        // otherwise later tests would inherit orphaned processes.
        const auto noLongerReaper = qScopeGuard([] { ::prctl(PR_SET_CHILD_SUBREAPER, 0); });
        qint64 updater = 0;
        QVERIFY(QProcess::startDetached(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 1")},
                                        QString(), &updater));
        QVERIFY(updater > 0);
        bool reaped = false;
        // QTRY_VERIFY may evaluate its expression again after it came true, but waitpid() reports
        // a given child only once and fails from then on. The flag remembers the first success and
        // skips further calls.
        QTRY_VERIFY((reaped = reaped || ::waitpid(pid_t(updater), nullptr, WNOHANG) == pid_t(updater)));
        // By now the process has been reaped and its number names nothing that could be watched.
        // The answer must still be true, meaning that it has ended.
        QVERIFY2(awaitTask(SelfUpdaterLaunch::ended(updater)),
                 "an updater that already ended is taken for one whose end cannot be watched: the install's "
                 "answer is kept for good");
    }

    void handOverWritesManifestAndUpdaterCopy()
    {
        QTemporaryDir folder;
        const QString updaterFolder = folder.filePath(QStringLiteral("updater"));
        // A program that ends at once stands in for the updater.
        const QString program = folder.filePath(QStringLiteral("tickwell-updater"));
        // The script prints its arguments, which is how the test can read back from "updater.log"
        // what the updater was called with.
        writeFile(program, "#!/bin/sh\necho \"$@\"\n");
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
        const QString failure =
            SelfUpdaterLaunch::launch({program,
                                       updaterFolder,
                                       {QStringLiteral("https://example.com/t.zip"), QStringLiteral("ABC")},
                                       folder.filePath(QStringLiteral("Tickwell")),
                                       QStringLiteral("1.4.1"),
                                       QStringLiteral("Tickwell")});
        // An empty text means success; otherwise the returned text would be the reason for the
        // failure.
        QCOMPARE(failure, QString());
        QFile manifest(updaterFolder + QStringLiteral("/update.json"));
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        QCOMPARE(manifest.readAll(), QByteArray("{ \"url\": \"https://example.com/t.zip\", \"sha256\": \"ABC\" }"));
        // The updater runs from a copy in its own folder. The copy must be executable, and the
        // ".new" name checked next must not be left over.
        QVERIFY(QFileInfo(updaterFolder + QStringLiteral("/tickwell-updater")).isExecutable());
        QVERIFY(!QFileInfo::exists(updaterFolder + QStringLiteral("/tickwell-updater.new")));
        // The program runs detached, so launch() can return before anything has been printed. The
        // log is opened only once it has content.
        QTRY_VERIFY(QFileInfo(updaterFolder + QStringLiteral("/updater.log")).size() > 0);
        QFile log(updaterFolder + QStringLiteral("/updater.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Fixes the order of the arguments: install folder, version, application name. Trimming
        // removes the line end added by echo.
        QCOMPARE(log.readAll().trimmed(),
                 QByteArray("%1 1.4.1 Tickwell")
                     .replace("%1", QFile::encodeName(folder.filePath(QStringLiteral("Tickwell")))));
    }

private:
    // Setup keeps the network manager by address, so the caller's manager has to outlive the check
    // made from it.
    UpdateCheck::Setup setupFor(const QUrl &url, bool interactive, QNetworkAccessManager &network)
    {
        UpdateCheck::Setup setup;
        setup.caskUrl = url;
        setup.isInteractive = interactive;
        setup.bundleName = QStringLiteral("Tickwell");
        setup.current = *AppVersion::parse(QStringLiteral("1.4.0_57"));
        setup.website = QUrl(QStringLiteral("https://tickwell.app"));
        setup.network = &network;
        // Short enough to keep the hanging server's row quick, while leaving the local server
        // ample time to answer.
        setup.caskTimeout = std::chrono::milliseconds(1500);
        return setup;
    }

    // Offers 1.4.1 against the installed 1.4.0, so an offer is sure to come and the presenter's
    // answer decides the rest. The texts are taken by value because a coroutine may outlive its
    // caller's temporaries; the presenter is a reference and must live until the task is done.
    QCoro::Task<> offerAndInstall(RecordingCheckWindows &presenter, QString install, QString updaterFolder,
                                  std::function<QCoro::Task<QuitConsent>()> confirmQuit = {},
                                  QString updaterProgram = QStringLiteral(TICKWELL_UPDATER_PROGRAM))
    {
        FakeHttpServer server;
        server.on("GET", QStringLiteral("/latest"),
                  FakeHttpServer::Reply::text(200, caskFor(QStringLiteral("1.4.1,1"))));
        QNetworkAccessManager network;
        UpdateCheck::Setup setup = setupFor(server.url(QStringLiteral("/latest")), true, network);
        setup.installFolder = install;
        setup.updaterProgram = updaterProgram;
        setup.updaterFolder = updaterFolder;
        // Left empty by default, in which case no question is put before the hand-over.
        setup.confirmQuit = std::move(confirmQuit);
        UpdateCheck check(setup, presenter);
        // Server, network manager and check are locals of this coroutine. Awaiting the check keeps
        // them alive until the install has run its course.
        co_await check.perform();
    }

    // Filled by the handler from init(), one entry for each log line in the order written.
    QStringList m_log;
};

TICKWELL_TEST(UpdateCheckTest)
#include "UpdateCheckTest.moc"
