/*
 * Runs the built executable as separate processes and checks what its command line prints, how it
 * exits and what it leaves in its home. Each test makes an AppHome, starts one or more processes
 * in it and judges them by exit code, output and files. Processes sharing a home meet through the
 * socket in its runtime folder, so a test waits for the first to listen before it starts another
 * or ends it.
 */
#include "AppProcess.h"
#include "TestRegistry.h"
#include "prefs/BundleInfo.h"
#include "prefs/LaunchSwitches.h"

#include <QTest>
#include <algorithm>

namespace {

// Standard error's lines that speak to the user (the log's lines carry a category).
QStringList warnings(const QByteArray &standardError)
{
    // The prefix must open the line: "tickwell: ignoring unknown option --foo" is kept, while a
    // log line with the same words further in is dropped.
    QStringList lines;
    for (const QString &line : QString::fromUtf8(standardError).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("tickwell: ")))
            lines << line;
    return lines;
}

QStringList everyFlag()
{
    // These three are spelled out and the rest come from launchOptions(), so an option added there
    // must appear in the usage text without a change here.
    QStringList flags{QStringLiteral("-h, --help"), QStringLiteral("--version"), QStringLiteral("--quick-entry")};
    for (const LaunchOption &option : launchOptions())
        flags << option.flag;
    return flags;
}

} // namespace

