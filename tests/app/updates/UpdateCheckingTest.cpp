#include "FakeHttpServer.h"
#include "RecordingShellWindows.h"
#include "ShownTexts.h"
#include "StandInScene.h"
#include "TestRegistry.h"
#include "app/UpdateChecking.h"
#include "net/NetworkSession.h"
#include "shell/AppLifecycle.h"
#include "updater/InstalledBundle.h"
#include "updater/SelfUpdaterLaunch.h"
#include "updater/UpdateCheckTranslations.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString caskPath = QStringLiteral("/tevra/releases/latest");

QByteArray caskFor(const QString &version)
{
    return QStringLiteral("cask 'tickwell' do\n  version '%1'\n  sha256 '%2'\n  url 'https://example.com/t.zip'\n"
                          "  name 'Tickwell'\nend\n")
        .arg(version, QString(64, QLatin1Char('a')))
        .toUtf8();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("could not write %s", qPrintable(path));
}

// Starts `task`; `ended` turns true once it has run to its end.
QCoro::Task<> runToEnd(QCoro::Task<> task, bool &ended)
{
    co_await std::move(task);
    ended = true;
}

// The application's checks, outside the test runner, against a release server on this machine,
// for a release folder the user may replace; a script that records its arguments stands in for
// the updater program.
struct Scene {
    Scene()
    {
        writeFile(install() + QLatin1Char('/') + InstalledBundle::fileName,
                  InstalledBundle{QStringLiteral("com.marovane.tick-well"), QStringLiteral("1.4.0"),
                                  QStringLiteral("57")}
                      .encoded());
        const QString program = root.filePath(QStringLiteral("build/tickwell-updater"));
        writeFile(program, "#!/bin/sh\necho \"$@\"\n");
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
        UpdateCheck::Setup setup;
        setup.caskUrl = server.url(caskPath);
        setup.bundleName = QStringLiteral("Tickwell");
        setup.current = *AppVersion::parse(QStringLiteral("1.4.0_57"));
        setup.website = QUrl(QStringLiteral("https://releases.example"));
        setup.installFolder = install();
        setup.updaterProgram = program;
        setup.updaterFolder = updaterFolder();
        setup.caskTimeout = std::chrono::milliseconds(3000);
        updates = std::make_unique<UpdateChecking>(setup, LaunchEnvironment{{QStringLiteral("tickwell")}, {}}, network);
    }

    QString install() const { return root.filePath(QStringLiteral("opt/Tickwell")); }
    QString updaterFolder() const { return root.filePath(QStringLiteral("updater")); }
    // The updater runs the hand-over started, one line of arguments each.
    QStringList updaterRuns() const
    {
        QFile log(updaterFolder() + QLatin1Char('/') + SelfUpdaterLaunch::logName);
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The updater runs until the file named by the path returned exists (or 20 s have passed), then
    // exits with `exitCode`.
    QString updaterRunsUntilTold(int exitCode = 0)
    {
        const QString ends = root.filePath(QStringLiteral("updater-ends"));
        writeFile(root.filePath(QStringLiteral("build/tickwell-updater")),
                  QStringLiteral("#!/bin/sh\necho \"$@\"\ni=0\nwhile [ ! -e '%1' ] && [ $i -lt 400 ]; do "
                                 "sleep 0.05; i=$((i+1)); done\nexit %2\n")
                      .arg(ends)
                      .arg(exitCode)
                      .toUtf8());
        return ends;
    }

    // The check's window, once it is shown and active.
    static QDialog *activeDialog()
    {
        QDialog *found = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            found = qobject_cast<QDialog *>(QApplication::activeWindow());
            return found && found->isVisible();
        });
        return shown ? found : nullptr;
    }

    QTemporaryDir root;
    FakeHttpServer server;
    NetworkSession network;
    std::unique_ptr<UpdateChecking> updates;
};

} // namespace

// Checks asked for from the menus, through their real windows, each answered by keyboard: the
// answer reaches the check, the check ends, and the next one runs.
class UpdateCheckingTest : public QObject
{
    Q_OBJECT

private slots:
    void eachWindowHandsBackItsAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("serverVersion");
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("installs");

