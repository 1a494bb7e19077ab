/*
 * Checks how Harvest time entries are recognised as copies of one another and how a group of
 * copies gets its name. Small builders make an entry with little more than an id, then add clock
 * times or an external reference, so each test decides which keys an entry offers: a reference
 * key, a time fingerprint, both or neither. Single keys and pairs come first, then groupIdentity
 * on ready lists, then duplicateGroups, whose task is run through awaitTask. The expected names
 * are hashed here from key texts spelled out in the tests, so a change in the key format shows up
 * as a failure.
 */
#include "AwaitTask.h"
#include "TestRegistry.h"
#include "net/TaskCancellation.h"
#include "sync/harvest/HarvestDuplicateIdentity.h"
#include "text/UuidText.h"

#include <QCryptographicHash>
#include <QTest>
#include <QTimer>

namespace {

// Stands in for the Harvest date helpers: "HH:mm" on the day, in the zone.
std::optional<QDateTime> readDate(const QString &day, const std::optional<QString> &time, const QTimeZone &zone)
{
    const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    // An absent time gives no date, just like a malformed day, so an entry that lacks its start or
    // end gets no fingerprint.
    if (!date.isValid() || !time)
        return std::nullopt;
    // Only the 24-hour form parses, so "noon" ends as no date. Texts such as "9:00am" need the
    // default reader, which some tests below construct for themselves.
    const QTime clock = QTime::fromString(*time, QStringLiteral("HH:mm"));
    if (!clock.isValid())
        return std::nullopt;
    return QDateTime(date, clock, zone);
}

// Both connection ids consist of digits, so upper and lower case look alike in them. localEntry
// has letters and is the id that shows whether a key was brought to one case.
const QUuid connection("11111111-2222-4333-8444-555555555555");
const QUuid otherConnection("99999999-2222-4333-8444-555555555555");
const QUuid localEntry("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");
const QTimeZone utc = QTimeZone::utc();

// The barest entry: user 7, project 3, task 4 and a day, but no clock times and no reference. It
// therefore has neither key, and only its id can tell it from another.
HarvestTimeEntry entry(qint64 id)
{
    HarvestTimeEntry e;
    e.id = id;
    e.spentDate = "2024-03-01";
    e.user = {7, "Ada"};
    e.client = {1, "C"};
    e.project = {3, "P"};
    e.task = {4, "T"};
    e.hours = 1.5;
    e.approvalStatus = "unsubmitted";
    e.updatedAt = "2024-03-01T12:00:00Z";
    return e;
}

HarvestTimeEntry timed(qint64 id, const QString &start = "09:00", const QString &end = "10:30")
{
    auto e = entry(id);
    e.startedTime = start;
    e.endedTime = end;
    return e;
}

// Works on its own copy of the entry, so it can wrap entry() or timed() to give a reference
// without or with times. The ids are written in lower case while the expected keys use upper case.
HarvestTimeEntry referenced(HarvestTimeEntry e, const QUuid &account = connection, const QUuid &local = localEntry)
{
    e.externalReference =
        HarvestExternalReference{uuidLower(local), "tevra-time-entry", uuidLower(account), std::nullopt};
    return e;
}

// A SHA-256 digest has 32 bytes and a UUID 16, so the first half becomes the id as it is, with no
// version or variant bits set. The cut is needed because fromRfc4122 gives a null id for any other
// length.
QUuid sha256Identity(const QString &text)
{
    return QUuid::fromRfc4122(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).left(16));
}

// Keeps the order of the entries, so comparisons against it also check how the members of a group
// are sorted.
QList<qint64> idsOf(const QList<HarvestTimeEntry> &entries)
{
    QList<qint64> ids;
    for (const auto &e : entries)
        ids.append(e.id);
    return ids;
}

} // namespace

