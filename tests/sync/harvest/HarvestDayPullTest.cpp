/*
 * Runs day pulls against a fake Harvest server and checks which listings and single-entry requests
 * go out, and what they leave in the store. A pull joins the queued days with a recent window,
 * lists those ranges, reconciles what comes back and then asks by id for linked entries the
 * listings lacked. The queue and the time of the last window read are the state that carries over
 * between pulls, so tests set and commit both first. Server hooks change that state or inject
 * faults in the middle of a pull.
 */
#include "HarvestPushScene.h"
#include "TestRegistry.h"
#include "model/StoredHarvestDurationEntry.h"
#include "model/StoredRecoverableEntry.h"
#include "platform/LocalizedText.h"
#include "sync/harvest/HarvestAPIError.h"
#include "sync/harvest/HarvestSyncError.h"

#include <QJsonArray>
#include <QTest>

namespace {

using Ranges = QList<std::pair<QString, QString>>;

// The (from, to) of every range listing, in order.
Ranges listedRanges(const HarvestPushScene &s)
{
    // Requests without a from date are skipped, so just the listings bounded by dates are
    // reported.
    Ranges ranges;
    for (const auto &request : s.harvest.requestsMatching("GET", "/v2/time_entries")) {
        if (request.query.hasQueryItem("from"))
            ranges.append({request.query.queryItemValue("from"), request.query.queryItemValue("to")});
    }
    return ranges;
}

// Queues the days and commits, so that the pull starts from stored state.
void queue(HarvestPushScene &s, const QStringList &days)
{
    for (const QString &day : days)
        s.p().queuePendingDay(day);
    s.f.commit();
}

// The window was read `secondsAgo` before the scene's clock.
void windowReadAgo(HarvestPushScene &s, qint64 secondsAgo)
{
    s.state()->setLastRecentReconciliationAt(AppClock::now().addSecs(-secondsAgo));
    s.f.commit();
}

// Single-entry requests carry the id as the last part of the path. The ids come back in the order
// asked, with repeats kept, so a test can also check for duplicates.
QStringList requestedIDs(const HarvestPushScene &s)
{
    QStringList ids;
    for (const auto &request : s.harvest.requestsMatching("GET", "/v2/time_entries/*"))
        ids << request.path.section('/', -1);
    return ids;
}

} // namespace

// Lets the list serve as a test data column. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Ranges)

// Queued days and the recent window listed again; linked entries the listings lacked fetched by id.
class HarvestDayPullTest : public QObject
{
    Q_OBJECT

private slots:
    // Ranges come out in ascending order whatever the order of the queue. 10 and 1 March lie
    // inside the window and are absorbed by it, while 5 January gets a range of its own. With no
    // window, each day is its own range.
    void rangesCoverQueuedDaysAndTheWindow()
    {
        QCOMPARE(HarvestSyncProvider::pullRanges({"2025-03-10", "2025-01-05", "2025-03-01"},
                                                 std::pair<QString, QString>{"2025-02-26", "2025-03-11"}),
                 Ranges({{"2025-01-05", "2025-01-05"}, {"2025-02-26", "2025-03-11"}}));
        QCOMPARE(HarvestSyncProvider::pullRanges({"2025-03-10", "2025-01-05"}, std::nullopt),
                 Ranges({{"2025-01-05", "2025-01-05"}, {"2025-03-10", "2025-03-10"}}));
    }

