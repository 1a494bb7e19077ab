#include "AnotherProgramReading.h"
#include "FailingFileSync.h"
#include "LogSyncWatch.h"
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace {

const char *const storePathVariable = "TICKWELL_CRASH_CHILD_STORE";

// Where the frames of a log holding few of them came from.
enum class LogFrames {
    // A save of this launch, the launch before having quit.
    savedThisLaunch,
    // A save of the launch before, which was killed: this one has not saved yet.
    savedByAKilledLaunch,
    // A save of this launch after it wrote the log the launch before left into the file.
    savedAfterACheckpoint,
    // A store made this launch.
    ofAFreshStore,
};
enum class LogCut { none, insideTheOnlyFrame, insideTheHeader, toNothing };
// What comes after the cut.
enum class AfterTheCut { aSaveThenAQuit, aQuit, aKill };

constexpr int entriesBefore = 30;

void copyStoreFiles(const QString &from, const QString &to)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFile::exists(from + suffix) && !QFile::copy(from + suffix, to + suffix))
            QFAIL(qPrintable(QStringLiteral("cannot copy %1").arg(from + suffix)));
    }
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<std::shared_ptr<StoredEntry>> firstEntry(StoreContext &context)
{
    return context.fetch<StoredEntry>(FetchDescriptor(field("durationSeconds") == qint64(0)));
}

// Gives the first entry new notes and saves: one page changed, one frame in the log.
void saveNotes(StoreContext &context, const QString &notes)
{
    const auto entries = firstEntry(context);
    QCOMPARE(entries.size(), std::size_t(1));
    entries.front()->setNotes(notes);
    context.save();
}

// The first entry's notes as the store holds them.
QString notesSaved(StoreContext &context)
{
    const auto entries = firstEntry(context);
    return entries.empty() ? QStringLiteral("(no first entry)") : entries.front()->notes().value_or(QString());
}

// Leaves at `path` what a launch killed after its last save leaves: the file holding one entry,
// "first", and the log holding that entry's notes "saved before the kill".
void leaveAKilledLaunchsLog(const QTemporaryDir &folder, const QString &path)
{
    const QString before = folder.filePath(QStringLiteral("before.store"));
    StoreContainer launchBefore(tevraSchemaV3(), before);
    launchBefore.mainContext().insert(
        StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-04"), 0, QStringLiteral("first")));
    launchBefore.mainContext().save();
    launchBefore.makeFileStandAlone();
    saveNotes(launchBefore.mainContext(), QStringLiteral("saved before the kill"));
    copyStoreFiles(before, path);
}

// While an instance lives, the engine's writes of files under `folder` fail with `systemError`
// (its errno), writing nothing, as a full, over-quota or read-only disk fails them.
class FailingEngineWrites
{
public:
    FailingEngineWrites(const QString &folder, int systemError)
    {
        s_under = QFile::encodeName(QFileInfo(folder).canonicalFilePath());
        s_error = systemError;
        s_unix = sqlite3_vfs_find("unix");
        s_pwrite = reinterpret_cast<Pwrite>(s_unix->xGetSystemCall(s_unix, "pwrite64"));
        s_write = reinterpret_cast<Write>(s_unix->xGetSystemCall(s_unix, "write"));
        s_unix->xSetSystemCall(s_unix, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&failingPwrite));
        s_unix->xSetSystemCall(s_unix, "write", reinterpret_cast<sqlite3_syscall_ptr>(&failingWrite));
    }
    ~FailingEngineWrites()
    {
        s_unix->xSetSystemCall(s_unix, "pwrite64", nullptr);
        s_unix->xSetSystemCall(s_unix, "write", nullptr);
    }
    FailingEngineWrites(const FailingEngineWrites &) = delete;
    FailingEngineWrites &operator=(const FailingEngineWrites &) = delete;

private:
    using Pwrite = ssize_t (*)(int, const void *, size_t, off_t);
    using Write = ssize_t (*)(int, const void *, size_t);
    static bool refused(int fd)
    {
        char target[4096];
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
        const ssize_t length = ::readlink(link.constData(), target, sizeof target);
        return length > 0 && QByteArray(target, length).startsWith(s_under + '/');
    }
    static ssize_t failingPwrite(int fd, const void *data, size_t count, off_t offset)
    {
        if (!refused(fd))
            return s_pwrite(fd, data, count, offset);
        errno = s_error;
        return -1;
    }
    static ssize_t failingWrite(int fd, const void *data, size_t count)
    {
        if (!refused(fd))
            return s_write(fd, data, count);
        errno = s_error;
        return -1;
    }
    static inline QByteArray s_under;
    static inline int s_error = 0;
    static inline sqlite3_vfs *s_unix = nullptr;
    static inline Pwrite s_pwrite = nullptr;
    static inline Write s_write = nullptr;
};

} // namespace

