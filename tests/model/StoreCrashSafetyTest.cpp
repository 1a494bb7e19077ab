#include "StoreFixture.h"
#include "TestRegistry.h"
#include "platform/store/StoreError.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

const char *const storePathVariable = "TICKWELL_CRASH_CHILD_STORE";

} // namespace

// Runs in a child process only: saves batches of entries in a loop and reports each save that
// returned, until it is killed.
class StoreCrashChild : public QObject
{
    Q_OBJECT

private slots:
    void saveUntilKilled()
    {
        const QString path = qEnvironmentVariable(storePathVariable);
        if (path.isEmpty())
            QSKIP("runs only as the child of StoreCrashSafetyTest");
        StoreContainer container(tevraSchemaV3(), path);
        StoreContext &context = container.mainContext();
        const int first = int(context.fetchCount<StoredEntry>());
        for (int batch = first;; batch += 20) {
            for (int i = 0; i < 20; ++i) {
                auto entry = StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-04"), batch + i,
                                                       QString::number(batch + i));
                context.insert(entry);
            }
            context.save();
            std::printf("saved %d\n", batch + 19);
            std::fflush(stdout);
        }
    }
};
// Indented so the build does not make it a test of its own.
// clang-format off
  TICKWELL_TEST(StoreCrashChild)
// clang-format on

