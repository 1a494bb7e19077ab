/*
 * Tests how automatic backups are named, written, pruned, offered for recovery and kept inside one
 * data folder. The helpers turn short text layouts such as "b.gz:172800:empty" into files with a
 * chosen age and content, and list what is left afterwards, so a test mostly compares two lists of
 * names. File ages are counted back from one fixed instant, which the tests also hand to the code
 * as the current time. Calls on the writer return futures: work is queued in the order it is
 * handed over, and a test waits on the future before it looks at the disk.
 */
#include "BackupFixtures.h"
#include "StoreFileDamage.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "backup/AutomaticBackupFileName.h"
#include "backup/BackupDocumentReader.h"
#include "backup/BackupFileWriter.h"
#include "backup/BackupPruning.h"
#include "backup/Gzip.h"
#include "model/StoredEntry.h"
#include "model/TevraSchema.h"
#include "platform/FileAccessError.h"
#include "platform/store/StoreContext.h"
#include "time/DayKey.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A fixed instant keeps the age limits exact to the second, whatever the real clock says.
const QDateTime now(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC);
// In seconds, the unit of the ages in the layouts and of the limit given to pruning: 7 * day is
// 604800.
constexpr qint64 day = 86400;

// A backup document of one entry, or of no records at all, as a file of the name's kind.
QByteArray documentFile(const QString &path, bool withRecords)
{
    BackupIO::Backup document;
    // Without this step the document stays as default-constructed and encodes to a valid backup
    // that holds no records.
    if (withRecords)
        document.entries = {populatedBackup().entries.first()};
    const QByteArray json = BackupIO::encoder().encode(document);
    // Any name that does not end in ".json" gets gzip content, so content and suffix agree for the
    // files the tests make.
    return path.endsWith(QLatin1String(".json")) ? json : Gzip::compress(json);
}

// "name:age seconds", optionally followed by ":records" (a backup holding an entry), ":empty" (a
// backup holding no records), ":partial" (cut short) or ":partial records"; a name may hold one
// folder ("Safety/x.gz").
void createFile(const QString &folder, const QString &layout)
{
    const QStringList parts = layout.split(u':');
    const QString path = QDir(folder).filePath(parts.at(0));
    // Creates the folder of the file itself, so a layout like "Safety/x.gz" brings its subfolder
    // along and callers may pass a folder that does not exist yet.
    QDir().mkpath(QFileInfo(path).path());
    // value() gives an empty string when the third part is absent, so "a.gz:0" falls through both
    // checks below. The age is read with at(), so a layout must have it.
    const QString kind = parts.value(2);
    // The plain kind is a complete file without any entry. Tests that care about records have to
    // ask for ":records" or ":empty".
    QByteArray content = path.endsWith(QLatin1String(".json")) ? QByteArray("{\"format\" : \"tevra-backup\"}")
                                                               : Gzip::compress(QByteArray(2000, 'x'));
    // The ending is tested so that "partial records" matches as well: it first gets the full
    // document here and is then halved below.
    if (kind.endsWith(QLatin1String("records")) || kind == QLatin1String("empty"))
        content = documentFile(path, kind.endsWith(QLatin1String("records")));
    if (kind.startsWith(QLatin1String("partial")))
        content.truncate(content.size() / 2);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // The bytes must reach the file before its time is set; a buffered write that came later, on
    // closing, would move the modification time to the present.
    QVERIFY(file.flush());
    // The age is subtracted, so a negative one lies in the future: "future.gz:-86400" is dated one
    // day after `now`.
    QVERIFY(file.setFileTime(now.addSecs(-parts.at(1).toLongLong()), QFileDevice::FileModificationTime));
    file.close();
}

// Lists files recursively with paths relative to the folder. A subfolder shows up through the
// files in it, so an empty one leaves no trace, and a missing folder gives an empty list.
QStringList remainingFiles(const QString &folder)
{
    QStringList names;
    QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (info.isDir()) {
            for (const QString &inner : remainingFiles(info.absoluteFilePath()))
                names << info.fileName() + u'/' + inner;
        } else {
            names << info.fileName();
        }
    }
    // Sorting goes by character code: the dot comes before capitals and capitals before small
    // letters. Expected lists must be written in that order, as in ".hidden.gz", "Safety/pre.gz",
    // "UPPER.GZ", "a.gz".
    names.sort();
    return names;
}

// Builds a real QStringList, because a test data column accepts exactly the type it was declared
// with.
QStringList days(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *item : list)
        out << QString::fromLatin1(item);
    return out;
}

BackupIO::Backup readBackupFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty backup, so a comparison with a filled one
    // fails in the calling test.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return BackupDocumentReader::read(file.readAll());
}

} // namespace

