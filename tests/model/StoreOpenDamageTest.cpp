#include "StoreFileDamage.h"
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "model/StoredBreak.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreDamageNote.h"
#include "platform/store/StoreError.h"
#include "platform/store/StorePageCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

namespace {

constexpr qint64 logHeaderSize = 32;
constexpr qint64 frameHeaderSize = 24;
constexpr int savesMade = 12;
// Saves made after the log was emptied into the store and started over.
constexpr int savesAfterStartOver = 2;
constexpr int entriesPerSave = 30;

enum class Harm {
    none,
    // The file ends inside the last save's commit frame.
    cutInsideLastSave,
    // The last save's frames are there, its commit frame is not.
    lastSaveUnfinished,
    // The next save's first frame header was written over a frame of the earlier round, its page not.
    nextPageNotWritten,
    randomBytesOverAnEarlierSave,
    zerosOverAnEarlierSave,
    randomBytesOverTheLastCommitFrameHeader,
    shorterThanItsHeader,
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("Cannot write %s", qPrintable(path));
}

// The log's frames of the round it was last started over with: where each begins, which end a
// save, and the pages they hold.
struct LogFrames {
    explicit LogFrames(const QByteArray &log, int pageSize) : frameSize(frameHeaderSize + pageSize)
    {
        for (qint64 at = logHeaderSize; at + frameSize <= log.size(); at += frameSize) {
            if (log.mid(at + 8, 8) != log.mid(16, 8))
                break;
            offsets << at;
            pages.insert(qFromBigEndian<quint32>(log.constData() + at));
            if (qFromBigEndian<quint32>(log.constData() + at + 4) != 0)
                commits << offsets.size() - 1;
        }
    }
    qint64 frameSize;
    QList<qint64> offsets;
    QList<qsizetype> commits;
    QSet<quint32> pages;
};

QString entryNotes(int save, int entry)
{
    return QStringLiteral("Save %1, entry %2. ").arg(save).arg(entry).repeated(20);
}

// The notes of the entries of the first `saves` saves, sorted.
QStringList notesOfSaves(int saves)
{
    QStringList notes;
    for (int save = 0; save < saves; ++save) {
        for (int i = 0; i < entriesPerSave; ++i)
            notes << entryNotes(save, i);
    }
    notes.sort();
    return notes;
}

// The store as a kill leaves it: its file and its write-ahead log as they were while it was open,
// holding `savesMade` saves of entries after it was made, all but the first `savesInTheFile` only
// in the log. With `startedOver`, the log was emptied into the file and started over before the
// last saves, so frames of its earlier round lie past them. Gives the log.
QByteArray leaveKilled(const QString &path, int savesInTheFile, bool startedOver)
{
    QByteArray main;
    QByteArray log;
    {
        StoreContainer container(tevraSchemaV3(), path);
        for (int save = 0; save < savesMade; ++save) {
            if (save == savesInTheFile)
                container.makeFileStandAlone();
            if (startedOver && save == savesMade - savesAfterStartOver) {
                QSqlQuery checkpoint(container.database());
                if (!checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")))
                    qFatal("The checkpoint failed");
            }
            for (int i = 0; i < entriesPerSave; ++i)
                container.mainContext().insert(StoredEntry::initDuration(
                    QUuid::createUuid(), QStringLiteral("2024-03-04"), 60, entryNotes(save, i)));
            container.mainContext().save();
        }
        main = StoreFileDamage::fileBytes(path);
        log = StoreFileDamage::fileBytes(path + QStringLiteral("-wal"));
    }
    writeFile(path, main);
    return log;
}

// Opens the store at `path`: a full read gives the entries of the first `saves` saves, or it is
// told as damaged and its file and log are left as they were found, for a restore to keep aside.
void opensWholeOrToldAsDamage(const QString &path, bool toldAsDamage, int saves)
{
    const QByteArray mainFound = StoreFileDamage::fileBytes(path);
    const QByteArray logFound = StoreFileDamage::fileBytes(path + QStringLiteral("-wal"));
    try {
        StoreContainer opened(tevraSchemaV3(), path);
        QStringList notes;
        for (const auto &entry : opened.mainContext().fetch<StoredEntry>())
            notes << entry->notes().value_or(QString());
        notes.sort();
        QVERIFY2(!toldAsDamage, qPrintable(QStringLiteral("the store opened, holding %1 entries").arg(notes.size())));
        QVERIFY(notes == notesOfSaves(saves));
    } catch (const StoreError &error) {
        QVERIFY2(toldAsDamage, qPrintable(error.logDescription()));
        QVERIFY2(error.isDamage(), qPrintable(error.logDescription()));
        QVERIFY(StoreFileDamage::fileBytes(path) == mainFound);
        QVERIFY(StoreFileDamage::fileBytes(path + QStringLiteral("-wal")) == logFound);
    }
}

} // namespace

Q_DECLARE_METATYPE(Harm)

// Store files and the write-ahead logs a kill left beside them, harmed as a failing disk or a copy
// harms files, where the engine would read past the harm without a word: such a store is told as
// damaged and left as it was found. What a kill alone leaves opens with every save the kill did not
// interrupt.
class StoreOpenDamageTest : public QObject
{
    Q_OBJECT

private slots:
    // The engine reads a log up to its first frame that fails its checks and passes over the rest,
    // with the saves in it.
    void aLogTheEngineWouldReadOnlyInPartIsDamage_data()
    {
        QTest::addColumn<Harm>("harm");
        QTest::addColumn<bool>("startedOver");
        QTest::addColumn<bool>("toldAsDamage");
        // Of the saves made, those not there after the open.
        QTest::addColumn<int>("savesLost");
        for (const bool startedOver : {false, true}) {
            const QByteArray log = startedOver ? "log started over, " : "log, ";
            QTest::newRow((log + "as the kill left it").constData()) << Harm::none << startedOver << false << 0;
            QTest::newRow((log + "cut inside the last save").constData())
                << Harm::cutInsideLastSave << startedOver << false << 1;
            QTest::newRow((log + "the last save unfinished").constData())
                << Harm::lastSaveUnfinished << startedOver << false << 1;
            QTest::newRow((log + "random bytes over an earlier save").constData())
                << Harm::randomBytesOverAnEarlierSave << startedOver << true << 0;
            QTest::newRow((log + "zeros over an earlier save").constData())
                << Harm::zerosOverAnEarlierSave << startedOver << true << 0;
            QTest::newRow((log + "random bytes over the last commit frame's header").constData())
                << Harm::randomBytesOverTheLastCommitFrameHeader << startedOver << true << 0;
        }
        QTest::newRow("log started over, the next save's page not written yet")
            << Harm::nextPageNotWritten << true << false << 0;
        QTest::newRow("log shorter than its header") << Harm::shorterThanItsHeader << false << true << 0;
    }
    void aLogTheEngineWouldReadOnlyInPartIsDamage()
    {
        QFETCH(Harm, harm);
        QFETCH(bool, startedOver);
        QFETCH(bool, toldAsDamage);
        QFETCH(int, savesLost);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("killed.store"));
        QByteArray log = leaveKilled(path, 0, startedOver);
        const LogFrames frames(log, StoreFileDamage::pageSize(path));
        QCOMPARE(frames.commits.size(), startedOver ? savesAfterStartOver : savesMade);
        // A log started over holds its earlier round's frames past the current one's.
        QCOMPARE(log.size() > frames.offsets.last() + 2 * frames.frameSize, startedOver);
        const qint64 lastCommit = frames.offsets[frames.commits.last()];
        // A frame inside the first save in the log, not its commit frame.
        const qint64 earlierSave = frames.offsets[frames.commits.first() / 2];
        switch (harm) {
        case Harm::none:
            break;
        case Harm::cutInsideLastSave:
            log.truncate(lastCommit + frames.frameSize / 2);
            break;
        case Harm::lastSaveUnfinished:
            log.truncate(lastCommit);
            break;
        case Harm::nextPageNotWritten: {
            QByteArray header = log.mid(lastCommit, frameHeaderSize);
            qToBigEndian<quint32>(0, header.data() + 4);
            log.replace(lastCommit + frames.frameSize, frameHeaderSize, header);
            break;
        }
        case Harm::randomBytesOverAnEarlierSave:
            log.replace(earlierSave + 1000, 300, StoreFileDamage::randomBytes(7, 300));
            break;
        case Harm::zerosOverAnEarlierSave:
            log.replace(earlierSave, frames.frameSize, QByteArray(frames.frameSize, '\0'));
            break;
        case Harm::randomBytesOverTheLastCommitFrameHeader:
            log.replace(lastCommit, frameHeaderSize, StoreFileDamage::randomBytes(11, frameHeaderSize));
            break;
        case Harm::shorterThanItsHeader:
            log.truncate(20);
            break;
        }
        writeFile(path + QStringLiteral("-wal"), log);
        opensWholeOrToldAsDamage(path, toldAsDamage, savesMade - savesLost);
    }