// The command line as a user types it: `--help` and `--version` answer and start nothing, an
// unknown option is named on standard error and the launch goes on.
class CommandLineProcessTest : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutStarting_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("usage");
        const QString link = QStringLiteral("tickwell://link?url=https://sync.example&token=t");
        QTest::newRow("--help") << QStringList{"--help"} << true;
        QTest::newRow("-h") << QStringList{"-h"} << true;
        // The deciding flag may stand anywhere: here it comes last, after a request, a link and an
        // unknown option, and must still win.
        QTest::newRow("--help among others") << QStringList{"--quick-entry", link, "--bogus", "--help"} << true;
        QTest::newRow("--version") << QStringList{"--version"} << false;
        QTest::newRow("--version among others") << QStringList{"--in-memory-api", "--version", link} << false;
    }
    void answersWithoutStarting()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, usage);
        AppHome home;
        // No display at all: a start that made the GUI application would fail.
        for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            home.environment().remove(QString::fromLatin1(variable));
        auto process = home.start(arguments);
        QVERIFY(process->waitForFinished(processWaitMs));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
        const QString out = QString::fromUtf8(process->readAllStandardOutput());
        // Compared with nothing at all, so a single log line fails the test, as would a warning
        // about `--bogus` in the row that has it.
        QCOMPARE(QString::fromUtf8(process->readAllStandardError()), QString());
        if (usage) {
            QVERIFY2(out.startsWith(QStringLiteral("Usage: tickwell ")), qPrintable(out));
            const QStringList lines = out.split(QLatin1Char('\n'));
            for (const QString &flag : everyFlag()) {
                // The flag has to open the line and be followed by a space, so a longer flag that
                // merely begins with the same letters does not count as listing it.
                const bool listed = std::any_of(lines.cbegin(), lines.cend(), [&flag](const QString &line) {
                    return line.trimmed().startsWith(flag + QLatin1Char(' '));
                });
                QVERIFY2(listed, qPrintable(flag));
            }
            QVERIFY(out.contains(QStringLiteral("TICKWELL_IN_MEMORY_API=1")));
        } else {
            // The first check takes its expected text from functions called in the test, so it
            // cannot notice a wrong name or version in them. The second pins the name and the
            // leading 0 literally, and needs a change once the version reaches 1.
            QCOMPARE(out, appDisplayName() + QLatin1Char(' ') + appVersionDescription() + QLatin1Char('\n'));
            QVERIFY(out.startsWith(QStringLiteral("Tickwell 0.")));
        }
        // No settings file, store, backup, lock or socket.
        QCOMPARE(home.files(), QStringList());
    }

    // A running instance hears nothing of a start that only asks for help or the version.
    void answersNeverReachTheRunningInstance()
    {
        AppHome home;
        auto running = home.start();
        // A later start can hand something over only once this one listens; without the wait,
        // silence would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(home.isListening(), processWaitMs);
        for (const QStringList &arguments :
             {QStringList{QStringLiteral("--help"), QStringLiteral("--quick-entry")},
              QStringList{QStringLiteral("--version"), QStringLiteral("--quick-entry")}}) {
            // Each of these starts also carries `--quick-entry`, a request that would show in the
            // running instance's log if it were passed on.
            auto later = home.start(arguments);
            QVERIFY(later->waitForFinished(processWaitMs));
            QCOMPARE(later->exitCode(), 0);
            QVERIFY(!later->readAllStandardOutput().isEmpty());
        }
        // A real hand-over after them: once it has arrived, anything they had sent would have too.
        auto handing = home.start({QStringLiteral("--quick-entry")});
        QVERIFY(handing->waitForFinished(processWaitMs));
        QString log;
        QVERIFY2(waitForStandardError(*running, log, QStringLiteral("and quick entry")), qPrintable(log));
        // Three later starts but one line: only the last of them spoke to the running instance.
        QCOMPARE(log.count(QStringLiteral("Instance channel")), 1);
        // Zero means a normal exit with code 0; `terminate` gives -1 when the process does not end
        // in time and -2 when it crashed.
        QCOMPARE(terminate(*running), 0);
    }

    void unknownOptionsAreNamedAndTheLaunchGoesOn_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one") << QStringList{"--foo"}
                             << QStringList{"tickwell: ignoring unknown option --foo; see --help"};
        // A word without a dash is reported just like an option, and the warnings keep the order
        // of the arguments.
        QTest::newRow("two, in order") << QStringList{"--foo", "stray"}
                                       << QStringList{"tickwell: ignoring unknown option --foo; see --help",
                                                      "tickwell: ignoring unknown option stray; see --help"};
        // Only `-x` is named, though known options stand on both sides of it, so an unknown one
        // does not stop the reading of the rest.
        QTest::newRow("known ones pass") << QStringList{"--menu-bar-only", "--main-window-week-view", "-x",
                                                        "--force-profile-scope", "--disable-sync"}
                                         << QStringList{"tickwell: ignoring unknown option -x; see --help"};
        // A link of the application's own scheme is never echoed, even malformed (it may hold a token).
        QTest::newRow("own link") << QStringList{"tickwell://link?url=https://sync.example&token=a b"}
                                  << QStringList{};
        // A link of another scheme gets no such protection and is printed whole.
        QTest::newRow("other link") << QStringList{"https://elsewhere.example/x"}
                                    << QStringList{
                                           "tickwell: ignoring unknown option https://elsewhere.example/x; see --help"};
    }
    void unknownOptionsAreNamedAndTheLaunchGoesOn()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        AppHome home;
        auto running = home.start(arguments);
        QTRY_VERIFY_WITH_TIMEOUT(home.isListening(), processWaitMs);
        // The socket's file alone does not show that the process behind it is still alive.
        QVERIFY(running->state() == QProcess::Running);
        QCOMPARE(terminate(*running), 0);
        // Read after the process has ended, so no warning can follow. The whole list is compared,
        // so an extra, missing or reordered one fails.
        QCOMPARE(warnings(running->readAllStandardError()), expected);
        QVERIFY(running->readAllStandardOutput().isEmpty());
    }

    // A later start still hands its arguments over, after naming the ones nobody reads.
    void laterStartWithAnUnknownOptionStillHandsOver()
    {
        AppHome home;
        auto running = home.start();
        QTRY_VERIFY_WITH_TIMEOUT(home.isListening(), processWaitMs);
        auto later = home.start({QStringLiteral("--foo"), QStringLiteral("--quick-entry")});
        QVERIFY(later->waitForFinished(processWaitMs));
        QCOMPARE(later->exitCode(), 0);
        // The warning comes from the later process, where the option was typed, not from the
        // instance that receives the request.
        QCOMPARE(warnings(later->readAllStandardError()),
                 QStringList{QStringLiteral("tickwell: ignoring unknown option --foo; see --help")});
        QString log;
        // The later start's exit code does not show that its request arrived; the running
        // instance's log does.
        QVERIFY2(waitForStandardError(*running, log, QStringLiteral("and quick entry")), qPrintable(log));
        QCOMPARE(terminate(*running), 0);
    }
};

TICKWELL_TEST(CommandLineProcessTest)
#include "CommandLineProcessTest.moc"