// QTest runs the private slots as tests and calls a slot named with "_data" first, to fill the
// rows that QFETCH reads in the slot of the same name. Tests that touch the disk work in a
// temporary folder of their own, so they do not depend on each other's files.
class BackupFileWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void fileNameUsesLocalDayAndTime()
    {
        // The expected names are Berlin wall clock times, so the zone has to be fixed for them to
        // hold on any machine.
        TimeZoneGuard zone("Europe/Berlin");
        // 01:30 UTC on the spring-forward night is 03:30 summer time.
        const QDateTime date(QDate(2025, 3, 30), QTime(1, 30, 5), Qt::UTC);
        const QString name = automaticBackupFileName(QStringLiteral("Tickwell"), date, 8);
        QCOMPARE(name, QStringLiteral("Tickwell Backup 2025-03-30 033005 v8.json.gz"));
        QCOMPARE(QFileInfo(name).suffix(), QStringLiteral("gz"));
        // 22:59:59 UTC is 23:59:59 in Berlin in winter, the last second of the local day, so the
        // date must not move on.
        QCOMPARE(automaticBackupFileName(QStringLiteral("Tickwell (pre-restore)"),
                                         QDateTime(QDate(2025, 1, 1), QTime(22, 59, 59), Qt::UTC), 8),
                 QStringLiteral("Tickwell (pre-restore) Backup 2025-01-01 235959 v8.json.gz"));
        // 02:10:05 summer time, 02:10:05 winter time an hour later, 03:10:05 winter time.
        const QDateTime firstPass(QDate(2025, 10, 26), QTime(0, 10, 5), Qt::UTC);
        // Both passes through the repeated hour read 021005 on the clock. The second one carries
        // its UTC offset, so the two names differ, and once the hour is over the plain form
        // returns.
        QCOMPARE(automaticBackupFileName(QStringLiteral("Tickwell"), firstPass, 8),
                 QStringLiteral("Tickwell Backup 2025-10-26 021005 v8.json.gz"));
        QCOMPARE(automaticBackupFileName(QStringLiteral("Tickwell"), firstPass.addSecs(3600), 8),
                 QStringLiteral("Tickwell Backup 2025-10-26 021005+0100 v8.json.gz"));
        QCOMPARE(automaticBackupFileName(QStringLiteral("Tickwell"), firstPass.addSecs(7200), 8),
                 QStringLiteral("Tickwell Backup 2025-10-26 031005 v8.json.gz"));
    }

    void pruning_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<qint64>("maxAge"); // -1: unlimited
        QTest::addColumn<QStringList>("remaining");

        // d0 to d9 are 0 to 9 days old. d7 is exactly 604800 seconds old and stays, d8 with 691200
        // is past the limit and goes.
        QStringList tenDaily;
        for (int i = 0; i < 10; ++i)
            tenDaily << QStringLiteral("d%1.gz:%2").arg(i).arg(i * day);
        QTest::newRow("ten daily backups, a week")
            << tenDaily << 7 * day << days({"d0.gz", "d1.gz", "d2.gz", "d3.gz", "d4.gz", "d5.gz", "d6.gz", "d7.gz"});
        // The extra i seconds give each file its own age, so y0 is clearly the newest and the
        // choice of three does not hang on a tie.
        QStringList yearOld;
        for (int i = 0; i < 5; ++i)
            yearOld << QStringLiteral("y%1.gz:%2").arg(i).arg(365 * day + i);
        QTest::newRow("five a year old: three newest stay") << yearOld << 7 * day << days({"y0.gz", "y1.gz", "y2.gz"});
        QTest::newRow("unlimited removes nothing")
            << yearOld << qint64(-1) << days({"y0.gz", "y1.gz", "y2.gz", "y3.gz", "y4.gz"});
        // a, b and c fill the three newest places, which leaves the other two to be judged by age
        // alone: 604800 equals the limit and stays, 604801 goes.
        QTest::newRow("exactly the maximum age survives")
            << days({"a.gz:0", "b.gz:1", "c.gz:2", "edge.gz:604800", "older.gz:604801"}) << 7 * day
            << days({"a.gz", "b.gz", "c.gz", "edge.gz"});
        // A time ahead of `now` makes the age negative, which is under the limit, so the file
        // stays even though it is cut short. old.gz is 30 days old and goes.
        QTest::newRow("future dates are kept")
            << days({"future.gz:-86400:partial", "a.gz:86400", "b.gz:172800", "c.gz:259200", "old.gz:2592000"})
            << 7 * day << days({"a.gz", "b.gz", "c.gz", "future.gz"});
        // The suffix is matched by case: UPPER.GZ stays while old.json, just as old, is removed.
        // The year-old strangers take no newest place either, since a, b and c all stay.
        QTest::newRow("foreign and hidden files and subfolders are ignored")
            << days({"notes.txt:31536000", "UPPER.GZ:31536000", ".hidden.gz:31536000", "Safety/pre.gz:31536000",
                     "a.gz:0", "b.json:1", "c.gz:2", "old.json:31536000"})
            << 7 * day << days({".hidden.gz", "Safety/pre.gz", "UPPER.GZ", "a.gz", "b.json", "c.gz", "notes.txt"});
        // c is 9 days old and d is 10, both past the week. c stays as the third complete file; had
        // partial.gz counted, the places would have gone to partial, a and b, and c would be lost.
        QTest::newRow("a partial file does not take a newest place")
            << days({"partial.gz:0:partial", "a.gz:86400", "b.gz:172800", "c.gz:777600", "d.gz:864000"}) << 7 * day
            << days({"a.gz", "b.gz", "c.gz", "partial.gz"});
        QTest::newRow("old partial files go")
            << days({"partial.gz:2592000:partial", "broken.json:2592000:partial", "a.gz:0", "b.gz:1", "c.gz:2"})
            << 7 * day << days({"a.gz", "b.gz", "c.gz"});
        QTest::newRow("three or fewer stay whatever their age")
            << days({"a.gz:31536000", "b.gz:31536001", "c.json:31536002"}) << 7 * day
            << days({"a.gz", "b.gz", "c.json"});
        // Ten complete daily backups without records, as made day after day when a profile has
        // lost its data.
        QStringList emptied;
        for (int i = 0; i < 10; ++i)
            emptied << QStringLiteral("d%1.gz:%2:empty").arg(i).arg(i * day);
        // good.gz is past the limit and outside the three newest, yet stays as the newest backup
        // with records. older.gz, at 11 days, has records too but goes, because one such backup is
        // enough.
        QTest::newRow("a profile emptied unnoticed keeps its last backup holding records")
            << (emptied + days({"good.gz:864001:records", "older.gz:950400:records"})) << 7 * day
            << days({"d0.gz", "d1.gz", "d2.gz", "d3.gz", "d4.gz", "d5.gz", "d6.gz", "d7.gz", "good.gz"});
        QTest::newRow("a plain JSON backup holding records counts too")
            << (emptied + days({"good.json:864001:records"})) << 7 * day
            << days({"d0.gz", "d1.gz", "d2.gz", "d3.gz", "d4.gz", "d5.gz", "d6.gz", "d7.gz", "good.json"});
        // a.gz already holds records, so the 10-day-old good.gz gets no exception. d.gz is outside
        // the three newest but only 3 seconds old.
        QTest::newRow("a newer backup holding records lets the older ones go")
            << days({"a.gz:0:records", "b.gz:1:empty", "c.gz:2:empty", "d.gz:3:empty", "good.gz:864000:records"})
            << 7 * day << days({"a.gz", "b.gz", "c.gz", "d.gz"});
        // cut.gz is newer than good.gz and was made from a document with an entry, but half a file
        // cannot be restored. It goes, and the exception passes on to good.gz at 11 days.
        QTest::newRow("one cut short does not count as holding records")
            << days({"a.gz:0:empty", "b.gz:1:empty", "c.gz:2:empty", "cut.gz:864000:partial records",
                     "good.gz:950400:records"})
            << 7 * day << days({"a.gz", "b.gz", "c.gz", "good.gz"});
        // With no backup holding records there is nothing to make an exception for, so d.gz goes
        // at 10 days.
        QTest::newRow("none holding records: only the age counts")
            << days({"a.gz:0:empty", "b.gz:1:empty", "c.gz:2:empty", "d.gz:864000:empty"}) << 7 * day
            << days({"a.gz", "b.gz", "c.gz"});
    }
    void pruning()
    {
        QFETCH(QStringList, files);
        QFETCH(qint64, maxAge);
        QFETCH(QStringList, remaining);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString &layout : files)
            createFile(dir.path(), layout);
        // A test column cannot be left out, so -1 stands for no limit and becomes an empty
        // optional here.
        pruneBackups(dir.path(), now, maxAge < 0 ? std::nullopt : std::optional<qint64>(maxAge));
        QCOMPARE(remainingFiles(dir.path()), remaining);
    }

    // The backup a profile whose data could not be opened is offered: the newest holding records,
    // whatever newer ones made while it was empty; none when none does, as it would restore nothing.
    void theRecoveryOffersTheNewestBackupHoldingRecords_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("offered"); // empty: none
        QTest::newRow("the newest holds records") << days({"a.gz:0:records", "b.gz:86400:records"}) << "a.gz";
        // c.gz and d.gz both hold records; c.gz is a day newer and wins, although two empty
        // backups are newer still.
        QTest::newRow("newer ones made while the profile was empty")
            << days({"a.gz:0:empty", "b.gz:86400:empty", "c.gz:172800:records", "d.gz:259200:records"}) << "c.gz";
        QTest::newRow("none holds records, as a new profile's first backup")
            << days({"a.gz:0:empty", "b.gz:86400:empty"}) << "";
        // The safety copy is the newest file with records, but it lies in a subfolder, and the
        // search looks at the files directly in the folder.
        QTest::newRow("a safety copy is never offered")
            << days({"Safety/s.gz:0:records", "a.gz:86400:records"}) << "a.gz";
        QTest::newRow("no backup") << QStringList() << "";
    }
    void theRecoveryOffersTheNewestBackupHoldingRecords()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, offered);
        QTemporaryDir dir;
        for (const QString &layout : files)
            createFile(dir.path(), layout);
        // The result is an optional path. None is compared as an empty name, which matches the
        // empty string in the rows.
        const auto file = newestBackupHoldingRecords(dir.path());
        QCOMPARE(file ? QFileInfo(*file).fileName() : QString(), offered);
    }

    // A large backup cut short (a failing disk, a copy interrupted) reads as nothing: the recovery
    // offers the newest complete one holding records instead of one whose restore must fail.
    void theRecoveryNeverOffersALargeBackupCutShort_data()
    {
        QTest::addColumn<QString>("newestName");
        QTest::addColumn<bool>("compressed");
        QTest::newRow("gzip cut short") << "b.gz" << true;
        QTest::newRow("plain JSON cut short") << "b.json" << false;
    }
    void theRecoveryNeverOffersALargeBackupCutShort()
    {
        QFETCH(QString, newestName);
        QFETCH(bool, compressed);
        QTemporaryDir dir;
        // The complete backup to fall back on, dated a day before `now`. The cut file below keeps
        // the time of its writing, which makes it the newer one.
        createFile(dir.path(), QStringLiteral("a.gz:86400:records"));
        BackupIO::Backup large;
        // A fixed seed gives the same notes on each run.
        QRandomGenerator random(7);
        for (int i = 0; i < 6000; ++i) {
            BackupIO::Entry entry = populatedBackup().entries.first();
            entry.id = QUuid::createUuid();
            // Random text barely compresses. With 6000 equal notes gzip would shrink the content
            // far more, and the halved file could miss the size required below.
            entry.notes = QString::number(random.generate64(), 36);
            large.entries.append(entry);
        }
        const QByteArray json = BackupIO::encoder().encode(large);
        QByteArray content = compressed ? Gzip::compress(json) : json;
        content.truncate(content.size() / 2);
        // Guards the test's own premise: if the fixture shrinks, it fails here instead of passing
        // without having tried a large file.
        QVERIFY2(content.size() > 64 * 1024, "the cut file must be larger than any backup without records");
        QFile file(dir.filePath(newestName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // Checks the cause before the effect: the file has to be recognised as incomplete for the
        // search to pass over it.
        QVERIFY(!isCompleteBackupFile(file.fileName()));

        const auto offered = newestBackupHoldingRecords(dir.path());
        QCOMPARE(offered ? QFileInfo(*offered).fileName() : QString(), QStringLiteral("a.gz"));
    }

    // A file holds records when its document, read whole, does, whatever its size.
    void aBackupHoldsRecordsByItsDocument_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("holds");
        BackupIO::Backup dayOffOnly;
        // A document with no entries at all: a single day off must be enough to count as a record.
        dayOffOnly.daysOff = QList<BackupIO::DayOff>{populatedBackup().daysOff->first()};
        BackupIO::Backup clientsOnly;
        clientsOnly.includesProjectsAndClients = true;
        clientsOnly.clients = populatedBackup().clients;
        // The lists are set but have nothing in them. A check for their mere presence would take
        // this document for one with records.
        BackupIO::Backup emptyLists;
        emptyLists.includesProjectsAndClients = true;
        emptyLists.clients = QList<BackupIO::Client>();
        emptyLists.projects = QList<BackupIO::Project>();
        emptyLists.breaks = QList<BackupIO::Break>();
        // 400 copies of one entry make a large plain JSON document, the counterpart to the small
        // ones above.
        BackupIO::Backup many;
        for (int i = 0; i < 400; ++i)
            many.entries.append(populatedBackup().entries.first());
        const auto gz = [](const BackupIO::Backup &document) {
            return Gzip::compress(BackupIO::encoder().encode(document));
        };
        QTest::newRow("a day off only") << gz(dayOffOnly) << "a.gz" << true;
        QTest::newRow("clients only") << gz(clientsOnly) << "a.gz" << true;
        QTest::newRow("empty lists") << gz(emptyLists) << "a.gz" << false;
        QTest::newRow("plain JSON of nothing") << BackupIO::encoder().encode(BackupIO::Backup{}) << "a.json" << false;
        QTest::newRow("many entries") << BackupIO::encoder().encode(many) << "a.json" << true;
        // The gzip layer unpacks without trouble, but what comes out is no backup document. The
        // answer has to be false rather than an exception.
        QTest::newRow("not a backup") << Gzip::compress(QByteArray(2000, 'x')) << "a.gz" << false;
    }
    void aBackupHoldsRecordsByItsDocument()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(bool, holds);
        QTemporaryDir dir;
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QCOMPARE(backupFileHoldsRecords(file.fileName()), holds);
    }

    void pruningAMissingFolderDoesNothing()
    {
        QTemporaryDir dir;
        // Two levels are missing, so pruning must neither fail on the folder nor create any part
        // of the path.
        const QString missing = dir.filePath(QStringLiteral("never/created"));
        pruneBackups(missing, now, 7 * day);
        QVERIFY(!QFileInfo::exists(missing));
        QVERIFY(remainingFiles(dir.path()).isEmpty());
    }

    void writesAutomaticBackupsThatReadBack()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("Backups/AAAAAAAA-0000-4000-8000-000000000001"));
        const QString second = dir.filePath(QStringLiteral("Backups/AAAAAAAA-0000-4000-8000-000000000002"));
        BackupIO::Backup other = populatedBackup();
        // The second document differs from the first by one entry, so documents written into each
        // other's folder would be noticed.
        other.entries.removeFirst();
        BackupFileWriter writer(dir.path());
        const auto outcome = writer
                                 .writeAutomaticBackups({{first, populatedBackup()}, {second, other}},
                                                        QStringLiteral("Tickwell"), now, 7 * day)
                                 .result();
        // Neither folder existed before the call, so both counts also show that the writer creates
        // the whole path.
        QCOMPARE(outcome.written, 2);
        QCOMPARE(outcome.attempted, 2);
        const QString fileName = automaticBackupFileName(QStringLiteral("Tickwell"), now, 8);
        QCOMPARE(readBackupFile(QDir(first).filePath(fileName)), populatedBackup());
        QCOMPARE(readBackupFile(QDir(second).filePath(fileName)), other);
        // The backup is the sole file left, so a write must not leave any temporary file beside
        // it.
        QCOMPARE(remainingFiles(first), QStringList{fileName});
    }

    // Another profile's store read for its backup stays as it was found, and so does a log a kill
    // left beside it, also beside a file found damaged: the log is read, never written into the file.
    void readingAStoreForItsBackupLeavesItsFilesAsTheyWere_data()
    {
        QTest::addColumn<bool>("logBeside");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("no log") << false << false << false;
        QTest::newRow("a log a kill left") << true << false << false;
        // `damaged` also switches off the check of the content at the end of the test, which is
        // why the emptied case sets it too.
        QTest::newRow("a log beside a damaged file") << true << true << false;
        // A sync tool or a cut copy emptied the file: its changes are in the log alone.
        QTest::newRow("a log beside an emptied file") << true << true << true;
    }
    void readingAStoreForItsBackupLeavesItsFilesAsTheyWere()
    {
        QFETCH(bool, logBeside);
        QFETCH(bool, damaged);
        QFETCH(bool, emptied);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Stores"))));
        const QString path = dir.filePath(QStringLiteral("Stores/profile.store"));
        // The store is written first and holds notes "Entry 0" to "Entry 199". The changed notes
        // reach the test through the log alone.
        StoreFileDamage::writeStore(path, [](StoreContext &context) {
            for (int i = 0; i < 200; ++i) {
                const QDateTime start = now.addDays(-i);
                context.insert(StoredEntry::init(QUuid::createUuid(), dayKey(start), start, start.addSecs(600),
                                                 QStringLiteral("Entry %1").arg(i), false));
            }
        });
        if (logBeside) {
            const QByteArray log =
                StoreFileDamage::committedLog(path, QStringLiteral("UPDATE StoredEntry SET notes = 'Changed'"));
            // SQLite looks for its write-ahead log under the name of the database with "-wal"
            // added, so bytes placed there are what a killed process would leave.
            QFile file(path + QStringLiteral("-wal"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(log), log.size());
        }
        if (emptied) {
            QVERIFY(QFile::resize(path, 0));
        } else if (damaged) {
            // The damage covers the last page of the file, starting one page length before its
            // end.
            const qint64 page = StoreFileDamage::pageSize(path);
            StoreFileDamage::overwrite(path, QFileInfo(path).size() - page, page, QByteArray(1, '\0'));
        }
        // Taken after the damage and right before the read, so any difference later on comes from
        // the read itself.
        const QByteArray store = StoreFileDamage::fileBytes(path);
        const QByteArray log = StoreFileDamage::fileBytes(path + QStringLiteral("-wal"));

        BackupFileWriter writer(dir.path());
        std::optional<BackupIO::Backup> document;
        try {
            // result() waits and throws again whatever the job threw. `document` then stays empty,
            // which the check for the undamaged cases below turns into a failure.
            document = writer.readStoreDocument(tevraSchemaV3(), path, true).result();
        } catch (...) {
            // A damaged file may fail the read; what matters here is what it leaves behind.
        }
        QCOMPARE(StoreFileDamage::fileBytes(path), store);
        // Existence is compared apart from the bytes, so that a log created or removed by the read
        // is caught even if it is empty.
        QCOMPARE(QFileInfo::exists(path + QStringLiteral("-wal")), logBeside);
        QCOMPARE(StoreFileDamage::fileBytes(path + QStringLiteral("-wal")), log);
        if (!damaged) {
            QVERIFY(document);
            QCOMPARE(document->entries.size(), 200);
            // With a log, the document must show the notes from the log although the file still
            // has the old ones. Ignoring the log would leave it untouched too, so the checks above
            // do not cover this.
            const QString expected = logBeside ? QStringLiteral("Changed") : QStringLiteral("Entry 0");
            QVERIFY(std::any_of(document->entries.cbegin(), document->entries.cend(),
                                [&](const BackupIO::Entry &entry) { return entry.notes == expected; }));
        }
    }

    // The writer remembers which files it found complete; one cut short since then is read again.
    void aBackupDamagedAfterARunLosesItsNewestPlace()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Backups/profile"));
        // The files are 2, 3 and 4 days old and the limit is one day, so they can survive by a
        // newest place alone.
        for (const char *layout : {"a.gz:172800", "b.gz:259200", "c.gz:345600"})
            createFile(folder, QString::fromLatin1(layout));
        BackupFileWriter writer(dir.path());
        QCOMPARE(writer.writeAutomaticBackups({{folder, populatedBackup()}}, QStringLiteral("Tickwell"), now, day)
                     .result()
                     .written,
                 1);
        const QString first = automaticBackupFileName(QStringLiteral("Tickwell"), now, 8);
        // The new backup, a.gz and b.gz take the three places and c.gz goes.
        QCOMPARE(remainingFiles(folder), QStringList({first, QStringLiteral("a.gz"), QStringLiteral("b.gz")}));

        QFile damaged(QDir(folder).filePath(first));
        // Opening for reading and writing keeps the content; write-only would empty the file
        // before it could be halved.
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        QVERIFY(damaged.resize(damaged.size() / 2));
        QVERIFY(damaged.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-10), QFileDevice::FileModificationTime));
        damaged.close();
        // A minute later the backup gets another name, so it does not replace the damaged one.
        const QDateTime later = now.addSecs(60);
        // This must be the same writer, as a new one would remember nothing. If it still took the
        // damaged file for complete, that file, the new one and a.gz would fill the places and
        // b.gz would be removed.
        QCOMPARE(writer.writeAutomaticBackups({{folder, populatedBackup()}}, QStringLiteral("Tickwell"), later, day)
                     .result()
                     .written,
                 1);
        // The damaged file is dated after `later` and stays; b.gz keeps the third place.
        QCOMPARE(remainingFiles(folder),
                 QStringList({first, automaticBackupFileName(QStringLiteral("Tickwell"), later, 8),
                              QStringLiteral("a.gz"), QStringLiteral("b.gz")}));
    }

    void aFailingJobDoesNotStopTheRun()
    {
        QTemporaryDir dir;
        // A file where the folder should be: the folder cannot be created.
        const QString blocked = dir.filePath(QStringLiteral("blocked"));
        QFile blocker(blocked);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString good = dir.filePath(QStringLiteral("good"));
        BackupFileWriter writer(dir.path());
        // The blocked folder comes first, so the good one is reached only if the run carries on
        // after a failure.
        const auto outcome = writer
                                 .writeAutomaticBackups({{blocked, populatedBackup()}, {good, populatedBackup()}},
                                                        QStringLiteral("Tickwell"), now, 7 * day)
                                 .result();
        // A failed job counts as attempted but not as written, and the future still delivers a
        // result instead of throwing.
        QCOMPARE(outcome.attempted, 2);
        QCOMPARE(outcome.written, 1);
        QCOMPARE(remainingFiles(good).size(), 1);
    }

    void theRunPrunesItsFolder()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("profile"));
        // All five are over 30 days old, a few seconds apart. With the new backup in first place,
        // old1 and old2 take the other two, and old3 to old5 go.
        for (int i = 1; i <= 5; ++i)
            createFile(folder, QStringLiteral("old%1.gz:%2").arg(i).arg(30 * day + i));
        BackupFileWriter writer(dir.path());
        writer.writeAutomaticBackups({{folder, populatedBackup()}}, QStringLiteral("Tickwell"), now, 7 * day)
            .waitForFinished();
        // No time zone is fixed here, so the expected name is built from the local time of the
        // machine.
        QCOMPARE(remainingFiles(folder), QStringList({QStringLiteral("Tickwell Backup %1 %2 v8.json.gz")
                                                          .arg(now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")),
                                                               now.toLocalTime().toString(QStringLiteral("HHmmss"))),
                                                      QStringLiteral("old1.gz"), QStringLiteral("old2.gz")}));
    }

    void sameSecondReplacesTheEarlierFile()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("profile"));
        BackupFileWriter writer(dir.path());
        BackupIO::Backup later = populatedBackup();
        later.appVersion = QStringLiteral("later");
        // There is no need to wait here: jobs run in the order they were handed over, so waiting
        // for the second call covers the first.
        writer.writeAutomaticBackups({{folder, populatedBackup()}}, QStringLiteral("Tickwell"), now, std::nullopt);
        // The same `now` leads to the same file name. There is no age limit, so a single remaining
        // file means it was replaced, not pruned.
        writer.writeAutomaticBackups({{folder, later}}, QStringLiteral("Tickwell"), now, std::nullopt)
            .waitForFinished();
        const QStringList files = remainingFiles(folder);
        QCOMPARE(files.size(), 1);
        QCOMPARE(readBackupFile(QDir(folder).filePath(files.first())).appVersion, QStringLiteral("later"));
    }

    // The hour the clocks go back is lived twice: an hourly backup of a profile emptied in between
    // bears the name of the one an hour earlier, and must not take the place of its data.
    void anHourLivedTwiceKeepsTheEarlierBackupHoldingRecords()
    {
        TimeZoneGuard zone("Europe/Berlin");
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("profile"));
        BackupFileWriter writer(dir.path());
        // 02:10:05 summer time, then 02:10:05 winter time an hour later.
        const QDateTime first(QDate(2025, 10, 26), QTime(0, 10, 5), Qt::UTC);
        // The two runs are named 021005 and 021005+0100, so the second backup cannot overwrite the
        // first.
        const QDateTime second = first.addSecs(3600);
        writer.writeAutomaticBackups({{folder, populatedBackup()}}, QStringLiteral("Tickwell"), first, 7 * day)
            .waitForFinished();
        // A default document holds no records. Being the later one, it must be passed over by the
        // search below.
        writer.writeAutomaticBackups({{folder, BackupIO::Backup()}}, QStringLiteral("Tickwell"), second, 7 * day)
            .waitForFinished();
        const auto holding = newestBackupHoldingRecords(folder);
        // Printed before the check, because a failing QVERIFY leaves the test and the temporary
        // folder is then gone.
        if (!holding)
            qWarning().noquote() << "Left after the hour lived twice:" << remainingFiles(folder);
        QVERIFY(holding);
        QCOMPARE(readBackupFile(*holding).entries.size(), populatedBackup().entries.size());
    }

    // A subfolder of their own keeps these copies out of pruning and out of what recovery offers,
    // as both look at the files directly in the profile's folder.
    void safetyCopiesGoIntoTheSafetyFolder()
    {
        QTemporaryDir dir;
        BackupFileWriter writer(dir.path());
        const auto location = writer
                                  .writeSafetyBackup(dir.filePath(QStringLiteral("profile")), populatedBackup(),
                                                     QStringLiteral("Tickwell"), now)
                                  .result();
        QVERIFY(location);
        QCOMPARE(QFileInfo(*location).dir().dirName(), QStringLiteral("Safety"));
        QVERIFY(QFileInfo(*location).fileName().startsWith(QStringLiteral("Tickwell (pre-restore) Backup ")));
        QCOMPARE(readBackupFile(*location), populatedBackup());
    }

    void retiredFoldersGetNoMoreWrites()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("profile"));
        createFile(folder, QStringLiteral("kept.gz:0"));
        BackupFileWriter writer(dir.path());
        // Handed over in this order, the removal runs first and the write after it is refused.
        QFuture<void> removal = writer.removeBackups(folder, false);
        // The trailing slash spells the same folder differently; it must still be recognised as
        // retired.
        const auto outcome = writer.writeAutomaticBackups({{folder + QStringLiteral("/"), populatedBackup()}},
                                                          QStringLiteral("Tickwell"), now, 7 * day);
        const auto safety = writer.writeSafetyBackup(folder, populatedBackup(), QStringLiteral("Tickwell"), now);
        removal.waitForFinished();
        // A refused job is not even counted as attempted, unlike one that fails while writing.
        QCOMPARE(outcome.result().attempted, 0);
        QCOMPARE(outcome.result().written, 0);
        // The safety copy is refused with an empty result, not with an exception.
        QVERIFY(!safety.result());
        QCOMPARE(remainingFiles(folder), QStringList{QStringLiteral("kept.gz")});
    }

    void reinstatedFoldersAreWrittenAgain()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("profile"));
        BackupFileWriter writer(dir.path());
        writer.removeBackups(folder, false);
        // Neither call is waited for, as the queue keeps their order. The slash again checks that
        // both spellings mean one folder.
        writer.reinstateBackups(folder + QStringLiteral("/"));
        const auto outcome =
            writer.writeAutomaticBackups({{folder, populatedBackup()}}, QStringLiteral("Tickwell"), now, 7 * day)
                .result();
        QCOMPARE(outcome.written, 1);
        QCOMPARE(remainingFiles(folder).size(), 1);
    }

    void removingBackupsDeletesTheFolder()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("profile"));
        createFile(folder, QStringLiteral("a.gz:0"));
        // The safety copies lie below the profile's folder and must go with it.
        createFile(folder, QStringLiteral("Safety/b.gz:0"));
        BackupFileWriter writer(dir.path());
        writer.removeBackups(folder, true).waitForFinished();
        QVERIFY(!QFileInfo::exists(folder));
        // A folder that was never created is no error.
        writer.removeBackups(dir.filePath(QStringLiteral("never")), true).waitForFinished();
        // Deleting retires the folder as well, so a run that comes too late does not bring it
        // back.
        const auto outcome =
            writer.writeAutomaticBackups({{folder, populatedBackup()}}, QStringLiteral("Tickwell"), now, 7 * day)
                .result();
        QCOMPARE(outcome.attempted, 0);
        QVERIFY(!QFileInfo::exists(folder));
    }

    void onlyFoldersInsideTheDataFolderAreTouched_data()
    {
        QTest::addColumn<QString>("folder"); // "<data>" and "<outside>" stand for the two temporary folders
        QTest::newRow("empty") << "";
        QTest::newRow("relative") << "Backups/AAAAAAAA-0000-4000-8000-000000000001";
        QTest::newRow("working folder") << ".";
        QTest::newRow("the data folder itself") << "<data>";
        // Resolves to the data folder itself, so comparing the text of the paths is not enough to
        // recognise it.
        QTest::newRow("the data folder, written differently") << "<data>/Backups/..";
        QTest::newRow("beside the data folder") << "<outside>";
        // Two steps up from Backups lead out of the data folder to its neighbour, although the
        // text starts with the data folder's path.
        QTest::newRow("climbing out") << "<data>/Backups/../../outside";
        // A plain prefix comparison would let this one through, since "data-copy" starts with
        // "data"; the boundary has to fall between folder names.
        QTest::newRow("a name that only starts like the data folder") << "<data>-copy/Backups";
    }
    void onlyFoldersInsideTheDataFolderAreTouched()
    {
        QFETCH(QString, folder);
        QTemporaryDir root;
        const QString data = root.filePath(QStringLiteral("data"));
        const QString outside = root.filePath(QStringLiteral("outside"));
        const QString work = root.filePath(QStringLiteral("work"));
        // Four places with five year-old files each make 20. Pruning any of them with a limit of
        // one day would keep three and remove two, so a wrong access shows in the count.
        for (const QString &place : {data, outside, work, data + QStringLiteral("-copy/Backups")}) {
            for (int i = 1; i <= 5; ++i)
                createFile(place, QStringLiteral("old%1.gz:%2").arg(i).arg(365 * day));
        }
        const QString before = QDir::currentPath();
        // An empty or relative folder would resolve against the working folder, so that one is
        // given old files to lose.
        QVERIFY(QDir::setCurrent(work));
        // Runs on early returns from failed checks too. Declared after `root`, it is undone first,
        // so the process has left the temporary folder before that is deleted.
        const auto restore = qScopeGuard([&before] { QDir::setCurrent(before); });
        // The rows are filled before the temporary folders exist, so the real paths are put in
        // here.
        folder.replace(QStringLiteral("<data>"), data).replace(QStringLiteral("<outside>"), outside);

        BackupFileWriter writer(data);
        // The exception thrown in the job reaches the caller when it waits on the future.
        QVERIFY_THROWS_EXCEPTION(FileAccessError, writer.removeBackups(folder, true).waitForFinished());
        const auto outcome =
            writer.writeAutomaticBackups({{folder, populatedBackup()}}, QStringLiteral("Tickwell"), now, day).result();
        // One attempt is counted, so the failed removal before it has not retired the folder. An
        // automatic run reports the failure in its counts, while removal and safety copy throw.
        QCOMPARE(outcome.attempted, 1);
        QCOMPARE(outcome.written, 0);
        QVERIFY_THROWS_EXCEPTION(
            FileAccessError,
            writer.writeSafetyBackup(folder, populatedBackup(), QStringLiteral("Tickwell"), now).waitForFinished());
        // Pruning is a free function that knows no data folder, so it has to turn relative paths
        // away by itself. For "." it would otherwise remove two files from the working folder.
        if (QDir::isRelativePath(folder))
            pruneBackups(folder, now, day);

        QCOMPARE(remainingFiles(root.path()).size(), 20);
        QVERIFY(remainingFiles(root.path()).filter(QStringLiteral("Tickwell")).isEmpty());
    }

    void withoutADataFolderNothingIsTouched()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("profile"));
        createFile(folder, QStringLiteral("kept.gz:0"));
        // With no data folder there is nothing a path could lie inside, so even an existing folder
        // is refused: the run writes nothing and the removal throws.
        BackupFileWriter writer(std::nullopt);
        QCOMPARE(writer.writeAutomaticBackups({{folder, populatedBackup()}}, QStringLiteral("Tickwell"), now, day)
                     .result()
                     .written,
                 0);
        QVERIFY_THROWS_EXCEPTION(FileAccessError, writer.removeBackups(folder, true).waitForFinished());
        QCOMPARE(remainingFiles(folder), QStringList{QStringLiteral("kept.gz")});
    }

    void destructionFinishesQueuedWork()
    {
        QTemporaryDir dir;
        // Declared outside the block so that the future outlives the writer and can be examined
        // after its end.
        QFuture<AutomaticBackupOutcome> pending;
        {
            BackupFileWriter writer(dir.path());
            pending = writer.writeAutomaticBackups({{dir.filePath(QStringLiteral("profile")), populatedBackup()}},
                                                   QStringLiteral("Tickwell"), now, std::nullopt);
        }
        // Asked without waiting: the destructor itself must have finished the job, including the
        // write.
        QVERIFY(pending.isFinished());
        QCOMPARE(pending.result().written, 1);
    }

    // Ended while its thread still works through what was handed over (none to seven jobs), the
    // writer runs every job to its end before the thread stops: none is dropped or cancelled. The
    // rounds let the ending fall at many moments of that work.
    void endingWhileBusyFinishesEveryJob()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("profile"));
        // round % 8 gives 0 to 7 jobs, so over 300 rounds each number occurs at least 37 times,
        // including a writer ended with nothing to do.
        for (int round = 0; round < 300; ++round) {
            std::vector<QFuture<void>> pending;
            {
                BackupFileWriter writer(dir.path());
                for (int job = 0; job < round % 8; ++job)
                    pending.push_back(writer.reinstateBackups(folder));
            }
            // Both conditions are needed: a job dropped with its promise leaves a future that
            // counts as finished but is also cancelled.
            for (const QFuture<void> &future : pending)
                QVERIFY2(future.isFinished() && !future.isCanceled(),
                         qPrintable(QStringLiteral("round %1").arg(round)));
        }
    }
};

// The generated moc code is included below because a Q_OBJECT class defined in a .cpp file has no
// header through which it would be built.
TICKWELL_TEST(BackupFileWriterTest)
#include "BackupFileWriterTest.moc"
