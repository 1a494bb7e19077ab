#include "AppProcess.h"
#include "TestRegistry.h"
#include "TestXServer.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "shell/InstanceChannel.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

class SingleInstanceProcessTest : public QObject
{
    Q_OBJECT

private slots:
    void laterStartsHandOverAndExit()
    {
        AppHome home;
        auto running = home.start();
        QTRY_VERIFY_WITH_TIMEOUT(home.isListening(), processWaitMs);
        QVERIFY(running->state() == QProcess::Running);

        for (const QStringList &arguments : {QStringList{QStringLiteral("tickwell://pair?host=sync.example&token=t")},
                                             QStringList{QStringLiteral("--quick-entry")}, QStringList{}}) {
            auto later = home.start(arguments);
            QVERIFY(later->waitForFinished(processWaitMs));
            QCOMPARE(later->exitStatus(), QProcess::NormalExit);
            QCOMPARE(later->exitCode(), 0);
        }
        // Messages are handed on in the order they came, once the instance has started.
        QString log;
        QVERIFY2(waitForStandardError(*running, log, QStringLiteral("received 0 link(s)\n")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("received 1 link(s)")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("and quick entry")), qPrintable(log));
        QCOMPARE(terminate(*running), 0);
    }

    // A start on another X display than the running instance's, with the same runtime folder: the
    // instance cannot open a window there, so the start says on its own display where Tickwell
    // runs, and hands nothing over. A start on the instance's display is still handed over.
    void aStartOnAnotherDisplaySaysWhereTickwellRuns()
    {
        const TestXServer first;
        const TestXServer second;
        QVERIFY2(!first.display().isEmpty() && !second.display().isEmpty(), "no X server (Xvfb, scripts/install-deps)");
        AppHome home;
        const QProcessEnvironment base = home.environment();
        home.environment() = first.environment(base);
        auto running = home.start();
        QTRY_VERIFY_WITH_TIMEOUT(home.isListening(), processWaitMs);

        const QString title = localizedText(QStringLiteral("app.already_running.other_display.title"),
                                            {appDisplayName(), first.display()});
        home.environment() = second.environment(base);
        for (const QStringList &arguments : {QStringList{}, QStringList{QStringLiteral("--quick-entry")}}) {
            auto later = home.start(arguments);
            QStringList alert;
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             alert = second.windowsTitled(title);
                             return !alert.isEmpty() || later->state() == QProcess::NotRunning;
                         },
                         processWaitMs),
                     "the start neither said where Tickwell runs nor ended");
            QVERIFY2(alert.size() == 1, qPrintable(QStringLiteral("no \"%1\" on %2; the start ended with %3")
                                                       .arg(title, second.display())
                                                       .arg(later->exitCode())));
            second.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), alert[0]});
            QVERIFY(QTest::qWaitFor([&] { return second.focusedWindow() == alert[0]; }, processWaitMs));
            second.press({QStringLiteral("Return")});
            QVERIFY(later->waitForFinished(processWaitMs));
            QCOMPARE(later->exitStatus(), QProcess::NormalExit);
            QCOMPARE(later->exitCode(), 0);
        }

        // Messages arrive in the order they were handed over: the one from the instance's own
        // display is the first it received.
        home.environment() = first.environment(base);
        auto beside = home.start();
        QVERIFY(beside->waitForFinished(processWaitMs));
        QCOMPARE(beside->exitCode(), 0);
        QString log;
        QVERIFY2(waitForStandardError(*running, log, QStringLiteral("received 0 link(s)\n")), qPrintable(log));
        QCOMPARE(log.count(QStringLiteral("Instance channel: received")), 1);
        QCOMPARE(terminate(*running), 0);
    }

    // A runtime folder where the lock or the socket cannot be made: each start says so, naming the
    // folder, and runs without the check; nothing of the channel is left anywhere, nor in the folder
    // the application was started from.
    void unusableRuntimeFolderStartsUnguarded_data()
    {
        QTest::addColumn<QString>("runtime"); // under the home
        QTest::addColumn<QString>("named");
        // Qt falls back to "<temporary folder>/runtime-<user>" when the runtime folder is unusable, so
        // the temporary folder is under the regular file too: no runtime folder at all.
        QTest::newRow("under a regular file") << "blocker/runtime"
                                              << "blocker/runtime";
        // Longer than a local socket's address can hold; the folder and a lock file can be made.
        QTest::newRow("socket path too long") << QString(110, u'r') << ".socket";
    }

    void unusableRuntimeFolderStartsUnguarded()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, named);
        AppHome home;
        QVERIFY(QFile(home.filePath(QStringLiteral("blocker"))).open(QIODevice::WriteOnly));
        home.environment().insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(runtime));
        home.environment().insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("blocker")));
        const QString unguarded = QStringLiteral("starting without single-instance protection");

        auto first = home.start();
        QString firstSeen;
        QVERIFY2(waitForStandardError(*first, firstSeen, unguarded), qPrintable(firstSeen));
        auto second = home.start({QStringLiteral("--quick-entry")});
        QString secondSeen;
        QVERIFY2(waitForStandardError(*second, secondSeen, unguarded), qPrintable(secondSeen));
        for (const QString &seen : {firstSeen, secondSeen}) {
            QVERIFY2(seen.contains(named), qPrintable(seen));
            QVERIFY2(!seen.contains(QStringLiteral("does not answer")), qPrintable(seen));
        }
        QVERIFY(first->state() == QProcess::Running && second->state() == QProcess::Running);
        // Only the channel's own names: QSettings holds "settings.json.lock" for a moment at every write.
        const QString channel = BundleInfo::main().identifier.value();
        for (const QString &file : home.files()) {
            const QString name = QFileInfo(file).fileName();
            QVERIFY2(name != channel + QLatin1String(".lock") && name != channel + QLatin1String(".socket"),
                     qPrintable(file));
        }
        // Both went on with the start: a session's end makes each quit in order.
        QCOMPARE(terminate(*second), 0);
        QCOMPARE(terminate(*first), 0);
    }

    void endingTheSessionDuringStartUpQuitsInOrder()
    {
        AppHome home;
        auto running = home.start();
        // The lock is taken before the model starts: the signal arrives while it is starting.
        QTRY_VERIFY_WITH_TIMEOUT(home.isListening(), processWaitMs);
        QCOMPARE(terminate(*running), 0);
    }

    void twoStartsAtOnceLeaveExactlyOne()
    {
        AppHome home;
        for (int round = 0; round < 20; ++round) {
            auto first = home.start();
            auto second = home.start({QStringLiteral("--quick-entry")});
            QVERIFY(first->waitForStarted() && second->waitForStarted());
            QElapsedTimer timer;
            timer.start();
            QProcess *ended = nullptr;
            // A later start waits for the first to answer for as long as the hand-over window.
            while (!ended && timer.elapsed() < InstanceChannel::handOverWindow.count() + 20000) {
                for (QProcess *process : {first.get(), second.get()}) {
                    if (process->waitForFinished(20))
                        ended = process;
                }
            }
            QVERIFY2(ended, qPrintable(QStringLiteral("round %1: neither start ended").arg(round)));
            QCOMPARE(ended->exitStatus(), QProcess::NormalExit);
            QCOMPARE(ended->exitCode(), 0);
            QProcess *survivor = ended == first.get() ? second.get() : first.get();
            QTest::qWait(100);
            QVERIFY2(survivor->state() == QProcess::Running, qPrintable(QStringLiteral("round %1").arg(round)));
            QCOMPARE(terminate(*survivor), 0);
        }
    }
};

TICKWELL_TEST(SingleInstanceProcessTest)
#include "SingleInstanceProcessTest.moc"
