/*
 * Pins the raw names of the sync record kinds and the references that pair a kind with an id.
 * Parsing is checked from text to kind and back for every case. The references are then used as
 * set members and derived from real records, where a record type without a sync kind gives no
 * reference.
 */
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "model/StoredBreak.h"
#include "model/StoredDayOff.h"
#include "model/SyncRecordReference.h"

#include <QSet>
#include <QTest>

class SyncRecordKindTest : public QObject
{
    Q_OBJECT

private slots:
    void parsing_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("known");
        QTest::newRow("dayOff") << "dayOff" << true;
        QTest::newRow("break") << "break" << true;
        // Near misses are rejected: neither letter case, nor an underscore, nor blanks at the ends
        // are forgiven.
        QTest::newRow("lower o") << "dayoff" << false;
        QTest::newRow("capital first") << "DayOff" << false;
        QTest::newRow("underscore") << "day_off" << false;
        QTest::newRow("leading space") << " dayOff" << false;
        QTest::newRow("trailing space") << "dayOff " << false;
        QTest::newRow("empty") << "" << false;
    }
    void parsing()
    {
        QFETCH(QString, raw);
        QFETCH(bool, known);
        QCOMPARE(enumFromRaw<SyncRecordKind>(raw).has_value(), known);
    }

    void roundTripsEveryCase()
    {
        const auto cases = allCases<SyncRecordKind>();
        // A new kind fails here first. The next line then holds dayOff to index 5, the last of the
        // six.
        QCOMPARE(cases.size(), size_t(6));
        QCOMPARE(rawValue(cases[5]), QStringLiteral("dayOff"));
        for (SyncRecordKind kind : cases)
            QCOMPARE(enumFromRaw<SyncRecordKind>(rawValue(kind)), std::optional<SyncRecordKind>(kind));
    }

    void referencesInSets()
    {
        const QUuid id = QUuid::createUuid();
        QSet<SyncRecordReference> set;
        set.insert({SyncRecordKind::project, id});
        set.insert({SyncRecordKind::task, id});
        // Equal to the entry before, so the set drops it: three inserts leave two members. Project
        // and task stay apart although they share the id.
        set.insert({SyncRecordKind::task, id});
        QCOMPARE(set.size(), 2);
        const SyncRecordReference a{SyncRecordKind::task, id};
        const SyncRecordReference b{SyncRecordKind::task, id};
        // QSet looks only among members with a matching hash, so equal references with different
        // hashes would be stored twice.
        QCOMPARE(qHash(a), qHash(b));
    }

    void kindOfRecords()
    {
        StoreFixture f;
        auto project = f.project(QStringLiteral("Site"));
        auto task = f.task(QStringLiteral("Build"), project);
        auto favorite = StoredFavorite::init(QUuid::createUuid(), task);
        auto dayOff = StoredDayOff::init(QUuid::createUuid(), QStringLiteral("2024-05-01"), 3600);
        QCOMPARE(SyncRecordReference::of(*project),
                 std::optional<SyncRecordReference>({SyncRecordKind::project, project->id()}));
        QCOMPARE(SyncRecordReference::of(*dayOff),
                 std::optional<SyncRecordReference>({SyncRecordKind::dayOff, dayOff->id()}));
        // A favorite has an id of its own, but its type maps to no sync kind, so the result is
        // empty.
        QCOMPARE(SyncRecordReference::of(*favorite), std::nullopt);
    }
};

TICKWELL_TEST(SyncRecordKindTest)
#include "SyncRecordKindTest.moc"
