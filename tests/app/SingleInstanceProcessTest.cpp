#include "AppProcess.h"
#include "TestRegistry.h"

#include <QElapsedTimer>
#include <QTest>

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