class HarvestDuplicateIdentityTest : public QObject
{
    Q_OBJECT

private:
    const HarvestDuplicateIdentity m_identity{&readDate};

private slots:
    // A reference key is user, account and local id joined by colons, with both ids in upper case.
    // Two spellings of one local id must give one key, or copies of the same entry would fall into
    // different groups.
    void referenceKeys()
    {
        auto upperCase = referenced(entry(1));
        upperCase.externalReference->id = uuidUpper(localEntry);
        const QString expected = "7:" + uuidUpper(connection) + ":" + uuidUpper(localEntry);
        QCOMPARE(HarvestDuplicateIdentity::referenceKey(referenced(entry(1))), std::optional(expected));
        QCOMPARE(HarvestDuplicateIdentity::referenceKey(upperCase), std::optional(expected));

        // The group name is compared with its case, unlike the ids: capitals in it make the
        // reference foreign and there is no key.
        auto otherGroup = referenced(entry(1));
        otherGroup.externalReference->groupId = "Tevra-Time-Entry";
        QCOMPARE(HarvestDuplicateIdentity::referenceKey(otherGroup), std::nullopt);
        // An account that is not a UUID gives no key at all, not a key with the raw text in it.
        auto badAccount = referenced(entry(1));
        badAccount.externalReference->accountId = "acct-1";
        QCOMPARE(HarvestDuplicateIdentity::referenceKey(badAccount), std::nullopt);
        QCOMPARE(HarvestDuplicateIdentity::referenceKey(entry(1)), std::nullopt);
    }

    // The fingerprint joins user, project, task, day, start, end and hours, with the times as
    // epoch seconds. The other rows each spoil one ingredient of the finished entry and expect no
    // fingerprint, since a partial one could match unrelated work.
    void fingerprints_data()
    {
        QTest::addColumn<HarvestTimeEntry>("value");
        QTest::addColumn<QString>("print"); // empty: none
        QTest::newRow("finished") << timed(1) << "7:3:4:2024-03-01:1709283600.0:1709289000.0:1.5";
        auto quarter = timed(1);
        quarter.hours = 0.25;
        QTest::newRow("quarter hour") << quarter << "7:3:4:2024-03-01:1709283600.0:1709289000.0:0.25";
        // A running entry is refused even though this one has an end time; the flag alone decides.
        auto running = timed(1);
        running.isRunning = true;
        QTest::newRow("running") << running << "";
        QTest::newRow("no start") << [] {
            auto e = timed(1);
            e.startedTime.reset();
            return e;
        }() << "";
        QTest::newRow("no end") << [] {
            auto e = timed(1);
            e.endedTime.reset();
            return e;
        }() << "";
        QTest::newRow("unreadable time") << timed(1, "noon") << "";
        QTest::newRow("zero hours") << [] {
            auto e = timed(1);
            e.hours = 0;
            return e;
        }() << "";
        // Infinity is above zero, so a check for positive hours would let it through; it has to be
        // ruled out on its own.
        QTest::newRow("infinite hours") << [] {
            auto e = timed(1);
            e.hours = qInf();
            return e;
        }() << "";
    }
    void fingerprints()
    {
        QFETCH(HarvestTimeEntry, value);
        QFETCH(QString, print);
        const auto result = m_identity.fingerprint(value, utc);
        if (print.isEmpty())
            QCOMPARE(result, std::nullopt);
        else
            QCOMPARE(result, std::optional(print));
    }