Q_DECLARE_METATYPE(LogFrames)
Q_DECLARE_METATYPE(LogCut)
Q_DECLARE_METATYPE(AfterTheCut)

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
            copyStoreFiles(path, killed);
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

    // A log holding a single commit, cut under the running store inside its only frame, inside its
    // header or to nothing, whether this launch wrote that commit or found it left by a killed one:
    // the store is told damaged at the save after the cut, or noted damaged at the quit, and the
    // next open refuses it; the file is never written from what is left of the log. A log the
    // store emptied or started over itself, and a log nobody cut, open whole with every save in them.
    void aLogCutInsideItsOnlyCommitIsFound_data()
    {
        QTest::addColumn<LogFrames>("frames");
        QTest::addColumn<LogCut>("cut");
        QTest::addColumn<AfterTheCut>("after");
        // Whether the store read every entry before the cut, as the views do: the engine then saves
        // from the pages it keeps, without reading the cut log.
        QTest::addColumn<bool>("readBeforeTheCut");
        const std::pair<LogFrames, const char *> origins[]{
            {LogFrames::savedThisLaunch, "saved this launch"},
            {LogFrames::savedByAKilledLaunch, "saved by a killed launch"},
            {LogFrames::savedAfterACheckpoint, "saved after a checkpoint"},
        };
        const std::pair<LogCut, const char *> cuts[]{
            {LogCut::none, "not cut"},
            {LogCut::insideTheOnlyFrame, "cut inside its only frame"},
            {LogCut::insideTheHeader, "cut inside its header"},
            {LogCut::toNothing, "cut to 0 bytes"},
        };
        const std::pair<AfterTheCut, const char *> afters[]{
            {AfterTheCut::aSaveThenAQuit, "a save, a quit"},
            {AfterTheCut::aQuit, "a quit"},
            {AfterTheCut::aKill, "a kill"},
        };
        for (const auto &[frames, framesName] : origins) {
            for (const auto &[cut, cutName] : cuts) {
                for (const auto &[after, afterName] : afters)
                    QTest::addRow("%s, %s, %s", framesName, cutName, afterName) << frames << cut << after << true;
            }
            QTest::addRow("%s, cut inside its only frame, nothing read, a save, a quit", framesName)
                << frames << LogCut::insideTheOnlyFrame << AfterTheCut::aSaveThenAQuit << false;
        }
        for (const auto &[after, afterName] : afters)
            QTest::addRow("a fresh store, not cut, %s", afterName)
                << LogFrames::ofAFreshStore << LogCut::none << after << true;
    }
    void aLogCutInsideItsOnlyCommitIsFound()
    {
        QFETCH(LogFrames, frames);
        QFETCH(LogCut, cut);
        QFETCH(AfterTheCut, after);
        QFETCH(bool, readBeforeTheCut);
        QTemporaryDir folder;
        const QString before = folder.filePath(QStringLiteral("before.store"));
        const QString path = folder.filePath(QStringLiteral("cut.store"));
        const QString killed = folder.filePath(QStringLiteral("killed.store"));
        if (frames != LogFrames::ofAFreshStore) {
            StoreContainer launchBefore(tevraSchemaV3(), before);
            for (int i = 0; i < entriesBefore; ++i)
                launchBefore.mainContext().insert(
                    StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-04"), i, QStringLiteral("Entry %1").arg(i)));
            launchBefore.mainContext().save();
            launchBefore.makeFileStandAlone();
            if (frames != LogFrames::savedThisLaunch) {
                saveNotes(launchBefore.mainContext(), QStringLiteral("saved before the kill"));
                // What the kill leaves: the files as they are, the engine's index of the log among them.
                copyStoreFiles(before, path);
            }
        }
        if (frames == LogFrames::savedThisLaunch)
            QVERIFY(QFile::copy(before, path));
        // What the user saw saved last, and what the store file held before the cut.
        QString savedNotes = QStringLiteral("saved before the kill");
        QByteArray fileBeforeTheCut;
        {
            StoreContainer launch(tevraSchemaV3(), path);
            StoreContext &context = launch.mainContext();
            if (frames == LogFrames::ofAFreshStore) {
                context.insert(StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-04"), 0));
                savedNotes = QStringLiteral("saved in a fresh store");
                saveNotes(context, savedNotes);
            } else {
                if (frames == LogFrames::savedAfterACheckpoint)
                    launch.makeFileStandAlone();
                if (frames != LogFrames::savedByAKilledLaunch) {
                    savedNotes = QStringLiteral("saved this launch");
                    saveNotes(context, savedNotes);
                }
                QSqlQuery pageSize(launch.database());
                QVERIFY(pageSize.exec(QStringLiteral("PRAGMA page_size")) && pageSize.next());
                QCOMPARE(QFileInfo(path + QStringLiteral("-wal")).size(), 32 + 24 + pageSize.value(0).toLongLong());
            }
            if (readBeforeTheCut)
                QCOMPARE(context.fetch<StoredEntry>().size(), std::size_t(frames == LogFrames::ofAFreshStore ? 1 : entriesBefore));
            fileBeforeTheCut = fileBytes(path);
            QFile log(path + QStringLiteral("-wal"));
            switch (cut) {
            case LogCut::none:
                break;
            case LogCut::insideTheOnlyFrame:
                QVERIFY(log.resize(32 + 24 + 1000));
                break;
            case LogCut::insideTheHeader:
                QVERIFY(log.resize(16));
                break;
            case LogCut::toNothing:
                QVERIFY(log.resize(0));
                break;
            }
            if (after == AfterTheCut::aSaveThenAQuit) {
                context.insert(StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-05"), 60,
                                                         QStringLiteral("after the cut")));
                // Refused or not, the save after a cut tells of the damage.
                try {
                    context.save();
                } catch (const StoreError &error) {
                    QVERIFY2(cut != LogCut::none, qPrintable(error.logDescription()));
                }
                QCOMPARE(launch.damage().has_value(), cut != LogCut::none);
            }
            if (after == AfterTheCut::aKill)
                copyStoreFiles(path, killed);
        }
        const QString next = after == AfterTheCut::aKill ? killed : path;
        if (cut != LogCut::none) {
            QVERIFY(fileBytes(path) == fileBeforeTheCut);
            for (const auto access : {StoreContainer::Access::readWrite, StoreContainer::Access::readExisting}) {
                try {
                    StoreContainer reopened(tevraSchemaV3(), next, access);
                    QFAIL(qPrintable(QStringLiteral("reopened with %1 entries, notes \"%2\"")
                                         .arg(reopened.mainContext().fetchCount<StoredEntry>())
                                         .arg(notesSaved(reopened.mainContext()))));
                } catch (const StoreError &error) {
                    QVERIFY2(error.isDamage(), qPrintable(error.logDescription()));
                }
            }
            return;
        }
        StoreContainer reopened(tevraSchemaV3(), next);
        QSqlQuery check(reopened.database());
        QVERIFY(check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next());
        QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
        StoreContext &context = reopened.mainContext();
        const qint64 entries = frames == LogFrames::ofAFreshStore ? 1 : entriesBefore;
        QCOMPARE(context.fetchCount<StoredEntry>(), entries + (after == AfterTheCut::aSaveThenAQuit ? 1 : 0));
        QCOMPARE(notesSaved(context), savedNotes);
    }

    // A store read as it is (to back it up) while the store open for writing empties the log a killed
    // launch left into the file: the log is gone, not cut, and neither connection notes damage.
    void aLogEmptiedByTheWriterIsNoCutForAReader()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("killed.store"));
        leaveAKilledLaunchsLog(folder, path);
        {
            StoreContainer writer(tevraSchemaV3(), path);
            {
                StoreContainer reader(tevraSchemaV3(), path, StoreContainer::Access::readExisting);
                QCOMPARE(reader.mainContext().fetchCount<StoredEntry>(), qint64(1));
                writer.makeFileStandAlone();
                QCOMPARE(QFileInfo(path + QStringLiteral("-wal")).size(), qint64(0));
            }
            QVERIFY(!writer.damage());
        }
        StoreContainer reopened(tevraSchemaV3(), path);
        QCOMPARE(notesSaved(reopened.mainContext()), QStringLiteral("saved before the kill"));
    }

    // A file emptied or gone beside a log holding commits (a sync tool, a cut copy): the engine
    // would delete the log, the only copy of the data. Every open that reads the log refuses the
    // file and leaves both as they were.
    void aLogBesideAnEmptiedFileRefusesEveryOpen_data()
    {
        QTest::addColumn<bool>("readAsItIs");
        QTest::addColumn<bool>("fileGone");
        QTest::newRow("written, emptied") << false << false;
        QTest::newRow("written, gone") << false << true;
        QTest::newRow("read as it is, emptied") << true << false;
        QTest::newRow("read as it is, gone") << true << true;
    }
    void aLogBesideAnEmptiedFileRefusesEveryOpen()
    {
        QFETCH(bool, readAsItIs);
        QFETCH(bool, fileGone);
        const auto access = readAsItIs ? StoreContainer::Access::readExisting : StoreContainer::Access::readWrite;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("killed.store"));
        leaveAKilledLaunchsLog(folder, path);
        const QByteArray log = fileBytes(path + QStringLiteral("-wal"));
        QVERIFY(!log.isEmpty());
        const QString kept = folder.filePath(QStringLiteral("kept.store"));
        QVERIFY(QFile::copy(path, kept));
        QVERIFY(fileGone ? QFile::remove(path) : QFile::resize(path, 0));

        QVERIFY_THROWS_EXCEPTION(StoreError, StoreContainer(tevraSchemaV3(), path, access));
        QCOMPARE(QFileInfo::exists(path), !fileGone);
        QCOMPARE(QFileInfo(path).size(), qint64(0));
        QCOMPARE(fileBytes(path + QStringLiteral("-wal")), log);

        // The file back beside it, the log's commits are read again.
        QVERIFY(QFile::remove(path) || fileGone);
        QVERIFY(QFile::copy(kept, path));
        StoreContainer reopened(tevraSchemaV3(), path, StoreContainer::Access::readExisting);
        QCOMPARE(notesSaved(reopened.mainContext()), QStringLiteral("saved before the kill"));
    }

    // What a killed launch left committed in the log is written into the file after the next
    // launch's first save, not kept in the log alone until a quit that may never come.
    void aLogLeftByAKilledLaunchIsInTheFileAfterTheNextSave()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("killed.store"));
        const QString alone = folder.filePath(QStringLiteral("alone.store"));
        leaveAKilledLaunchsLog(folder, path);
        StoreContainer launch(tevraSchemaV3(), path);
        launch.mainContext().insert(StoredClient::init(QStringLiteral("Acme"), std::nullopt, QUuid::createUuid()));
        launch.mainContext().save();
        QVERIFY(!launch.damage());
        // The file copied alone, as a copy of the data file made now would be.
        QVERIFY(QFile::copy(path, alone));
        StoreContainer copied(tevraSchemaV3(), alone, StoreContainer::Access::readExisting);
        QCOMPARE(notesSaved(copied.mainContext()), QStringLiteral("saved before the kill"));
        QCOMPARE(copied.mainContext().fetchCount<StoredClient>(), qint64(1));
    }

    // Another program reading the file holds a wholesale save's way from the log into the file: the
    // save is then in the log alone, which no commit flushed. It is on the disk before it is told as
    // saved, and a disk that cannot flush it makes an error of it, as for the file itself.
    void aSaveHeldUpInTheLogIsFlushedBeforeItIsToldSaved_data()
    {
        QTest::addColumn<int>("systemError"); // the flush's errno; 0: it succeeds
        QTest::addColumn<QString>("userKey"); // what the user is told when it fails
        QTest::newRow("the log flushed") << 0 << QString();
        QTest::newRow("the flush fails") << EIO << "store.error.in_use.unwritable";
        QTest::newRow("the disk full") << ENOSPC << "store.error.in_use.full";
        QTest::newRow("the disk read-only") << EROFS << "store.error.in_use.read_only";
    }
    void aSaveHeldUpInTheLogIsFlushedBeforeItIsToldSaved()
    {
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        const bool flushFails = systemError != 0;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("held.store"));
        LogSyncWatch watch;
        StoreContainer container(tevraSchemaV3(), path);
        StoreContext &context = container.mainContext();
        context.insert(
            StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-04"), 0, QStringLiteral("first")));
        context.save();
        container.makeFileStandAlone();
        QVERIFY(whileAnotherProgramReads(path, [&] {
            context.insert(StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-05"), 60,
                                                     QStringLiteral("restored")));
            context.save();
            QVERIFY(watch.logHoldsUnflushedWrites(path));
            watch.failSyncs(flushFails, systemError);
            const auto restoreFlushes = qScopeGuard([&] { watch.failSyncs(false); });
            try {
                const auto heldUp = container.makeFileStandAloneUnlessHeldUp();
                QVERIFY2(!flushFails, "told as saved, though its log could not be flushed");
                QVERIFY(heldUp);
                QVERIFY2(!watch.logHoldsUnflushedWrites(path), "told as saved, its log not flushed");
            } catch (const StoreError &error) {
                QVERIFY2(flushFails, qPrintable(error.logDescription()));
                QVERIFY(!error.isDamage());
                QVERIFY2(error.logDescription().contains(QStringLiteral("-wal")), qPrintable(error.logDescription()));
                expectToldInTheUsersWords(error, userKey, systemError);
            }
        }));
        QVERIFY(!container.damage());
    }

    // A flush of the store file or its folder the disk refuses is told as the save it ends: what
    // the user can do about it, never the system's text, which goes to the log.
    void aFileFlushTheDiskRefusesIsToldInTheUsersWords_data()
    {
        QTest::addColumn<int>("systemError");
        QTest::addColumn<QString>("userKey");
        QTest::newRow("disk full") << ENOSPC << "store.error.in_use.full";
        QTest::newRow("quota used up") << EDQUOT << "store.error.in_use.full";
        QTest::newRow("read-only file system") << EROFS << "store.error.in_use.read_only";
        QTest::newRow("no write permission") << EACCES << "store.error.in_use.read_only";
        QTest::newRow("the disk failing") << EIO << "store.error.in_use.unwritable";
    }
    void aFileFlushTheDiskRefusesIsToldInTheUsersWords()
    {
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("flushed.store"));
        StoreContainer container(tevraSchemaV3(), path);
        container.mainContext().insert(StoredClient::init(QStringLiteral("Acme"), std::nullopt, QUuid::createUuid()));
        container.mainContext().save();
        try {
            const FailingFileSync refusing(folder.path(), systemError);
            container.makeFileStandAlone();
            QFAIL("told as standing alone, though the disk refused its flush");
        } catch (const StoreError &error) {
            QVERIFY(!error.isDamage());
            expectToldInTheUsersWords(error, userKey, systemError);
        }
        // Once the disk takes the flush again, the same file is made to stand alone.
        container.makeFileStandAlone();
        QVERIFY(!container.damage());
    }

    // A save whose write the disk refuses is told in the same words as a flush refused for that
    // cause: a quota used up or a file system turned read-only under the application say what the
    // user can do. Once the disk takes writes again, the retry saves the item once.
    void aSaveWhoseWriteTheDiskRefusesIsToldInTheUsersWords_data()
    {
        QTest::addColumn<int>("systemError");
        QTest::addColumn<QString>("userKey");
        QTest::newRow("disk full") << ENOSPC << "store.error.in_use.full";
        QTest::newRow("quota used up") << EDQUOT << "store.error.in_use.full";
        QTest::newRow("read-only file system") << EROFS << "store.error.in_use.read_only";
        QTest::newRow("the disk failing") << EIO << "store.error.in_use.unwritable";
    }
    void aSaveWhoseWriteTheDiskRefusesIsToldInTheUsersWords()
    {
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("written.store"));
        StoreContainer container(tevraSchemaV3(), path);
        container.mainContext().insert(StoredClient::init(QStringLiteral("Acme"), std::nullopt, QUuid::createUuid()));
        container.mainContext().save();
        container.mainContext().insert(StoredClient::init(QStringLiteral("Beta"), std::nullopt, QUuid::createUuid()));
        try {
            const FailingEngineWrites refusing(folder.path(), systemError);
            container.mainContext().save();
            QFAIL("told as saved, though the disk refused its write");
        } catch (const StoreError &error) {
            QVERIFY(!error.isDamage());
            QVERIFY2(error.key() == userKey,
                     qPrintable(QStringLiteral("%1 told \"%2\"").arg(QString::fromLocal8Bit(std::strerror(systemError)),
                                                                      error.localizedDescription())));
            QCOMPARE(error.isDiskFull(), userKey == u"store.error.in_use.full");
        }
        container.mainContext().save();
        QCOMPARE(container.mainContext().fetchCount<StoredClient>(), 2);
    }

private:
    static void expectToldInTheUsersWords(const StoreError &error, const QString &userKey, int systemError)
    {
        const QString told = error.localizedDescription();
        QCOMPARE(error.key(), userKey);
        QCOMPARE(told, localizedText(userKey));
        QCOMPARE(error.isDiskFull(), userKey == u"store.error.in_use.full");
        // The system's own text is for the log.
        const QString systemText = QString::fromLocal8Bit(std::strerror(systemError));
        QVERIFY2(!told.contains(systemText), qPrintable(told));
        QVERIFY2(error.logDescription().contains(systemText), qPrintable(error.logDescription()));
    }
};

TICKWELL_TEST(StoreCrashSafetyTest)
#include "StoreCrashSafetyTest.moc"
