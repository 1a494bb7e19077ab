#include "TestRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

namespace {

// The built application with its own empty home, outside the test runner, so the single-instance
// check runs, drawing offscreen; the instance channel's debug lines on.
class AppHome
{
public:
    AppHome()
    {
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.remove(QStringLiteral("TICKWELL_TEST_RUNNER"));
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.io.debug=true"));
        // No session bus: nothing reaches the user's keychain, portal or notifications.
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        m_environment.insert(QStringLiteral("HOME"), m_home.path());
        for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString folder = m_home.filePath(QString::fromLatin1(variable));
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            m_environment.insert(QString::fromLatin1(variable), folder);
        }
    }

    std::unique_ptr<QProcess> start(const QStringList &arguments = {}) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(m_environment);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(QStringLiteral(TICKWELL_EXECUTABLE), arguments);
        return process;
    }

    bool isListening() const
    {
        const QDir runtime(m_environment.value(QStringLiteral("XDG_RUNTIME_DIR")));
        return !runtime.entryList({QStringLiteral("*.socket")}, QDir::System | QDir::Files).isEmpty();
    }

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
};

// Ends a running application the way the session does.
int terminate(QProcess &process)
{
    ::kill(pid_t(process.processId()), SIGTERM);
    if (!process.waitForFinished(5000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

} // namespace

class SingleInstanceProcessTest : public QObject
{
    Q_OBJECT

private slots:
    void laterStartsHandOverAndExit()
    {
        AppHome home;
        auto running = home.start();
        QTRY_VERIFY_WITH_TIMEOUT(home.isListening(), 10000);
        QVERIFY(running->state() == QProcess::Running);

        for (const QStringList &arguments : {QStringList{QStringLiteral("tickwell://pair?host=sync.example&token=t")},
                                             QStringList{QStringLiteral("--quick-entry")}, QStringList{}}) {
            auto later = home.start(arguments);
            QVERIFY(later->waitForFinished(5000));
            QCOMPARE(later->exitStatus(), QProcess::NormalExit);
            QCOMPARE(later->exitCode(), 0);
        }
        QTest::qWait(300);
        QCOMPARE(terminate(*running), 0);
        const QString log = QString::fromUtf8(running->readAllStandardError());
        QVERIFY2(log.contains(QStringLiteral("received 1 link(s)")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("and quick entry")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("received 0 link(s)")), qPrintable(log));
    }

    void endingTheSessionDuringStartUpQuitsInOrder()
    {
        AppHome home;
        auto running = home.start();
        // The lock is taken before the model starts: the signal arrives while it is starting.
        QTRY_VERIFY_WITH_TIMEOUT(home.isListening(), 10000);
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
            while (!ended && timer.elapsed() < 4000) {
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