class StoreCrashSafetyTest : public QObject
{
    Q_OBJECT

private slots:
    void killedWriterLosesNoReturnedSave()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("crash.store"));
        int confirmed = -1;
        for (int round = 0; round < 3; ++round) {
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(storePathVariable), path);
            child.setProcessEnvironment(environment);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("StoreCrashChild")});
            QVERIFY(child.waitForStarted());

            // Kill after a varying number of confirmed saves, usually in the middle of the next one.
            const int savesBeforeKill = 4 + round * 5;
            int seen = 0;
            QByteArray pending;
            while (seen < savesBeforeKill && child.state() == QProcess::Running) {
                child.waitForReadyRead(2000);
                pending += child.readAllStandardOutput();
                qsizetype newline;
                while ((newline = pending.indexOf('\n')) >= 0) {
                    const QByteArray line = pending.left(newline);
                    pending.remove(0, newline + 1);
                    if (line.startsWith("saved ")) {
                        confirmed = std::max(confirmed, line.mid(6).toInt());
                        ++seen;
                    }
                }
            }
            child.kill();
            QVERIFY(child.waitForFinished());
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            QVERIFY(seen >= savesBeforeKill);

            StoreContainer container(tevraSchemaV3(), path);
            QSqlQuery check(container.database());
            QVERIFY(check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next());
            QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
            auto &context = container.mainContext();
            // Every save that returned is there, complete.
            QVERIFY(context.fetchCount<StoredEntry>() >= confirmed + 1);
            QCOMPARE(context.fetchCount<StoredEntry>() % 20, qint64(0));
            QCOMPARE(context.fetchCount<StoredEntry>(FetchDescriptor(field("durationSeconds") <= qint64(confirmed))),
                     qint64(confirmed + 1));
        }
    }

    // A write-ahead log cut while the store is open (a sync tool, a full disk, another program) no
    // longer holds what the store committed into it: what is left of it is not written into the store
    // file at the close, and the next open, in either access and after a kill as after a close,
    // refuses the store as damaged rather than read what is left as a shorter store. The file alone
    // is still a whole store.
    void aLogCutUnderTheStoreIsNotWrittenIntoIt_data()
    {
        QTest::addColumn<int>("keptPercent");
        // How many entries the user saves after the cut, and whether a restore or a wipe then makes
        // the file stand alone.
        QTest::addColumn<int>("savedAfterTheCut");
        QTest::addColumn<bool>("madeStandAlone");
        QTest::newRow("cut to half") << 50 << 0 << false;
        QTest::newRow("cut to a tenth") << 10 << 0 << false;
        QTest::newRow("cut to its last frame but one") << 99 << 0 << false;
        // The user goes on working: the next save writes its frames after the hole the cut left.
        QTest::newRow("cut to half, a save after it") << 50 << 1 << false;
        QTest::newRow("cut to a tenth, a save after it") << 10 << 1 << false;
        // Past the engine's checkpoint threshold, the save itself would write the hole into the file.
        QTest::newRow("cut to half, a save past the checkpoint") << 50 << 1200 << false;
        QTest::newRow("cut to half, a save, the file made stand-alone") << 50 << 1 << true;
    }
    void aLogCutUnderTheStoreIsNotWrittenIntoIt()
    {
        QFETCH(int, keptPercent);
        QFETCH(int, savedAfterTheCut);
        QFETCH(bool, madeStandAlone);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cut.store"));
        const QString killed = folder.filePath(QStringLiteral("killed.store"));
        QByteArray mainBefore;
        {
            StoreContainer container(tevraSchemaV3(), path);
            StoreContext &context = container.mainContext();
            context.insert(StoredClient::init(QStringLiteral("Acme"), std::nullopt, QUuid::createUuid()));
            context.save();
            container.makeFileStandAlone();
            for (int save = 0; save < 12; ++save) {
                for (int i = 0; i < 40; ++i)
                    context.insert(StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-04"), 60,
                                                             QStringLiteral("Entry %1.%2").arg(save).arg(i)));
                context.save();
            }
            QFile mainFile(path);
            QVERIFY(mainFile.open(QIODevice::ReadOnly));
            mainBefore = mainFile.readAll();
            mainFile.close();
            QFile log(path + QStringLiteral("-wal"));
            const qint64 size = log.size();
            QVERIFY(size > 100 * 1024);
            QVERIFY(log.resize(keptPercent == 99 ? size - 4096 - 24 : size * keptPercent / 100));
            if (savedAfterTheCut > 0) {
                const QString notes(savedAfterTheCut > 1 ? 4000 : 0, QLatin1Char('n'));
                for (int i = 0; i < savedAfterTheCut; ++i)
                    context.insert(StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-05"), 60,
                                                             notes + QString::number(i)));
                context.save();
                // Told as a damaged store is, so the user hears of it and can restore.
                QVERIFY(container.damage());
            }
            QVERIFY(container.logWasCut());
            if (madeStandAlone)
                QVERIFY_THROWS_EXCEPTION(StoreError, container.makeFileStandAlone());
            // What a kill now leaves on the disk: the files as they are, the engine's index of the
            // log among them.
            for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QVERIFY(QFile::copy(path + suffix, killed + suffix));
        }
        try {
            StoreContainer afterTheKill(tevraSchemaV3(), killed);
            QFAIL(qPrintable(QStringLiteral("opened after a kill with %1 entries")
                                 .arg(afterTheKill.mainContext().fetchCount<StoredEntry>())));
        } catch (const StoreError &error) {
            QVERIFY2(error.isDamage(), qPrintable(error.logDescription()));
        }
        QFile mainFile(path);
        QVERIFY(mainFile.open(QIODevice::ReadOnly));
        QVERIFY(mainFile.readAll() == mainBefore);
        mainFile.close();
        for (const auto access : {StoreContainer::Access::readWrite, StoreContainer::Access::readExisting}) {
            try {
                StoreContainer reopened(tevraSchemaV3(), path, access);
                QFAIL(qPrintable(QStringLiteral("reopened with %1 entries").arg(reopened.mainContext().fetchCount<StoredEntry>())));
            } catch (const StoreError &error) {
                QVERIFY2(error.isDamage(), qPrintable(error.logDescription()));
            }
        }

        const QString alone = folder.filePath(QStringLiteral("alone.store"));
        QVERIFY(QFile::copy(path, alone));
        StoreContainer reopened(tevraSchemaV3(), alone);
        QSqlQuery check(reopened.database());
        QVERIFY(check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next());
        QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
        QCOMPARE(reopened.mainContext().fetchCount<StoredClient>(), qint64(1));
        QCOMPARE(reopened.mainContext().fetchCount<StoredEntry>() % 40, qint64(0));
    }
};

TICKWELL_TEST(StoreCrashSafetyTest)
#include "StoreCrashSafetyTest.moc"