    // The engine reads the part of a page missing at the file's end as zeros: the page's last rows
    // read as empty ones and the rows of the pages after it are gone.
    void aFileCutInsideAPageIsDamage_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::addColumn<bool>("cutPageInTheLog");
        QTest::addColumn<bool>("lastPage");
        QTest::addColumn<bool>("toldAsDamage");
        QTest::newRow("closed, cut inside its last page") << false << false << true << true;
        QTest::newRow("closed, cut inside an earlier page") << false << false << false << true;
        QTest::newRow("killed, cut inside the last page its log does not hold") << true << false << true << true;
        // As a kill in the middle of writing the log into the file leaves it.
        QTest::newRow("killed, ending inside a page its log holds, as it holds every later one")
            << true << true << true << false;
    }
    void aFileCutInsideAPageIsDamage()
    {
        QFETCH(bool, killed);
        QFETCH(bool, cutPageInTheLog);
        QFETCH(bool, lastPage);
        QFETCH(bool, toldAsDamage);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cut.store"));
        QByteArray log;
        if (killed) {
            log = leaveKilled(path, savesMade - savesAfterStartOver, false);
        } else {
            StoreFileDamage::writeStore(path, [](StoreContext &context) {
                for (const QString &notes : notesOfSaves(savesMade))
                    context.insert(
                        StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-04"), 60, notes));
            });
        }
        const int pageSize = StoreFileDamage::pageSize(path);
        QByteArray main = StoreFileDamage::fileBytes(path);
        const qint64 pages = main.size() / pageSize;
        if (cutPageInTheLog) {
            // The first page past the file's end, which only the log holds, written in part.
            const LogFrames frames(log, pageSize);
            const auto frame = std::find_if(frames.offsets.begin(), frames.offsets.end(), [&](qint64 at) {
                return qFromBigEndian<quint32>(log.constData() + at) == quint32(pages + 1);
            });
            QVERIFY(frame != frames.offsets.end());
            main += log.mid(*frame + frameHeaderSize, pageSize / 2);
        } else {
            qint64 page = lastPage ? pages : pages / 2;
            if (killed) {
                const LogFrames frames(log, pageSize);
                while (frames.pages.contains(quint32(page)))
                    --page;
                QVERIFY(page > 1);
            }
            main.truncate((page - 1) * pageSize + pageSize / 2);
        }
        writeFile(path, main);
        if (killed)
            writeFile(path + QStringLiteral("-wal"), log);

        opensWholeOrToldAsDamage(path, toldAsDamage, savesMade);
    }

    // Damage in pages the first reads never reach (a table no view shows yet, an index no fetch of
    // theirs uses) is found by the check of every page that runs beside the open, and noted as a
    // read's would be.
    void damageNoReadReachesIsFoundByThePageCheck_data()
    {
        QTest::addColumn<QString>("tableOrIndex");
        QTest::addColumn<bool>("zeros");
        QTest::newRow("zeros over the breaks") << QStringLiteral("StoredBreak") << true;
        QTest::newRow("random bytes over the breaks") << QStringLiteral("StoredBreak") << false;
        QTest::newRow("zeros over an index of the breaks") << QStringLiteral("sqlite_autoindex_StoredBreak_1") << true;
        QTest::newRow("sound") << QString() << false;
    }
    void damageNoReadReachesIsFoundByThePageCheck()
    {
        QFETCH(QString, tableOrIndex);
        QFETCH(bool, zeros);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("checked.store"));
        writeStoreWithBreaks(path);
        if (!tableOrIndex.isEmpty())
            damagePage(path, tableOrIndex, zeros);
        const bool damaged = !tableOrIndex.isEmpty();

        StoreContainer store(tevraSchemaV3(), path);
        // What a first view reads is read as ever.
        QCOMPARE(store.mainContext().fetchCount<StoredEntry>(FetchDescriptor()), 40);
        QVERIFY(!store.damage());
        int told = 0;
        store.setOnDamage([&told] { ++told; });
        store.checkPagesInBackground();
        QTRY_COMPARE(StorePageCheck::pendingCount(), 0);
        QCOMPARE(told, damaged ? 1 : 0);
        QCOMPARE(store.damage().has_value(), damaged);
        // The next open refuses the file as well.
        QCOMPARE(StoreDamageNote::read(path).has_value(), damaged);
    }

    // A quit (or a switch away) right after the check found damage, before its answer was taken:
    // the damage found is kept for the next open, and the file and its log stay as they were.
    void damageTheCheckFoundOutlivesACloseBeforeItIsTold()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("closed.store"));
        writeStoreWithBreaks(path);
        damagePage(path, QStringLiteral("StoredBreak"), true);
        {
            StoreContainer store(tevraSchemaV3(), path);
            QCOMPARE(store.mainContext().fetchCount<StoredEntry>(FetchDescriptor()), 40);
            store.mainContext().insert(StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-05"), 60,
                                                                 QStringLiteral("Typed after the launch")));
            store.mainContext().save();
            QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
            store.checkPagesInBackground();
            // Long enough for the check of a file this small to end; its answer is not taken.
            QThread::msleep(800);
        }
        QVERIFY2(StoreDamageNote::read(path).has_value(), "the damage the check found was dropped at the close");
        QVERIFY2(QFileInfo(path + QStringLiteral("-wal")).size() > 0, "the log was written into the damaged file");
    }

    // A quit (or a switch away) while the check of every page of a sound store still runs: the
    // check stopped short is no damage, so the next open takes the store as it is.
    void aCheckStoppedShortLeavesASoundStoreSound()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("large.store"));
        // Large enough that the check is still running when the close comes.
        StoreFileDamage::writeStore(path, [](StoreContext &context) {
            for (int i = 0; i < 60000; ++i)
                context.insert(StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-04"), 60,
                                                         QStringLiteral("Entry %1. ").arg(i).repeated(20)));
        });
        for (const int closeAfterMs : {0, 5, 20, 60}) {
            {
                StoreContainer store(tevraSchemaV3(), path);
                store.checkPagesInBackground();
                QThread::msleep(closeAfterMs);
            }
            QVERIFY2(!StoreDamageNote::read(path), qPrintable(QStringLiteral("closed after %1 ms").arg(closeAfterMs)));
            StoreContainer reopened(tevraSchemaV3(), path);
            QCOMPARE(reopened.mainContext().fetchCount<StoredEntry>(FetchDescriptor()), 60000);
            QVERIFY(!reopened.damage());
        }
    }

    // A read that meets damage says so in the user's words, whatever it was reading for (a backup,
    // an export, a view); the engine's text is kept for the log.
    void aReadMeetingDamageSaysSoInTheUsersWords()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("damaged.store"));
        writeStoreWithBreaks(path);
        damagePage(path, QStringLiteral("StoredBreak"), true);
        StoreContainer store(tevraSchemaV3(), path);
        try {
            (void)store.mainContext().fetch<StoredBreak>(FetchDescriptor());
            QFAIL("the damaged breaks were read");
        } catch (const StoreError &error) {
            QVERIFY(error.isDamage());
            QCOMPARE(error.localizedDescription(), localizedText(QStringLiteral("store.error.in_use.damaged")));
            QVERIFY2(error.logDescription().startsWith(QStringLiteral("Fetch of StoredBreak failed: ")),
                     qPrintable(error.logDescription()));
        }
    }

private:
    static void writeStoreWithBreaks(const QString &path)
    {
        StoreFileDamage::writeStore(path, [](StoreContext &context) {
            const QDateTime start(QDate(2024, 3, 4), QTime(12, 0), Qt::UTC);
            for (int i = 0; i < 40; ++i) {
                context.insert(StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2024-03-04"), 60,
                                                         QStringLiteral("Entry %1").arg(i)));
                context.insert(StoredBreak::init(QUuid::createUuid(), QStringLiteral("2024-03-04"), start.addSecs(60 * i),
                                                 start.addSecs(60 * i + 30), std::nullopt, BreakKind::regular));
            }
        });
    }
    // Zeros or random bytes over the first page of the table's or index's b-tree.
    static void damagePage(const QString &path, const QString &tableOrIndex, bool zeros)
    {
        const int pageSize = StoreFileDamage::pageSize(path);
        const int page = StoreFileDamage::rootPage(path, tableOrIndex);
        StoreFileDamage::overwrite(path, qint64(page - 1) * pageSize, pageSize,
                                   zeros ? QByteArray(1, '\0') : StoreFileDamage::randomBytes(7, pageSize));
    }
};

TICKWELL_TEST(StoreOpenDamageTest)
#include "StoreOpenDamageTest.moc"
