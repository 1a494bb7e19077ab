/*
 * Drives HarvestRepairLog against real files in a temporary folder: the log with one line per
 * event and its rotation, the pending file kept per profile and entry, and the encoding and strict
 * decoding of events. Helpers build events with fixed IDs and times, so equal arguments give equal
 * events. Saving or removing a pending repair also appends a log line, which is why several tests
 * count line feeds as well as files. The tests share one folder, deleted by init() before each
 * function and each data row. The last functions leave the disk aside and check state equality,
 * record merging and which errors are deferrable.
 */
#include "TestRegistry.h"
#include "net/JsonDecodingError.h"
#include "net/NetworkError.h"
#include "net/TaskCancellation.h"
#include "platform/FileAccessError.h"
#include "platform/store/StoreError.h"
#include "sync/harvest/HarvestAPIError.h"
#include "sync/harvest/HarvestRepairErrors.h"
#include "sync/harvest/HarvestRepairLog.h"
#include "sync/harvest/HarvestSyncError.h"
#include "text/UuidText.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QUuid profileA("0a0a0a0a-1111-4222-8333-444444444444");
const QUuid profileB("0b0b0b0b-1111-4222-8333-444444444444");
const QUuid entryA("e1e1e1e1-aaaa-4bbb-8ccc-dddddddddddd");
constexpr qint64 limit = HarvestRepairLog::defaultMaxBytes;

HarvestTimeEntry record(qint64 id, const QString &notes = "Design")
{
    HarvestTimeEntry e;
    e.id = id;
    e.spentDate = "2025-03-10";
    e.user = {7001, "Ada"};
    e.client = {500, "Acme"};
    e.project = {10, "Website"};
    e.task = {20, "Design"};
    e.hours = 1.5;
    e.notes = notes;
    e.approvalStatus = "unsubmitted";
    e.startedTime = "9:00am";
    e.endedTime = "10:30am";
    e.updatedAt = "2025-03-10T10:00:00Z";
    e.externalReference = HarvestExternalReference{uuidLower(entryA), "tevra-time-entry", uuidLower(profileA), {}};
    return e;
}

// The timestamp is a whole second in UTC and the operation ID is fixed, so the log line can be
// compared byte for byte and a test that needs fractions of a second has to add them itself.
HarvestRepairLog::Event journalEvent(const QUuid &profile = profileA, const QUuid &local = entryA,
                                     const QString &phase = "prepared")
{
    HarvestRepairLog::Event e;
    e.timestamp = QDateTime(QDate(2026, 3, 1), QTime(8, 15), Qt::UTC);
    e.operationID = QUuid("0c0c0c0c-1111-4222-8333-444444444444");
    e.profileID = profile;
    e.localID = local;
    e.phase = phase;
    return e;
}

// An event whose log line, line feed included, is `size` bytes long.
HarvestRepairLog::Event eventOfLineSize(qint64 size)
{
    // An empty detail is set before measuring so that its key and quotes are already part of the
    // bare size. Each 'x' then adds exactly one byte, as it needs no escaping. The size asked for
    // must not be smaller than the bare line.
    auto e = journalEvent();
    e.detail = QString();
    const qint64 bare = e.logLine().size() + 1;
    e.detail = QString(int(size - bare), QLatin1Char('x'));
    return e;
}

// A file that is missing or can't be opened reads as empty, so callers can't tell it from an empty
// file. rotationShiftsArchives() relies on this to expect "" for an archive that isn't there.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder must exist already, as opening a file doesn't create it. Existing content is
// replaced. A failed QVERIFY leaves only this helper, so the calling test is marked as failed but
// runs on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// On Unix Qt reports the owner's rights and those of the current user as separate bits, so a file
// of our own with mode 0600 shows both sets. The comparisons in filesAreOwnerOnly() are exact: any
// group or other bit makes them fail.
QFileDevice::Permissions ownerOnly(bool folder)
{
    QFileDevice::Permissions bits =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    if (folder)
        bits |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
    return bits;
}

} // namespace

// Lets deferrableErrors_data() hold exceptions of unrelated types in one test column.
Q_DECLARE_METATYPE(std::exception_ptr)

class HarvestRepairLogTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_temp;
    QString folder() const { return m_temp.filePath("Logs"); }