    // These texts go into fingerprints, and group names are hashes of those, so one changed digit
    // renames a group. Whole numbers keep ".0", fractions take the digits needed to read back the
    // same double, and epoch seconds must not turn into exponent form.
    void numberTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 90.0 << "90.0";
        QTest::newRow("half") << 1.5 << "1.5";
        QTest::newRow("quarter") << 0.25 << "0.25";
        QTest::newRow("third") << 1.0 / 3.0 << "0.3333333333333333";
        QTest::newRow("epoch seconds") << 1709283600.0 << "1709283600.0";
        QTest::newRow("negative") << -2.0 << "-2.0";
    }
    void numberTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(HarvestDuplicateIdentity::numberText(value), text);
    }

    // When both entries have a reference key, the keys alone decide, for or against. The times
    // count only when at least one side has no reference, and two entries without either key are
    // never the same.
    void sameEntry()
    {
        // Same reference, times differ: the same entry.
        QVERIFY(m_identity.isSameEntry(referenced(timed(1, "09:00")), referenced(timed(2, "11:00")), utc));
        // Different references, same times: two entries that look alike (notes are not compared).
        QVERIFY(!m_identity.isSameEntry(referenced(timed(1), connection, QUuid::createUuid()),
                                        referenced(timed(2), connection, QUuid::createUuid()), utc));
        // One reference and one copy without: the times decide.
        QVERIFY(m_identity.isSameEntry(referenced(timed(1)), timed(2), utc));
        // Different references and times.
        QVERIFY(!m_identity.isSameEntry(referenced(timed(1, "09:00"), connection, QUuid::createUuid()),
                                        referenced(timed(2, "11:00"), connection, QUuid::createUuid()), utc));
        // Another user with the same reference is another entry.
        auto otherUser = referenced(timed(2, "11:00"));
        // The user id leads the reference key, so "7:…" and "8:…" differ although account and
        // local id agree. The later start keeps the times from matching as well.
        otherUser.user.id = 8;
        QVERIFY(!m_identity.isSameEntry(referenced(timed(1)), otherUser, utc));
        // Nothing to compare.
        QVERIFY(!m_identity.isSameEntry(entry(1), entry(2), utc));
    }

    // The name comes from the best key the group has. If all members carry a reference of the
    // given connection, it is the local entry's own id; otherwise it is the hash of a reference
    // key, then of a fingerprint, then of the smallest id.
    void groupIdentities()
    {
        const QList twoOfOurs{referenced(entry(5)), referenced(entry(3))};
        QCOMPARE(m_identity.groupIdentity(twoOfOurs, connection, utc), localEntry);

        // The references agree but belong to another connection, so their local id says nothing
        // about an entry here and the whole key is hashed.
        const QList twoOfAnother{referenced(entry(5), otherConnection), referenced(entry(3), otherConnection)};
        QCOMPARE(m_identity.groupIdentity(twoOfAnother, connection, utc),
                 sha256Identity("7:" + uuidUpper(otherConnection) + ":" + uuidUpper(localEntry)));

        const QList printsOnly{timed(8), timed(4)};
        QCOMPARE(m_identity.groupIdentity(printsOnly, connection, utc),
                 sha256Identity("7:3:4:2024-03-01:1709283600.0:1709289000.0:1.5"));

        // The smallest id is found by number: as text "12" would sort before "9". The reversed
        // list shows that input order has no influence on the name.
        const QList bare{entry(12), entry(9), entry(30)};
        const QList bareReversed{entry(30), entry(9), entry(12)};
        QCOMPARE(m_identity.groupIdentity(bare, connection, utc), sha256Identity("9"));
        QCOMPARE(m_identity.groupIdentity(bareReversed, connection, utc), sha256Identity("9"));

        // Mixed keys: not the referenced case; the smallest reference key decides.
        const QList mixed{referenced(entry(1)), timed(2)};
        QCOMPARE(m_identity.groupIdentity(mixed, connection, utc),
                 sha256Identity("7:" + uuidUpper(connection) + ":" + uuidUpper(localEntry)));
    }

    // A and C share no key, so they start apart; B matches both and has to join them. The batch is
    // passed out of order, and the members must still come back by ascending id.
    void groupsMergeAcrossKeys()
    {
        // A (reference R, no times) < C (times T) < B (reference R and times T): one group.
        const auto a = referenced(entry(10));
        const auto c = timed(20);
        const auto b = referenced(timed(30));
        const auto groups = awaitTask(m_identity.duplicateGroups({b, c, a}, connection, utc));
        QCOMPARE(groups.size(), 1);
        // C has no reference key, so the group is not wholly referenced: the hash of the key names it.
        const auto identity = sha256Identity("7:" + uuidUpper(connection) + ":" + uuidUpper(localEntry));
        QCOMPARE(idsOf(groups.value(identity)), (QList<qint64>{10, 20, 30}));
    }

    // D has only a fingerprint, the key under which C's group was first known. Were that key still
    // to point at the absorbed group after the merge, D would be lost from the result or stand
    // alone.
    void laterEntriesFindKeysOfAMergedGroup()
    {
        // After B merges C's group into A's, D (times T only) must land in that one group too.
        const auto a = referenced(entry(10));
        const auto c = timed(20);
        const auto b = referenced(timed(30));
        const auto d = timed(40);
        const auto groups = awaitTask(m_identity.duplicateGroups({d, b, c, a}, connection, utc));
        QCOMPARE(groups.size(), 1);
        const auto identity = sha256Identity("7:" + uuidUpper(connection) + ":" + uuidUpper(localEntry));
        QCOMPARE(idsOf(groups.value(identity)), (QList<qint64>{10, 20, 30, 40}));
    }

    // The orders move the loose copy to the front, the middle and the end, because a grouping that
    // merges as it goes could join the two references through it in one order and not in another.
    void distinctReferencesNeverGroup_data()
    {
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("as listed") << QList<int>{0, 1, 2};
        QTest::newRow("loose copy first") << QList<int>{2, 0, 1};
        QTest::newRow("loose copy between") << QList<int>{1, 2, 0};
        QTest::newRow("reversed") << QList<int>{2, 1, 0};
    }
    void distinctReferencesNeverGroup()
    {
        // Two entries with equal times under two references, and a copy without a reference that
        // matches both: three groups of one, never merged through the loose copy.
        QFETCH(QList<int>, order);
        const QUuid other("bbbbbbbb-bbbb-4ccc-8ddd-eeeeeeeeeeee");
        const QList all{referenced(timed(1)), referenced(timed(2), connection, other), timed(3)};
        QList<HarvestTimeEntry> batch;
        for (const int i : order)
            batch.append(all.at(i));
        const auto groups = awaitTask(m_identity.duplicateGroups(batch, connection, utc));
        // Three entries give two groups: the loose copy is alone and has no reference of ours, so
        // it is not reported.
        QCOMPARE(groups.size(), 2);
        QCOMPARE(idsOf(groups.value(localEntry)), QList<qint64>{1});
        QCOMPARE(idsOf(groups.value(other)), QList<qint64>{2});
    }

    // Here the second reference has other times, so entries 3 and 4 match just one referenced
    // entry and may join it. Entry 2 stays a group of one and, being wholly referenced, keeps its
    // local id as name.
    void looseCopiesJoinTheOneReferenceTheyMatch()
    {
        const QUuid other("bbbbbbbb-bbbb-4ccc-8ddd-eeeeeeeeeeee");
        const auto groups = awaitTask(m_identity.duplicateGroups(
            {timed(4), referenced(timed(1)), referenced(timed(2, "11:00", "12:30"), connection, other), timed(3)},
            connection, utc));
        // Not wholly referenced, so the group is named by the hash of its reference key.
        const auto identity = sha256Identity("7:" + uuidUpper(connection) + ":" + uuidUpper(localEntry));
        QCOMPARE(idsOf(groups.value(identity)), (QList<qint64>{1, 3, 4}));
        QCOMPARE(idsOf(groups.value(other)), QList<qint64>{2});
    }

    // The two texts have to be turned into instants before they are compared. The default reader
    // is used because readDate cannot parse "1:30am".
    void clockTextsOfOneInstantGroup()
    {
        // New York repeats 1:00–2:00 on 2024-11-03; both texts read as the first 1:30.
        const HarvestDuplicateIdentity real;
        const QTimeZone newYork("America/New_York");
        auto twelveHour = timed(1, "1:30am", "2:30am");
        auto twentyFourHour = timed(2, "01:30", "02:30");
        twelveHour.spentDate = twentyFourHour.spentDate = "2024-11-03";
        // From the first 1:30 (05:30 UTC) to 2:30 after the change (07:30 UTC) two hours pass,
        // though the clock texts are only one hour apart.
        twelveHour.hours = twentyFourHour.hours = 2.0;
        const auto groups = awaitTask(real.duplicateGroups({twelveHour, twentyFourHour}, connection, newYork));
        QCOMPARE(groups.size(), 1);
        QCOMPARE(idsOf(groups.cbegin().value()), (QList<qint64>{1, 2}));
    }

    // A group of one is reported only if its reference belongs to the given connection. A foreign
    // reference or none at all leaves a single entry out, as it has no duplicate.
    void singleEntriesNeedOurReference()
    {
        const auto ours = referenced(entry(1));
        const auto theirs = referenced(entry(2), otherConnection, QUuid::createUuid());
        const auto plain = entry(3);
        const auto groups = awaitTask(m_identity.duplicateGroups({plain, theirs, ours}, connection, utc));
        QCOMPARE(groups.size(), 1);
        QCOMPARE(idsOf(groups.value(localEntry)), QList<qint64>{1});
    }

    // Entries 7 and 5 share a fingerprint and are named by its hash. Entry 6 has other times and
    // no partner, so it does not appear.
    void duplicatesByTimeGetHashIdentity()
    {
        const auto groups =
            awaitTask(m_identity.duplicateGroups({timed(7), timed(5), timed(6, "11:00", "12:30")}, connection, utc));
        QCOMPARE(groups.size(), 1);
        const auto identity = sha256Identity("7:3:4:2024-03-01:1709283600.0:1709289000.0:1.5");
        QCOMPARE(idsOf(groups.value(identity)), (QList<qint64>{5, 7}));
    }

    // Starts from 00:00 to 09:00 repeat every ten entries, so 450 entries make ten groups of 45.
    // The total shows that no entry is lost or counted twice.
    void manyEntriesGroupAndYield()
    {
        QList<HarvestTimeEntry> entries;
        for (int i = 0; i < 450; ++i) {
            auto e = timed(1000 - i, QString("%1:00").arg(i % 10, 2, 10, QChar('0')), "23:00");
            entries.append(e);
        }
        bool eventLoopRan = false;
        // A zero timer fires only when control returns to the event loop, so the flag proves that
        // events were handled before the result came back.
        QTimer::singleShot(0, [&eventLoopRan] { eventLoopRan = true; });
        const auto groups = awaitTask(m_identity.duplicateGroups(entries, connection, utc));
        QVERIFY(eventLoopRan);
        QCOMPARE(groups.size(), 10);
        qsizetype total = 0;
        for (const auto &members : groups)
            total += members.size();
        QCOMPARE(total, 450);
    }

    // Without a reader argument the class takes 12-hour texts in either case as well as 24-hour
    // ones. Both forms give the same instants, so entries written differently still count as one.
    void readsHarvestClockTimesByDefault()
    {
        const HarvestDuplicateIdentity identity;
        const QTimeZone berlin("Europe/Berlin");
        // 9:00am and 10:30am on 2024-03-01 in Berlin (UTC+1) are 08:00 and 09:30 UTC.
        QCOMPARE(identity.fingerprint(timed(1, "9:00am", "10:30AM"), berlin),
                 std::optional<QString>("7:3:4:2024-03-01:1709280000.0:1709285400.0:1.5"));
        QVERIFY(identity.isSameEntry(timed(1, "9:00am", "10:30am"), timed(2, "09:00", "10:30"), berlin));
    }

    // The cancellation is set before the task starts. Grouping must then end with
    // CancellationError and not hand back a partial result, which would look like a complete set
    // of groups.
    void cancellationStopsGrouping()
    {
        QList<HarvestTimeEntry> entries;
        for (int i = 0; i < 300; ++i)
            entries.append(timed(i));
        TaskCancellation cancellation;
        cancellation.cancel();
        QVERIFY_THROWS_EXCEPTION(CancellationError,
                                 awaitTask(m_identity.duplicateGroups(entries, connection, utc, &cancellation)));
    }
};

TICKWELL_TEST(HarvestDuplicateIdentityTest)
#include "HarvestDuplicateIdentityTest.moc"