    // A row gives the age of the last window read (none means never), the kind of pass and the
    // queue, then the listings expected and whether the read time moves to now.
    void theRecentWindowIsReadOnceADay_data()
    {
        QTest::addColumn<std::optional<qint64>>("readAgo");
        QTest::addColumn<bool>("fullPull");
        QTest::addColumn<QStringList>("queued");
        QTest::addColumn<Ranges>("listed");
        QTest::addColumn<bool>("stamped");
        // The window is 14 days with both ends counted: four in February and ten in March, ending
        // on the scene's current day.
        const std::pair<QString, QString> window{"2025-02-25", "2025-03-10"};
        QTest::newRow("nothing due: no request")
            << std::optional<qint64>(3600) << false << QStringList() << Ranges() << false;
        QTest::newRow("first pull: the window")
            << std::optional<qint64>() << false << QStringList() << Ranges{window} << true;
        // One second short of a day; together with the next row it pins the limit as reached at
        // exactly 86400 seconds.
        QTest::newRow("86399 s ago: not due")
            << std::optional<qint64>(86399) << false << QStringList() << Ranges() << false;
        QTest::newRow("86400 s ago: due")
            << std::optional<qint64>(86400) << false << QStringList() << Ranges{window} << true;
        // In a full pass the window is not listed again, yet its time is stamped, so the next day
        // pull will not find it due.
        QTest::newRow("full pass: queued days only, stamped")
            << std::optional<qint64>() << true << QStringList{"2025-03-09"} << Ranges{{"2025-03-09", "2025-03-09"}}
            << true;
        // The two March days are covered by the window, so three queued days lead to two listings.
        QTest::newRow("queued days inside and outside the window")
            << std::optional<qint64>() << false << QStringList{"2025-03-10", "2025-01-05", "2025-03-01"}
            << Ranges{{"2025-01-05", "2025-01-05"}, window} << true;
    }
    void theRecentWindowIsReadOnceADay()
    {
        QFETCH(std::optional<qint64>, readAgo);
        QFETCH(bool, fullPull);
        QFETCH(QStringList, queued);
        QFETCH(Ranges, listed);
        QFETCH(bool, stamped);
        HarvestPushScene s;
        if (readAgo)
            windowReadAgo(s, *readAgo);
        // Read after the age is set, so rows that expect no stamp compare with the very value the
        // pull started from.
        const auto stampBefore = s.state()->lastRecentReconciliationAt();
        queue(s, queued);

        QVERIFY(!s.pullDays(fullPull));

        QCOMPARE(listedRanges(s), listed);
        // Counts requests of all kinds: nothing may be sent besides the expected listings.
        QCOMPARE(s.harvest.requests().size(), listed.size());
        QCOMPARE(s.state()->lastRecentReconciliationAt(), stamped ? std::optional(AppClock::now()) : stampBefore);
        QCOMPARE(s.pendingDays(), QStringList());
        // The pull has to save its own changes and leave none pending in the context.
        QVERIFY(!s.context().hasChanges());
    }

    // The window follows the Harvest user's zone and not the zone the clock is set in. 00:30 in
    // Berlin is 19:30 on 9 March in New York, so the 14 days run from 24 February to 9 March.
    void theWindowEndsOnTheHarvestUsersDay()
    {
        HarvestPushScene s;
        // 00:30 in Berlin is still the evening before in New York.
        s.clock.set(QDateTime(QDate(2025, 3, 10), QTime(0, 30), QTimeZone("Europe/Berlin")));
        s.state()->setUserTimeZoneIdentifier(QStringLiteral("America/New_York"));
        s.f.commit();
        s.pullDays();
        QCOMPARE(listedRanges(s), Ranges({{"2025-02-24", "2025-03-09"}}));
    }