private slots:
    // Also succeeds when the folder doesn't exist. It clears only "Logs", so whatever a test
    // creates elsewhere in the temporary folder stays until the test object is destroyed.
    void init() { QVERIFY(QDir(folder()).removeRecursively()); }

    void sizesAndRotation_data()
    {
        QTest::addColumn<qint64>("existing"); // -1: no log yet
        QTest::addColumn<qint64>("line");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("logAfter");
        QTest::addColumn<qint64>("archiveAfter"); // -1: no archive
        QTest::newRow("a line at the limit") << qint64(-1) << limit << true << limit << qint64(-1);
        // The refused line leaves no trace: neither a log nor an archive exists afterwards.
        QTest::newRow("a line over the limit") << qint64(-1) << limit + 1 << false << qint64(-1) << qint64(-1);
        // The limit is inclusive: (limit - 880) + 880 equals the limit, so the line still fits.
        // With 881 bytes in the next row the sum is one over, the old log becomes archive 1 and
        // the new log holds just the 881 bytes.
        QTest::newRow("fills the log exactly") << limit - 880 << qint64(880) << true << limit << qint64(-1);
        QTest::newRow("one byte more rotates") << limit - 880 << qint64(881) << true << qint64(881) << limit - 880;
        QTest::newRow("an empty log never rotates") << qint64(0) << limit << true << limit << qint64(-1);
        // Rotation moves the old log as it is: the archive keeps all limit + 10 bytes, although
        // that is more than a log may grow to by appending.
        QTest::newRow("an oversized log rotates") << limit + 10 << qint64(300) << true << qint64(300) << limit + 10;
    }
    void sizesAndRotation()
    {
        QFETCH(qint64, existing);
        QFETCH(qint64, line);
        QFETCH(bool, accepted);
        QFETCH(qint64, logAfter);
        QFETCH(qint64, archiveAfter);
        const HarvestRepairLog log(folder());
        QVERIFY(QDir().mkpath(folder()));
        if (existing >= 0)
            writeBytes(log.logPath(), QByteArray(existing, 'o'));
        // A refused line has to throw: if appendEvent() returned normally for it,
        // QVERIFY(accepted) would fail. The size checks after the block run for both outcomes, so
        // a refusal is also checked for what it left on disk.
        try {
            log.appendEvent(eventOfLineSize(line));
            QVERIFY(accepted);
        } catch (const HarvestSyncError &error) {
            QVERIFY(!accepted);
            QCOMPARE(error.errorCase(), HarvestSyncError::Case::repairLogUnavailable);
        }
        QCOMPARE(QFileInfo(log.logPath()).exists() ? QFileInfo(log.logPath()).size() : -1, logAfter);
        const QString archive = log.logPath() + ".1";
        QCOMPARE(QFileInfo(archive).exists() ? QFileInfo(archive).size() : -1, archiveAfter);
        // Keys are written in sorted order and "timestamp" comes last, so this ending shows that
        // the line was written to its end, line feed included.
        if (accepted)
            QVERIFY(readAll(log.logPath()).endsWith("Z\"}\n"));
    }

    void rotationShiftsArchives_data()
    {
        QTest::addColumn<QList<int>>("present");
        QTest::addColumn<QStringList>("expected"); // content of archives 1…4 afterwards, "" for none
        // The log moves to archive 1, a1 to 2 and a2 to 3, while 4 stays absent.
        QTest::newRow("archives 1 and 2") << QList<int>{1, 2} << QStringList{"log", "a1", "a2", ""};
        // Four archives are the most that are kept: a3 takes the place of a4, whose content is
        // gone.
        QTest::newRow("all four") << QList<int>{1, 2, 3, 4} << QStringList{"log", "a1", "a2", "a3"};
    }
    void rotationShiftsArchives()
    {
        QFETCH(QList<int>, present);
        QFETCH(QStringList, expected);
        // With a limit of 300 bytes, the 3 bytes of "log" plus a line of 298 make 301, one too
        // many, so the append below has to rotate first.
        const HarvestRepairLog log(folder(), 300);
        QVERIFY(QDir().mkpath(folder()));
        writeBytes(log.logPath(), "log");
        for (const int n : present)
            writeBytes(log.logPath() + "." + QString::number(n), "a" + QByteArray::number(n));
        log.appendEvent(eventOfLineSize(298));
        for (int n = 1; n <= 4; ++n)
            QCOMPARE(QString::fromUtf8(readAll(log.logPath() + "." + QString::number(n))), expected[n - 1]);
        QCOMPARE(QFileInfo(log.logPath()).size(), 298);
    }

    void filesAreOwnerOnly()
    {
        const HarvestRepairLog log(folder());
        QVERIFY(QDir().mkpath(folder()));
        writeBytes(log.logPath(), "");
        // The log starts out readable by group and others (0644), so the check shows that rights
        // are tightened on an existing file too, not just set on a new one.
        QVERIFY(QFile::setPermissions(log.logPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        log.savePendingRepair(journalEvent());
        QCOMPARE(QFile::permissions(log.logPath()), ownerOnly(false));
        QCOMPARE(QFile::permissions(log.pendingPath(profileA, entryA)), ownerOnly(false));

        // A folder the log creates is 0700.
        const HarvestRepairLog fresh(m_temp.filePath("fresh/Logs"));
        fresh.appendEvent(journalEvent());
        QCOMPARE(QFile::permissions(m_temp.filePath("fresh/Logs")), ownerOnly(true));
        // The parent folder was missing as well, and it must get the same narrow rights as the
        // folder asked for.
        QCOMPARE(QFile::permissions(m_temp.filePath("fresh")), ownerOnly(true));
    }

    // Both events have the same profile and entry and therefore the same pending file: the second
    // save replaces the first, while the log keeps a line for each.
    void pendingFilesReplaceAndRemove()
    {
        const HarvestRepairLog log(folder());
        auto second = journalEvent();
        second.phase = "deferred";
        log.savePendingRepair(journalEvent());
        log.savePendingRepair(second);
        QCOMPARE(readAll(log.logPath()).count('\n'), 2);
        QCOMPARE(log.loadPendingRepairs(profileA), QList{second});
        // The prefix "harvest-repair-pending-" has 23 characters, two UUIDs without braces joined
        // by a hyphen have 73, and ".json" has 5, which makes 101.
        QCOMPARE(QFileInfo(log.pendingPath(profileA, entryA)).fileName().size(), 101);
        // The two files are the log and the one pending file.
        QCOMPARE(QDir(folder()).entryList(QDir::Files).size(), 2); // no temporary left behind

        auto complete = journalEvent();
        complete.phase = "complete";
        log.removePendingRepair(complete);
        QVERIFY(log.loadPendingRepairs(profileA).isEmpty());
        // Removing again: the line is written, no file is needed.
        log.removePendingRepair(complete);
        QCOMPARE(readAll(log.logPath()).count('\n'), 4);
    }

    void listingFilter_data()
    {
        QTest::addColumn<QString>("name");
        const QString a = uuidUpper(profileA);
        const QString entry = uuidUpper(entryA);
        QTest::newRow("another profile") << "harvest-repair-pending-" + uuidUpper(profileB) + "-" + entry + ".json";
        QTest::newRow("lower-case profile") << "harvest-repair-pending-" + uuidLower(profileA) + "-" + entry + ".json";
        QTest::newRow("upper-case extension") << "harvest-repair-pending-" + a + "-" + entry + ".JSON";
        QTest::newRow("further extension") << "harvest-repair-pending-" + a + "-" + entry + ".json.bak";
        QTest::newRow("quarantined") << "harvest-repair-pending-" + a + "-" + entry + ".json.corrupt";
        QTest::newRow("log") << "harvest-repairs.jsonl";
        QTest::newRow("archive") << "harvest-repairs.jsonl.1";
    }
    void listingFilter()
    {
        QFETCH(QString, name);
        const HarvestRepairLog log(folder());
        QVERIFY(QDir().mkpath(folder()));
        // The content is a valid event of profile A with a fresh local ID, so the name alone can
        // keep it out of the listing. If the name were accepted, two events would be loaded
        // instead of one.
        writeBytes(QDir(folder()).filePath(name), journalEvent(profileA, QUuid::createUuid()).pendingFileBytes());
        log.savePendingRepair(journalEvent(profileA, entryA));
        const auto loaded = log.loadPendingRepairs(profileA);
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().localID, entryA);
    }

    void corruptPendingFileIsSetAside()
    {
        const HarvestRepairLog log(folder());
        log.savePendingRepair(journalEvent(profileA, entryA));
        log.savePendingRepair(journalEvent(profileB, entryA));
        const QUuid broken = QUuid::createUuid();
        const QString brokenPath = log.pendingPath(profileA, broken);
        writeBytes(brokenPath, "{\"phase\":");
        // Must come before the load that logs the message. It also demands the message: the test
        // fails if no critical message matching the pattern appears.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Unreadable Harvest repair file"));
        QCOMPARE(log.loadPendingRepairs(profileA).size(), 1);
        QVERIFY(!QFile::exists(brokenPath));
        QVERIFY(QFile::exists(brokenPath + ".corrupt"));
        // Set aside once: the next load finds the good file only, quietly.
        QCOMPARE(log.loadPendingRepairs(profileA).size(), 1);
        // The damaged file of profile A has no effect on the pending repair of profile B, even
        // though both profiles use the same entry ID here.
        QCOMPARE(log.loadPendingRepairs(profileB).size(), 1);
    }

    void changedPendingFilesAreReadAgain()
    {
        const HarvestRepairLog log(folder());
        log.savePendingRepair(journalEvent());
        // This first load gives the log object the chance to remember the content, without which
        // the later checks for stale answers would prove little.
        QCOMPARE(log.loadPendingRepairs(profileA).size(), 1);
        // Replaced by another writer: the new content counts.
        auto changed = journalEvent();
        changed.detail = QStringLiteral("changed");
        HarvestRepairLog(folder()).savePendingRepair(changed);
        // value(0) gives a default event when the list is empty, so a lost file shows up as a
        // failed comparison and not as an access out of range.
        QCOMPARE(log.loadPendingRepairs(profileA).value(0).detail, changed.detail);
        // Damaged in place: set aside, not answered from what was read before.
        writeBytes(log.pendingPath(profileA, entryA), "{");
        QVERIFY(log.loadPendingRepairs(profileA).isEmpty());
        QVERIFY(QFile::exists(log.pendingPath(profileA, entryA) + QStringLiteral(".corrupt")));
    }

    void unusableFoldersFailCleanly()
    {
        // Hold for root too: a file where the folder should be, a folder where the log should be.
        writeBytes(folder(), "not a folder");
        const HarvestRepairLog blocked(folder());
        QVERIFY_THROWS_EXCEPTION(FileAccessError, blocked.appendEvent(journalEvent()));
        // Loading is lenient where appending throws: an unusable folder counts as having no
        // pending repairs.
        QVERIFY(blocked.loadPendingRepairs(profileA).isEmpty());
        // The plain file has to go before the second part, which needs a real folder at the same
        // path.
        QVERIFY(QFile::remove(folder()));

        const HarvestRepairLog log(folder());
        QVERIFY(QDir().mkpath(log.logPath()));
        QVERIFY_THROWS_EXCEPTION(FileAccessError, log.appendEvent(journalEvent()));
        QVERIFY_THROWS_EXCEPTION(FileAccessError, log.savePendingRepair(journalEvent()));
        // A save whose log line can't be written must not leave a pending file behind, so no
        // repair is pending that the log knows nothing about.
        QVERIFY(!QFile::exists(log.pendingPath(profileA, entryA)));

        // Without a folder there is nowhere to write, so both writing calls throw
        // HarvestSyncError, not the FileAccessError of a folder that can't be used. Loading still
        // returns an empty list.
        const HarvestRepairLog memoryOnly(std::nullopt);
        QVERIFY_THROWS_EXCEPTION(HarvestSyncError, memoryOnly.appendEvent(journalEvent()));
        QVERIFY_THROWS_EXCEPTION(HarvestSyncError, memoryOnly.savePendingRepair(journalEvent()));
        QVERIFY(memoryOnly.loadPendingRepairs(profileA).isEmpty());
    }

    void encodings_data()
    {
        QTest::addColumn<QByteArray>("expectedLine");
        // Shows the rules of the line format: keys in alphabetical order, UUIDs in upper case
        // without braces, unset optional values left out, but "records" present even when empty.
        QTest::newRow("bare event") << QByteArray(
            R"({"localID":"E1E1E1E1-AAAA-4BBB-8CCC-DDDDDDDDDDDD","operationID":"0C0C0C0C-1111-4222-8333-444444444444",)"
            R"("phase":"prepared","profileID":"0A0A0A0A-1111-4222-8333-444444444444","records":[],)"
            R"("timestamp":"2026-03-01T08:15:00Z"})");
    }
    void encodings()
    {
        QFETCH(QByteArray, expectedLine);
        auto e = journalEvent();
        // The log line drops the 750 ms and shows 08:15:00Z, while the pending file must keep
        // them, or the event read back would not equal the original.
        e.timestamp = e.timestamp.addMSecs(750);
        QCOMPARE(e.logLine(), expectedLine);
        QCOMPARE(HarvestRepairLog::Event::fromPendingFile(e.pendingFileBytes()), e);
    }

    void fullEventsRoundTrip()
    {
        auto e = journalEvent();
        e.timestamp = QDateTime(QDate(2026, 3, 1), QTime(8, 15, 0, 750), Qt::UTC);
        e.survivorID = 12;
        // The line feed in the notes has to be escaped in the log line. Written raw, it would
        // split one event into two lines of the log.
        e.records = {record(15, "two\nlines"), record(12)};
        e.localWrite = HarvestTimeEntryWrite{10, 20, "2025-03-10", "9:00am", std::nullopt, "Mine", std::nullopt};
        e.detail = "HarvestSyncError:2";
        HarvestRepairLocalState state;
        state.id = entryA;
        state.remoteID = 12;
        state.start = QDateTime(QDate(2025, 3, 10), QTime(8, 0, 0, 1), Qt::UTC);
        state.projectID = QUuid::createUuid();
        e.retry = HarvestRepairRetry{3, QDateTime(QDate(2026, 3, 1), QTime(9, 0, 0, 123), Qt::UTC), {state}};

        const QByteArray line = e.logLine();
        QVERIFY(!line.contains('\n'));
        QVERIFY(line.contains(R"("after":"2026-03-01T09:00:00Z")"));
        QVERIFY(line.contains(R"("spentDate":"2025-03-10")"));
        // Fields without a value are left out at every depth and not written as null.
        QVERIFY(!line.contains("null"));
        // Keys sorted inside nested objects too.
        QVERIFY(line.indexOf("\"approvalStatus\"") < line.indexOf("\"client\""));

        const auto back = HarvestRepairLog::Event::fromPendingFile(e.pendingFileBytes());
        QCOMPARE(back, e);
        // Checked apart from the comparison above, so that the milliseconds of the retry time are
        // covered even if equality of events were to become coarser.
        QCOMPARE(back.retry->after.time().msec(), 123);
    }

    // The fixtures are also the fuzz target's seeds.
    void fixturesReadAndEncodeBackEqual_data()
    {
        QTest::addColumn<QString>("path");
        const QDir fixtures(QStringLiteral(TICKWELL_SOURCE_DIR "/tests/sync/harvest/fixtures"));
        const QStringList names = fixtures.entryList({QStringLiteral("repair-pending-*.json")}, QDir::Files);
        // Guards against a wrong path or an emptied folder, with which the test would have no rows
        // and check nothing.
        QVERIFY(names.size() >= 4);
        for (const auto &name : names)
            QTest::newRow(qPrintable(name)) << fixtures.filePath(name);
    }
    void fixturesReadAndEncodeBackEqual()
    {
        QFETCH(QString, path);
        const auto event = HarvestRepairLog::Event::fromPendingFile(readAll(path));
        QCOMPARE(event.localID, entryA);
        // Compares events and not bytes, so a fixture may differ from the encoder's output in
        // spacing or key order.
        QCOMPARE(HarvestRepairLog::Event::fromPendingFile(event.pendingFileBytes()), event);
        QVERIFY(!event.logLine().contains('\n'));
        QVERIFY(QJsonDocument::fromJson(event.logLine()).isObject());
    }

    void decodingIsStrict_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("readable");
        QTest::newRow("retry null") << "retry" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("detail null") << "detail" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("unknown key") << "extra" << QJsonValue(1) << true;
        QTest::newRow("lower-case uuid") << "localID" << QJsonValue(uuidLower(entryA)) << true;
        // Undefined stands for "remove the key" here, see decodingIsStrict(). A list of records is
        // required, while "retry" and "detail" may be null.
        QTest::newRow("records missing") << "records" << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("records null") << "records" << QJsonValue(QJsonValue::Null) << false;
        QTest::newRow("date as text") << "timestamp" << QJsonValue("2026-03-01T08:15:00Z") << false;
        QTest::newRow("phase as number") << "phase" << QJsonValue(3) << false;
        // QUuid itself would parse the braced form, so the decoder has to refuse it explicitly.
        QTest::newRow("braced uuid") << "profileID" << QJsonValue("{" + uuidUpper(profileA) + "}") << false;
        QTest::newRow("retry without attempt")
            << "retry" << QJsonValue(QJsonObject{{"after", 1.0}, {"localState", QJsonArray()}}) << false;
    }
    void decodingIsStrict()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, readable);
        // Starts from a readable event and changes a single key, so a refusal can only come from
        // that key.
        QJsonObject object = QJsonDocument::fromJson(journalEvent().pendingFileBytes()).object();
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
        const QByteArray bytes = QJsonDocument(object).toJson();
        if (readable)
            QCOMPARE(HarvestRepairLog::Event::fromPendingFile(bytes).localID, entryA);
        else
            QVERIFY_THROWS_EXCEPTION(JsonDecodingError, HarvestRepairLog::Event::fromPendingFile(bytes));
    }

    // Notes are equal when they are canonically equivalent Unicode, but present and empty notes
    // differ from absent ones. Start times differ from one millisecond on.
    void localStateEquality()
    {
        HarvestRepairLocalState a;
        a.id = entryA;
        a.start = QDateTime(QDate(2025, 3, 10), QTime(8, 0), Qt::UTC);
        a.notes = QString::fromUtf8("Caf\u00e9");
        HarvestRepairLocalState b = a;
        b.notes = QString::fromUtf8("Cafe\u0301"); // canonically equivalent
        QVERIFY(a == b);
        b.notes = QString();
        HarvestRepairLocalState c = a;
        c.notes.reset();
        QVERIFY(!(b == c));
        c = a;
        c.start = a.start->addMSecs(1);
        QVERIFY(!(a == c));
    }

    // Of the two records with ID 7 the later one in the list wins, and the result is ordered by
    // ID: 7, 3, 7 becomes 3, 7 with the notes "second".
    void uniqueRecordsKeepTheLastAscending()
    {
        const auto unique = uniqueRecordsByID({record(7, "first"), record(3), record(7, "second")});
        QCOMPARE(unique.size(), 2);
        QCOMPARE(unique[0].id, 3);
        QCOMPARE(unique[1].notes, std::optional<QString>("second"));
        QVERIFY(uniqueRecordsByID({}).isEmpty());
    }

    void deferrableErrors_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<bool>("deferrable");
        QTest::addColumn<QString>("detail");
        // The generic parameter keeps the concrete type of each error, so the exception pointer
        // can later be rethrown and caught as exactly that type.
        const auto of = [](auto e) { return std::make_exception_ptr(e); };
        QTest::newRow("read-only entry") << of(HarvestSyncError(HarvestSyncError::Case::entryReadOnly)) << true
                                         << "HarvestSyncError:0";
        QTest::newRow("repair deferred") << of(HarvestSyncError(HarvestSyncError::Case::repairDeferred)) << true
                                         << "HarvestSyncError:2";
        QTest::newRow("missing file") << of(FileAccessError("/x", "No such file")) << true << "FileAccessError:0";
        QTest::newRow("store") << of(StoreError("disk I/O error")) << true << "StoreError:0";
        // Deferrability depends on the status: 403 and 422 are deferrable, while 401, 404 and 500
        // are not. The detail doesn't show the status, as each of them gives "HarvestAPIError:0".
        QTest::newRow("403") << of(HarvestAPIError::http(403, "secret reply")) << true << "HarvestAPIError:0";
        QTest::newRow("422") << of(HarvestAPIError::http(422, "secret reply")) << true << "HarvestAPIError:0";
        QTest::newRow("401") << of(HarvestAPIError::http(401, std::nullopt)) << false << "HarvestAPIError:0";
        QTest::newRow("404") << of(HarvestAPIError::http(404, std::nullopt)) << false << "HarvestAPIError:0";
        QTest::newRow("500") << of(HarvestAPIError::http(500, std::nullopt)) << false << "HarvestAPIError:0";
        QTest::newRow("bad response") << of(HarvestAPIError::badResponse()) << false << "HarvestAPIError:1";
        // The number in the detail is Qt's own error code, RemoteHostClosedError being 2, and not
        // the kind of the NetworkError.
        QTest::newRow("connection lost") << of(
            NetworkError(NetworkError::Kind::offline, QNetworkReply::RemoteHostClosedError))
                                         << false << "QNetworkReply:2";
        QTest::newRow("cancelled") << of(CancellationError()) << false << "CancellationError:0";
    }
    void deferrableErrors()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(bool, deferrable);
        QFETCH(QString, detail);
        QCOMPARE(HarvestRepairErrors::isDeferrable(error), deferrable);
        QCOMPARE(HarvestRepairErrors::detail(error), detail);
        // A "deferred" event's description never carries the reply's message.
        QVERIFY(!HarvestRepairErrors::description(error).contains(QLatin1String("secret")));
    }
};

TICKWELL_TEST(HarvestRepairLogTest)
#include "HarvestRepairLogTest.moc"