        QTest::newRow("could not retrieve, OK by Return")
            << 404 << "" << "updateCheckMessage" << int(Qt::Key_Return) << false;
        QTest::newRow("could not retrieve, closed by Escape")
            << 500 << "" << "updateCheckMessage" << int(Qt::Key_Escape) << false;
        QTest::newRow("up to date") << 200 << "1.4.0,57" << "updateCheckMessage" << int(Qt::Key_Return) << false;
        QTest::newRow("offer, Install by Return") << 200 << "1.4.1,60" << "updateOffer" << int(Qt::Key_Return) << true;
        QTest::newRow("offer, Dismiss by Escape") << 200 << "1.4.1,60" << "updateOffer" << int(Qt::Key_Escape) << false;
    }
    void eachWindowHandsBackItsAnswer()
    {
        QFETCH(int, status);
        QFETCH(QString, serverVersion);
        QFETCH(QString, window);
        QFETCH(int, key);
        QFETCH(bool, installs);
        Scene s;
        s.server.on("GET", caskPath, FakeHttpServer::Reply::text(status, caskFor(serverVersion)));

        // Twice in a row: the first answer leaves nothing behind that stops the second check.
        for (int round = 1; round <= 2; ++round) {
            bool ended = false;
            auto check = runToEnd(s.updates->check(true), ended);
            QPointer<QDialog> shown = Scene::activeDialog();
            QVERIFY2(shown, qPrintable(QStringLiteral("no window in round %1").arg(round)));
            QCOMPARE(shown->objectName(), window);
            QCOMPARE(s.server.requestsTo(caskPath).size(), round);
            if (status != 200)
                QVERIFY(shownTexts(*shown).contains(UpdateCheckTranslations::couldNotRetrieveUpdate));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shown.data(),
                            Qt::Key(key));
            QTRY_VERIFY2(ended, qPrintable(QStringLiteral("the check did not end in round %1").arg(round)));
            QTRY_VERIFY(!shown); // and the window went with it
            if (installs) {
                QTRY_COMPARE(s.updaterRuns().size(), round);
                QCOMPARE(s.updaterRuns().constLast(), s.install() + QStringLiteral(" 1.4.1 Tickwell"));
                QVERIFY(QFile::exists(s.updaterFolder() + QStringLiteral("/update.json")));
            }
        }
        if (!installs)
            QVERIFY(!QFileInfo::exists(s.updaterFolder()));
    }

    // The user installs an offered release; the updater downloads it, slowly, or sits on its own
    // window telling why it gave up, which the user has not closed yet. Meanwhile the user asks for
    // Check for Updates… again: a check they asked for always shows them a window, whatever the
    // updater started by the last one is still doing.
    void aCheckAskedForWhileTheUpdaterRunsShowsAWindow()
    {
        Scene s;
        s.server.on("GET", caskPath, FakeHttpServer::Reply::text(200, caskFor(QStringLiteral("1.4.1,60"))));
        const QString ends = s.updaterRunsUntilTold();
        const auto endUpdater = qScopeGuard([&ends] { writeFile(ends, ""); });

        bool installEnded = false;
        auto install = runToEnd(s.updates->check(true), installEnded);
        QPointer<QDialog> offer = Scene::activeDialog();
        QVERIFY(offer);
        QCOMPARE(offer->objectName(), QStringLiteral("updateOffer"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : offer.data(), Qt::Key_Return);
        QTRY_COMPARE(s.updaterRuns().size(), 1);
        QTRY_VERIFY(!offer);

        bool againEnded = false;
        auto again = runToEnd(s.updates->check(true), againEnded);
        QPointer<QDialog> shown = Scene::activeDialog();
        QVERIFY2(shown, "Check for Updates… shows nothing while the updater of the last install runs");
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shown.data(), Qt::Key_Escape);
        QTRY_VERIFY(againEnded);
        writeFile(ends, "");
        QTRY_VERIFY(installEnded);
    }

    // While the updater of the last install runs, the user asks for Check for Updates… twice: one
    // window says the update is under way, brought forward by the second request rather than
    // doubled. The updater then gives up (its own window says why) while that window is still
    // open: no window goes on saying the update is under way and the application restarts by itself.
    void theUpdateUnderWayWindowGoesWhenTheUpdaterGivesUp()
    {
        Scene s;
        s.server.on("GET", caskPath, FakeHttpServer::Reply::text(200, caskFor(QStringLiteral("1.4.1,60"))));
        const QString ends = s.updaterRunsUntilTold(1);
        const auto endUpdater = qScopeGuard([&ends] { writeFile(ends, ""); });
        const auto underWay = [] {
            qsizetype shown = 0;
            for (QWidget *window : QApplication::topLevelWidgets())
                shown += window->isVisible() && window->objectName() == QLatin1String("updateCheckMessage");
            return shown;
        };

        bool installEnded = false;
        auto install = runToEnd(s.updates->check(true), installEnded);
        QPointer<QDialog> offer = Scene::activeDialog();
        QVERIFY(offer);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : offer.data(), Qt::Key_Return);
        QTRY_COMPARE(s.updaterRuns().size(), 1);
        QTRY_VERIFY(!offer);

        bool againEnded = false;
        auto again = runToEnd(s.updates->check(true), againEnded);
        QPointer<QDialog> told = Scene::activeDialog();
        QVERIFY(told);
        // Left open, it would answer for the windows of the checks that follow.
        const auto closeTold = qScopeGuard([&told] {
            if (told)
                told->reject();
        });
        const auto *box = qobject_cast<QMessageBox *>(told.data());
        QVERIFY(box);
        QVERIFY2(box->text().contains(QStringLiteral("Is Being Updated")), qPrintable(box->text()));
        bool thirdEnded = false;
        auto third = runToEnd(s.updates->check(true), thirdEnded);
        QTRY_VERIFY(thirdEnded);
        QCOMPARE(underWay(), qsizetype(1));

        // The updater gives up.
        writeFile(ends, "");
        QTRY_VERIFY(installEnded);
        QTRY_VERIFY2(!told || !told->isVisible(), "the window still says the update is under way after the updater "
                                                   "gave up");
    }

    // The user agrees to lose what a stand-in holds for an install; the updater downloads while the
    // application closes (the session ends) and everything of it goes. The updater ends after
    // that: what waited for it touches nothing that is gone.
    void theApplicationClosingWhileTheUpdaterRunsLeavesTheWaitHarmless()
    {
        Scene s;
        s.server.on("GET", caskPath, FakeHttpServer::Reply::text(200, caskFor(QStringLiteral("1.4.1,60"))));
        const QString ends = s.updaterRunsUntilTold();
        const auto endUpdater = qScopeGuard([&ends] { writeFile(ends, ""); });
        bool installEnded = false;
        std::optional<QCoro::Task<>> install;
        {
            StandInScene standIn;
            AppModel &model = standIn.model();
            QVERIFY(model.addProject(QStringLiteral("Site"), nullptr, std::nullopt, true));
            standIn.leave.answer = true;
            RecordingShellWindows windows{standIn.fixture->services.log};
            AppLifecycle lifecycle(model, windows, {});
            s.updates->setQuitConfirmation([&lifecycle] { return lifecycle.confirmQuit(); });

            install.emplace(runToEnd(s.updates->check(true), installEnded));
            QPointer<QDialog> offer = Scene::activeDialog();
            QVERIFY(offer);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : offer.data(), Qt::Key_Return);
            QTRY_COMPARE(standIn.leave.asked.size(), 1);
            QTRY_COMPARE(s.updaterRuns().size(), 1);

            QSignalSpy ready(&lifecycle, &AppLifecycle::readyToQuit);
            lifecycle.requestQuit();
            QTRY_COMPARE(ready.size(), 1);
            s.updates.reset();
        }
        writeFile(ends, "");
        QTRY_VERIFY(installEnded);
    }

    // Install on a profile running on its stand-in with work added asks as a quit does; the user
    // agrees, but the updater does not start, so the application runs on with the work. When the
    // session later ends (a logout) nobody is asked: the next launch tells what went, as for any
    // end the user did not agree to. The answer given for the install held only for that install.
    void anInstallThatDidNotHappenLeavesNoLossAgreedTo()
    {
        Scene s;
        s.server.on("GET", caskPath, FakeHttpServer::Reply::text(200, caskFor(QStringLiteral("1.4.1,60"))));
        // A file where the updater folder belongs: the hand-over fails, and says so.
        writeFile(s.updaterFolder(), "in the way");
        StandInScene standIn;
        AppModel &model = standIn.model();
        QVERIFY(model.storeIsStandIn());
        QVERIFY(model.addProject(QStringLiteral("Site"), nullptr, std::nullopt, true));
        standIn.leave.answer = true;
        RecordingShellWindows windows{standIn.fixture->services.log};
        AppLifecycle lifecycle(model, windows, {});
        s.updates->setQuitConfirmation([&lifecycle] { return lifecycle.confirmQuit(); });

        bool ended = false;
        auto check = runToEnd(s.updates->check(true), ended);
        QPointer<QDialog> offer = Scene::activeDialog();
        QVERIFY(offer);
        QCOMPARE(offer->objectName(), QStringLiteral("updateOffer"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : offer.data(), Qt::Key_Return);
        QTRY_COMPARE(standIn.leave.asked.size(), 1);
        QPointer<QDialog> failure;
        QTRY_VERIFY((failure = Scene::activeDialog()) && failure != offer);
        QVERIFY(shownTexts(*failure).contains(UpdateCheckTranslations::updaterNotStarted));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : failure.data(), Qt::Key_Return);
        QTRY_VERIFY(ended);
        QVERIFY(!lifecycle.isQuitting());
        QVERIFY(model.storeIsStandIn());

        // Later the session ends.
        QSignalSpy ready(&lifecycle, &AppLifecycle::readyToQuit);
        lifecycle.requestQuit();
        QTRY_COMPARE(ready.size(), 1);
        model.adoptStandInWorkLostNote();
        const auto notice = model.pending().notice;
        QVERIFY2(notice, "the project added on the stand-in went at the session end without a word");
        QVERIFY2(notice->message.contains(QStringLiteral("1 project")), qPrintable(notice->message));
    }

    // The same, but the updater starts and then gives up before it ends the application (its
    // download fails, the network is gone, the archive is not the release): it exits, and the
    // application runs on with the work. The answer given for the install held only for that
    // install: a later session end nobody asked about is told at the next launch.
    void anInstallWhoseUpdaterGaveUpLeavesNoLossAgreedTo()
    {
        Scene s;
        s.server.on("GET", caskPath, FakeHttpServer::Reply::text(200, caskFor(QStringLiteral("1.4.1,60"))));
        StandInScene standIn;
        AppModel &model = standIn.model();
        QVERIFY(model.storeIsStandIn());
        QVERIFY(model.addProject(QStringLiteral("Site"), nullptr, std::nullopt, true));
        standIn.leave.answer = true;
        RecordingShellWindows windows{standIn.fixture->services.log};
        AppLifecycle lifecycle(model, windows, {});
        s.updates->setQuitConfirmation([&lifecycle] { return lifecycle.confirmQuit(); });

        bool ended = false;
        auto check = runToEnd(s.updates->check(true), ended);
        QPointer<QDialog> offer = Scene::activeDialog();
        QVERIFY(offer);
        QCOMPARE(offer->objectName(), QStringLiteral("updateOffer"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : offer.data(), Qt::Key_Return);
        QTRY_COMPARE(standIn.leave.asked.size(), 1);
        QTRY_VERIFY(ended);
        // The updater ran and is gone; the application was never ended.
        QTRY_COMPARE(s.updaterRuns().size(), 1);
        QVERIFY(!lifecycle.isQuitting());
        QVERIFY(model.storeIsStandIn());

        // Later the session ends.
        QSignalSpy ready(&lifecycle, &AppLifecycle::readyToQuit);
        lifecycle.requestQuit();
        QTRY_COMPARE(ready.size(), 1);
        model.adoptStandInWorkLostNote();
        const auto notice = model.pending().notice;
        QVERIFY2(notice, "the project added on the stand-in went at the session end without a word");
        QVERIFY2(notice->message.contains(QStringLiteral("1 project")), qPrintable(notice->message));
    }

    // A network access manager loads Qt's network backends as it is made: the launch leaves that to
    // the first check that sends.
    void makesItsNetworkAccessForTheFirstCheck()
    {
        Scene s;
        s.server.on("GET", caskPath, FakeHttpServer::Reply::text(200, caskFor(QStringLiteral("1.4.0,57"))));
        auto launchCheck = s.updates->checkIfDueAfterLaunch();
        QVERIFY(!s.network.findChild<QNetworkAccessManager *>());

        bool ended = false;
        auto check = runToEnd(s.updates->check(false), ended);
        QTRY_VERIFY(ended);
        QCOMPARE(s.server.requestsTo(caskPath).size(), 1);
        QCOMPARE(s.network.findChildren<QNetworkAccessManager *>().size(), 1);
    }
};

TICKWELL_TEST(UpdateCheckingTest)
#include "UpdateCheckingTest.moc"