    void pulledEntriesReachTheStore()
    {
        HarvestPushScene s;
        // A window read an hour ago is not due, which leaves the queued day as the sole listing.
        windowReadAgo(s, 3600);
        const qint64 remoteID = s.harvest.addEntry(s.harvest.entry(10, 20, "2025-01-05", QStringLiteral("9:00am"),
                                                                   QStringLiteral("10:00am"), QStringLiteral("Old")));
        queue(s, {"2025-01-05"});
        s.pullDays();
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(1));
        // The link must carry the server's id, since later pulls find the local entry through it.
        QCOMPARE(s.context().fetchCount<StoredHarvestRecordLink>(FetchDescriptor(field("remoteID") == remoteID)),
                 qint64(1));
        QCOMPARE(s.differences(), QStringList());
    }

    // A day queued while its own listing is under way may have changed after the server answered,
    // so finishing the pull must not clear it. The other day, not queued again, is cleared.
    void aDayQueuedAgainDuringItsListingStays()
    {
        HarvestPushScene s;
        windowReadAgo(s, 3600);
        queue(s, {"2025-01-05", "2025-01-06"});
        // The hook runs when the request reaches the server, which is after the pull has taken its
        // list of days.
        s.harvest.onArrival = [&](const FakeHarvestServer::Request &request) {
            if (request.query.queryItemValue("from") == "2025-01-05")
                queue(s, {"2025-01-05"});
        };
        s.pullDays();
        s.harvest.onArrival = nullptr;
        QCOMPARE(s.pendingDays(), QStringList{"2025-01-05"});
    }

    // Both faults hit the second listing: one is an error status, the other a well-formed page
    // whose next link leads back to itself.
    void aFailedRangeKeepsEveryDay_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("next page back to the first") << "loop";
        QTest::newRow("second of three ranges fails") << "500";
    }
    void aFailedRangeKeepsEveryDay()
    {
        QFETCH(QString, fault);
        HarvestPushScene s;
        windowReadAgo(s, 3600);
        const auto stamp = s.state()->lastRecentReconciliationAt();
        s.harvest.addEntry(s.harvest.entry(10, 20, "2025-01-05", QStringLiteral("9:00am"), QStringLiteral("10:00am")));
        queue(s, {"2025-01-05", "2025-01-06", "2025-01-07"});
        // The path is tested before the counter is raised, so other requests do not shift which
        // listing is hit. The counter lives in the lambda and starts afresh for each row.
        s.harvest.onArrival = [&, listings = 0](const FakeHarvestServer::Request &request) mutable {
            if (request.path != "/v2/time_entries" || ++listings != 2)
                return;
            if (fault == "500") {
                s.harvest.failNext("GET", "/v2/time_entries", FakeHarvestServer::serverError());
                return;
            }
            // Built with the same query as the listing being answered, so the next link is the
            // address of that range's first page. Following it blindly would never end.
            const QUrl first = s.api.makeURL(
                "time_entries",
                {{"from", "2025-01-06"}, {"per_page", "2000"}, {"to", "2025-01-06"}, {"user_id", "7001"}});
            const QJsonObject page{{"time_entries", QJsonArray()},
                                   {"links", QJsonObject{{"next", QString::fromUtf8(first.toEncoded())}}}};
            // The reply is a valid 200, so the pull has to fail because of the repeated link and
            // not because of the status.
            s.harvest.failNext("GET", "/v2/time_entries",
                               FakeHttpServer::Reply::json(200, QJsonDocument(page).toJson()));
        };

        QVERIFY_THROWS_EXCEPTION(AppError, s.pullDays());
        s.harvest.onArrival = nullptr;

        // The pull stops at the failure, so the third range is not requested.
        QCOMPARE(listedRanges(s).size(), 2);
        // Even the first day stays queued, although its listing succeeded: days are cleared after
        // all ranges are through. Listing it again later is harmless, as its entry is already
        // linked.
        QCOMPARE(s.pendingDays().size(), 3);
        QCOMPARE(s.state()->lastRecentReconciliationAt(), stamp);
        // The first range's reconcile stays.
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(1));
    }

    // Four linked entries go missing from their day in different ways: moved to another day,
    // deleted, deleted after a local edit, and handed to another user. Each is asked about by id,
    // and the answer decides what happens to the local entry.
    void linkedEntriesTheListingLackedAreFetched()
    {
        HarvestPushScene s;
        windowReadAgo(s, 3600);
        qint64 moved = 0;
        qint64 deleted = 0;
        qint64 deletedDirty = 0;
        qint64 foreign = 0;
        const auto movedEntry = s.syncedEntry("9:00am", QStringLiteral("10:00am"), "Moved", &moved);
        const auto deletedEntry = s.syncedEntry("11:00am", QStringLiteral("12:00pm"), "Gone", &deleted);
        const auto editedEntry = s.syncedEntry("1:00pm", QStringLiteral("2:00pm"), "Edited", &deletedDirty);
        const auto foreignEntry = s.syncedEntry("3:00pm", QStringLiteral("4:00pm"), "Grace's", &foreign);
        // Has no remote id, so its absence from the listing says nothing about it and it must
        // survive the pull.
        const auto neverPushed = s.addEntry(17, 0, 18, 0);
        // A local change that has not been pushed is what separates the two kinds of deletion
        // checked below.
        editedEntry->setNotes(QStringLiteral("Edited here"));
        QVERIFY(s.f.model.save());
        // Moves the server's clock on a minute, so the remote changes come after the sync.
        s.harvest.now = s.harvest.now.addSecs(60);
        // 1 February is not among the days this pull lists, so the entry can be found by its id
        // alone.
        s.harvest.editEntry(moved, {{"spent_date", "2025-02-01"}});
        s.harvest.deleteEntry(deleted);
        s.harvest.deleteEntry(deletedDirty);
        const FakeHarvestServer::User grace{7002, "Grace", "Hopper", "grace@example.com", std::nullopt};
        s.harvest.otherUsers << grace;
        s.harvest.moveEntryToUser(foreign, grace);
        // The scene's work has already queued this day. Without it no listing would run, and no
        // entry would count as missing.
        QVERIFY(s.pendingDays().contains("2025-03-10"));

        QVERIFY(!s.pullDays());

        QStringList expected{QString::number(moved), QString::number(deleted), QString::number(deletedDirty),
                             QString::number(foreign)};
        QStringList asked = requestedIDs(s);
        // The order of the requests does not matter here, so both lists are sorted the same way.
        asked.sort();
        expected.sort();
        QCOMPARE(asked, expected);
        QCOMPARE(movedEntry->spentDate(), QStringLiteral("2025-02-01"));
        QVERIFY(deletedEntry->isDeleted() && editedEntry->isDeleted());
        // Gives a reason just when exactly one archive exists, so a missing archive and a
        // duplicate both fail the comparison.
        const auto reasonOf = [&](qint64 remoteID) {
            const auto archives = s.context().fetch<StoredRecoverableEntry>(
                FetchDescriptor(field("originalRemoteID") == QString::number(remoteID)));
            return archives.size() == 1 ? archives.front()->reason() : std::nullopt;
        };
        QCOMPARE(reasonOf(deleted), std::optional(EntryRecoveryReason::remoteDeletion));
        QCOMPARE(reasonOf(deletedDirty), std::optional(EntryRecoveryReason::remoteDeletionWithLocalChanges));
        // The archive must hold the text edited here, as the server never had it and the entry
        // itself is gone.
        QCOMPARE(s.context()
                     .fetch<StoredRecoverableEntry>(
                         FetchDescriptor(field("originalRemoteID") == QString::number(deletedDirty)))
                     .front()
                     ->contents()
                     .notes,
                 std::optional<QString>("Edited here"));
        // Another user's entry stays, locked, and is not asked about again.
        QVERIFY(!foreignEntry->isDeleted());
        QVERIFY(HarvestSyncProvider::isLockedForOtherUser(*s.entryLink(foreignEntry->id())));
        QVERIFY(!neverPushed->isDeleted());
        // The day is listed a second time, and that listing is the one request allowed: the locked
        // entry is still missing from it but must not be fetched again.
        queue(s, {"2025-03-10"});
        const qsizetype before = s.harvest.requests().size();
        QVERIFY(!s.pullDays());
        QCOMPARE(s.harvest.requests().size() - before, 1);
    }

    void fullListingVerification_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("ids in ascending order") << "";
        QTest::newRow("404 leaves the id out") << "404";
        QTest::newRow("500 fails") << "500";
    }
    // The full pass hands over what it pulled, and verification adds the linked entries that were
    // missing from it. Of four linked entries, one was pulled and one is waiting for deletion,
    // which leaves two ids to ask about.
    void fullListingVerification()
    {
        QFETCH(QString, fault);
        HarvestPushScene s;
        qint64 listed = 0;
        qint64 first = 0;
        qint64 second = 0;
        qint64 pendingDeletion = 0;
        s.syncedEntry("8:00am", QStringLiteral("9:00am"), "Listed", &listed);
        s.syncedEntry("9:00am", QStringLiteral("10:00am"), "First", &first);
        s.syncedEntry("10:00am", QStringLiteral("11:00am"), "Second", &second);
        const auto deleting = s.syncedEntry("11:00am", QStringLiteral("12:00pm"), "Deleting", &pendingDeletion);
        // An entry about to be deleted needs no check, so its id must not appear among the
        // requests.
        s.entryLink(deleting->id())->setIsDeletionPending(true);
        // A mirror holding the same id as a link is asked about once.
        s.context().insert(StoredHarvestDurationEntry::init(
            s.profile(), second, HarvestPullReconciler::mirrorFields(s.wire(second), "2025-03-10")));
        s.f.commit();
        if (fault == "404")
            s.harvest.deleteEntry(second);
        if (fault == "500")
            s.harvest.failNext("GET", "/v2/time_entries/*", FakeHarvestServer::serverError(), -1);
        // Stands for a full listing that returned a single entry.
        const QList<HarvestTimeEntry> pulled{s.wire(listed)};

        // Stays empty if the call throws, which is how the 500 row is told apart afterwards.
        std::optional<HarvestVerifiedListing> verified;
        try {
            verified = awaitTask(s.p().verifyMissingEntries(pulled, s.api, s.state(), s.harvest.token, s.profile()));
        } catch (const HarvestAPIError &error) {
            QCOMPARE(error.status(), 500);
        }

        QCOMPARE(requestedIDs(s).first(), QString::number(first));
        // An error other than 404 says nothing about whether the entry exists, so the whole
        // verification fails at the first id and returns no partial listing that could be taken
        // for complete.
        if (fault == "500") {
            QVERIFY(!verified);
            QCOMPARE(requestedIDs(s).size(), 1);
            return;
        }
        QCOMPARE(requestedIDs(s), QStringList({QString::number(first), QString::number(second)}));
        QList<qint64> ids;
        for (const auto &entry : verified->entries)
            ids << entry.id;
        const QList<qint64> expected =
            fault == "404" ? QList<qint64>{listed, first} : QList<qint64>{listed, first, second};
        // Pulled entries come first, then the fetched ones in the order asked. A 404 drops the
        // second id without an error, which leaves the listed and the first.
        QCOMPARE(ids, expected);
        QVERIFY(verified->otherUserLocalIDs.isEmpty());
    }

    // An entry that now belongs to another user is neither an error nor part of the verified
    // listing. Its local id is reported separately, so that the reconcile can spare it.
    void anotherUsersEntryNoLongerFailsTheFullPass()
    {
        HarvestPushScene s;
        qint64 foreign = 0;
        const auto entry = s.syncedEntry("9:00am", QStringLiteral("10:00am"), "Grace's", &foreign);
        const FakeHarvestServer::User grace{7002, "Grace", "Hopper", "grace@example.com", std::nullopt};
        s.harvest.otherUsers << grace;
        s.harvest.moveEntryToUser(foreign, grace);
        // Locked with an older text (another language): asked again, and locked with today's text.
        s.entryLink(entry->id())->setIsRemoteLocked(true);
        s.entryLink(entry->id())->setRemoteLockReason(QStringLiteral("Gehört einem anderen Harvest-Nutzer"));
        s.f.commit();

        // Nothing is passed as pulled, so the linked entry counts as missing on both calls.
        const auto verify = [&] {
            return awaitTask(s.p().verifyMissingEntries({}, s.api, s.state(), s.harvest.token, s.profile()));
        };
        const auto verified = verify();

        QVERIFY(verified.entries.isEmpty());
        QCOMPARE(verified.otherUserLocalIDs, QSet<QUuid>{entry->id()});
        QVERIFY(HarvestSyncProvider::isLockedForOtherUser(*s.entryLink(entry->id())));
        // The old text is not recognised as this kind of lock, so the entry is asked about once
        // and the lock is rewritten.
        QCOMPARE(requestedIDs(s).size(), 1);
        // Recognised by its text from now on: no request.
        const auto again = verify();
        QCOMPARE(again.otherUserLocalIDs, QSet<QUuid>{entry->id()});
        // The count covers both calls, so an unchanged 1 means the second sent no request.
        QCOMPARE(requestedIDs(s).size(), 1);

        // The full reconcile keeps the protected entry.
        HarvestPullReconciler reconciler(s.context());
        // The listing handed over is empty, so the set of protected ids is what keeps this entry
        // from being removed as missing.
        awaitTask(reconciler.reconcile(std::nullopt, again.entries, s.profile(), "Europe/Berlin", true,
                                       again.otherUserLocalIDs, {}));
        QVERIFY(!entry->isDeleted());
    }
};

TICKWELL_TEST(HarvestDayPullTest)
#include "HarvestDayPullTest.moc"
