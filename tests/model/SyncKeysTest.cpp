/*
 * Pins the exact text of the identifiers that stored sync records build from a connection, a kind
 * and a local id or number. Table rows compare each key with a written-out form and its length,
 * and a store query then shows that look-ups depend on letter case. Links, server records and
 * duration entries use lower-case UUIDs, while pending days and recoverable entries use upper
 * case, so the forms cannot be swapped. The last test covers how a server record's kind is read
 * back from raw text.
 */
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "model/StoredHarvestDurationEntry.h"
#include "model/StoredHarvestPendingDay.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredRecoverableEntry.h"
#include "model/StoredTevraSyncRecord.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Parsed from mixed-case text: the keys must not depend on how a UUID was written.
const QUuid connection = QUuid::fromString(QStringLiteral("6bA7b810-9dAd-11d1-80b4-00C04fd430c8"));
const QUuid local = QUuid::fromString(QStringLiteral("F47AC10B-58cc-4372-A567-0e02b2c3d479"));
// A literal, not text made from the QUuid above, so a change in how the keys format a UUID cannot
// change the expectation with it.
const QString connectionLower = QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8");
// Objects at namespace scope in one file are initialised in order of definition, so the lower-case
// text has to stand above this line. The same holds for the local pair.
const QString connectionUpper = connectionLower.toUpper();
const QString localLower = QStringLiteral("f47ac10b-58cc-4372-a567-0e02b2c3d479");
const QString localUpper = localLower.toUpper();

} // namespace

class SyncKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void keys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("length");

        // A UUID without braces has 36 characters, so this key has 36 + 8 for \":client:\" + 36 =
        // 80.
        QTest::newRow("link client") << StoredHarvestRecordLink::makeID(connection, HarvestRecordKind::client, local)
                                     << connectionLower + ":client:" + localLower << 80;
        QTest::newRow("link project") << StoredHarvestRecordLink::makeID(connection, HarvestRecordKind::project, local)
                                      << connectionLower + ":project:" + localLower << 81;
        QTest::newRow("link task") << StoredHarvestRecordLink::makeID(connection, HarvestRecordKind::task, local)
                                   << connectionLower + ":task:" + localLower << 78;
        QTest::newRow("link entry") << StoredHarvestRecordLink::makeID(connection, HarvestRecordKind::entry, local)
                                    << connectionLower + ":entry:" + localLower << 79;
        QTest::newRow("server record dayOff")
            << StoredTevraSyncRecord::makeID(connection, SyncRecordKind::dayOff, local)
            << connectionLower + ":dayOff:" + localLower << 80;
        // The enumerator ends in an underscore because break is a C++ keyword. The key must hold
        // the plain word.
        QTest::newRow("server record break") << StoredTevraSyncRecord::makeID(connection, SyncRecordKind::break_, local)
                                             << connectionLower + ":break:" + localLower << 79;
        // 36 + 1 + 10 for the date = 47. The UUID is in upper case here, unlike in the link keys.
        QTest::newRow("pending day") << StoredHarvestPendingDay::makeID(connection, QStringLiteral("2024-03-04"))
                                     << connectionUpper + ":2024-03-04" << 47;
        QTest::newRow("duration entry 42")
            << StoredHarvestDurationEntry::makeID(connection, 42) << connectionLower + "|42" << 39;
        // Zero is written out like any other number: 36 + 2 = 38.
        QTest::newRow("duration entry 0")
            << StoredHarvestDurationEntry::makeID(connection, 0) << connectionLower + "|0" << 38;
        // The minus sign stays in the key, so -7 and 7 cannot share one.
        QTest::newRow("duration entry negative")
            << StoredHarvestDurationEntry::makeID(connection, -7) << connectionLower + "|-7" << 39;
        QTest::newRow("recovery remote") << StoredRecoverableEntry::makeID(
            connection, SyncProviderKind::harvest, local, QStringLiteral("42"), EntryRecoveryReason::remoteDeletion)
                                         << connectionUpper + ":harvest:" + localUpper + ":42:remoteDeletion" << 99;
        // Without a remote id the word local takes its place, so the key keeps its five parts: 36
        // + 13 + 36 + 7 + 15 = 107.
        QTest::newRow("recovery local") << StoredRecoverableEntry::makeID(
            connection, SyncProviderKind::tevraServer, local, std::nullopt, EntryRecoveryReason::duplicateRepair)
                                        << connectionUpper + ":tevraServer:" + localUpper + ":local:duplicateRepair"
                                        << 107;
    }
    void keys()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QFETCH(int, length);
        QCOMPARE(key, expected);
        // The expected text is joined from the constants above. The length is a separate number,
        // so it also catches a mistake in those constants.
        QCOMPARE(key.size(), length);
    }

    void keysMatchExactly()
    {
        StoreFixture f;
        f.context.insert(StoredTevraSyncRecord::init(connection, SyncRecordKind::entry, local, 0, true, false));
        f.context.save();
        const QString upper = connectionUpper + ":entry:" + localUpper;
        // The same UUIDs in upper case find nothing, although the record is stored. A query
        // therefore has to take its key from makeID and not spell it by hand.
        QCOMPARE(f.context.fetchCount<StoredTevraSyncRecord>(FetchDescriptor(field("id") == upper)), qint64(0));
        const QString built = StoredTevraSyncRecord::makeID(connection, SyncRecordKind::entry, local);
        QCOMPARE(f.context.fetchCount<StoredTevraSyncRecord>(FetchDescriptor(field("id") == built, {}, 1)), qint64(1));
    }

    void keysDifferByKindAndConnection()
    {
        // createUuid makes a version 4 UUID and `connection` is a version 1 UUID, so the two can
        // never be equal.
        const QUuid other = QUuid::createUuid();
        QVERIFY(StoredTevraSyncRecord::makeID(connection, SyncRecordKind::project, local)
                != StoredTevraSyncRecord::makeID(connection, SyncRecordKind::task, local));
        QVERIFY(StoredTevraSyncRecord::makeID(connection, SyncRecordKind::project, local)
                != StoredTevraSyncRecord::makeID(other, SyncRecordKind::project, local));
        QVERIFY(StoredHarvestDurationEntry::makeID(connection, 42) != StoredHarvestDurationEntry::makeID(other, 42));
    }

    void serverRecordKindReading_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<SyncRecordKind>("kind");
        QTest::newRow("dayOff") << "dayOff" << SyncRecordKind::dayOff;
        QTest::newRow("break") << "break" << SyncRecordKind::break_;
        // Text that names no kind reads as entry instead of failing. Letter case counts, so
        // Project in the next row is unknown too.
        QTest::newRow("empty") << "" << SyncRecordKind::entry;
        QTest::newRow("letter case") << "Project" << SyncRecordKind::entry;
    }
    void serverRecordKindReading()
    {
        QFETCH(QString, raw);
        QFETCH(SyncRecordKind, kind);
        // Starts as client, a kind no row expects, so a result of entry has to come from the raw
        // text and not from a leftover value.
        auto record = StoredTevraSyncRecord::init(connection, SyncRecordKind::client, local, 0, false, false);
        record->setKindRaw(raw);
        QCOMPARE(record->kind(), kind);
    }
};

TICKWELL_TEST(SyncKeysTest)
#include "SyncKeysTest.moc"
