#include "HarvestRepairScene.h"
#include "LogCapture.h"
#include "TestRegistry.h"
#include "model/StoredHarvestUndoneChange.h"
#include "net/NetworkError.h"
#include "sync/harvest/HarvestAPIError.h"

#include <QTest>

namespace {

QString path(qint64 id)
{
    return "/v2/time_entries/" + QString::number(id);
}

QList<qint64> idsOf(const QList<HarvestTimeEntry> &entries)
{
    QList<qint64> ids;
    for (const auto &e : entries)
        ids.append(e.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

struct SchedulingScene : HarvestRepairScene {
    // The pulled batch: every entry the fake has.
    QList<HarvestTimeEntry> batch() const
    {
        QList<HarvestTimeEntry> list;
        for (const auto &object : harvest.entries())
            list.append(wire(object));
        return list;
    }
    HarvestRepairResumption resume(bool isFull = false, const QSet<QUuid> &excluded = {})
    {
        return awaitTask(
            repair->resumeDeferredRepairs(batch(), api, state(), harvest.token, profile(), isFull, excluded));
    }
    // A listing page of the given entries whose "next" link is `next`.
    FakeHttpServer::Reply page(const QList<qint64> &ids, const QString &next) const
    {
        QJsonArray entries;
        for (const qint64 id : ids)
            entries.append(*harvest.entryWithID(id));
        const QString first = harvest.baseURL().toString() + QStringLiteral("/time_entries");
        const QJsonObject links{{"first", first}, {"next", next}, {"previous", QJsonValue::Null}, {"last", first}};
        const QJsonObject body{{"time_entries", entries}, {"per_page", 2000}, {"links", links}};
        return FakeHttpServer::Reply::json(200, QJsonDocument(body).toJson());
    }
    std::optional<HarvestRepairLog::Event> pending(const QUuid &localID) const
    {
        for (const auto &event : repair->repairLog().loadPendingRepairs(profile())) {
            if (event.localID == localID)
                return event;
        }
        return std::nullopt;
    }
};

// Closes a copy in Harvest the way `closing` says: "locked", "approved" or "invoiced".
void close(SchedulingScene &s, const QString &closing, qint64 id)
{
    if (closing == QLatin1String("locked"))
        s.harvest.lockEntry(id, QStringLiteral("Locked for this Time Period"));
    else if (closing == QLatin1String("approved"))
        s.harvest.approveEntry(id);
    else
        s.harvest.invoiceEntry(id, 9001, QStringLiteral("INV-1"));
}

class HarvestRepairSchedulingTest : public QObject
{
    Q_OBJECT

private slots:
    void aBatchWithoutDuplicatesPassesUntouched()
    {
        SchedulingScene s;
        s.syncedEntry(QStringLiteral("9:00am"), QStringLiteral("10:30am"), QStringLiteral("Design"));
        s.syncedEntry(QStringLiteral("11:00am"), QStringLiteral("12:00pm"), QStringLiteral("Review"));
        const qsizetype before = s.harvest.requests().size();
        const auto result = s.resume();
        QCOMPARE(s.harvest.requests().size(), before);
        QCOMPARE(idsOf(result.entries), idsOf(s.batch()));
        QVERIFY(result.keptLocalIDs.isEmpty() && result.keptRemoteIDs.isEmpty());
        QVERIFY(!result.isRepairPending);
        QVERIFY(result.cursorsAllowed);
        QVERIFY(!QFile::exists(s.logPath()));
    }

    void duplicatesInTheBatchAreRepaired()
    {
        SchedulingScene s;
        QList<qint64> ids;
        const auto local = s.entryWithCopies(1, &ids);
        const qsizetype before = s.harvest.requests().size();
        const auto result = s.resume();
        QCOMPARE(s.requestLog(before).first(), "GET /v2/time_entries?external_reference_id=" + uuidLower(local->id())
                                                   + "&per_page=2000&user_id=7001");
        QCOMPARE(idsOf(result.entries), QList<qint64>{ids[0]});
        QVERIFY(!result.isRepairPending);
        QCOMPARE(s.harvest.entries().size(), 1);
        QCOMPARE(s.differences(), QStringList());
    }

    void aFailedRepairBacksOffUntilDue()
    {
        SchedulingScene s;
        QList<qint64> ids;
        const auto local = s.entryWithCopies(1, &ids);
        s.harvest.failNext("GET", path(ids[1]), FakeHarvestServer::unprocessable("Locked"), -1);

        auto result = s.resume();
        QVERIFY(result.isRepairPending);
        QVERIFY(result.entries.isEmpty());
        QCOMPARE(result.keptLocalIDs, QSet<QUuid>{local->id()});
        QCOMPARE(result.keptRemoteIDs, (QSet<qint64>{ids[0], ids[1]}));
        auto event = s.pending(local->id());
        QVERIFY(event);
        QCOMPARE(event->phase, QStringLiteral("deferred"));
        QCOMPARE(event->retry->attempt, 1);
        QCOMPARE(event->retry->after, s.p().now().addSecs(60));
        QCOMPARE(event->detail, std::optional<QString>("Harvest HTTP 422"));

        // Not due, nothing changed: held back without a request.
        s.clock.advance(59);
        qsizetype before = s.harvest.requests().size();
        result = s.resume();
        QCOMPARE(s.harvest.requests().size(), before);
        QVERIFY(result.isRepairPending);

        // Due: it runs and fails again, one attempt further.
        s.clock.advance(1);
        result = s.resume();
        QVERIFY(s.harvest.requests().size() > before);
        QCOMPARE(s.pending(local->id())->retry->attempt, 2);
        QCOMPARE(s.pending(local->id())->retry->after, s.p().now().addSecs(120));

        // A full pass runs it at once; the count goes on up to 7 and stays.
        QList<qint64> attempts;
        for (int i = 0; i < 6; ++i) {
            s.resume(true);
            attempts.append(s.pending(local->id())->retry->attempt);
        }
        QCOMPARE(attempts, (QList<qint64>{3, 4, 5, 6, 7, 7}));
        QCOMPARE(s.pending(local->id())->retry->after, s.p().now().addSecs(3600));

        // A local edit is a change: the next run goes at once and starts counting again.
        local->setNotes(QStringLiteral("Edited"));
        QVERIFY(s.f.model.save());
        before = s.harvest.requests().size();
        s.resume();
        QVERIFY(s.harvest.requests().size() > before);
        QCOMPARE(s.pending(local->id())->retry->attempt, 1);

        // Once Harvest lets go, the pending repair completes.
        s.harvest.clearFaults();
        s.clock.advance(60);
        result = s.resume();
        QVERIFY(!result.isRepairPending);
        QVERIFY(!s.pending(local->id()));
        QCOMPARE(s.harvest.entries().size(), 1);
    }

    void aRetryTimeFarAheadCountsAsDue()
    {
        SchedulingScene s;
        QList<qint64> ids;
        const auto local = s.entryWithCopies(1, &ids);
        s.harvest.failNext("GET", path(ids[1]), FakeHarvestServer::unprocessable("Locked"), 1);
        s.resume();
        auto event = *s.pending(local->id());
        // Written under a clock two days ahead.
        event.retry->after = s.p().now().addDays(2);
        HarvestRepairLog(s.folder.filePath("Logs")).savePendingRepair(event);
        s.resume();
        QVERIFY(!s.pending(local->id()));
        QCOMPARE(s.harvest.entries().size(), 1);
    }

    void aNetworkErrorEndsTheCallWithoutDeferring()
    {
        SchedulingScene s;
        QList<qint64> ids;
        const auto local = s.entryWithCopies(1, &ids);
        // Qt sends a dropped GET again by itself: a reply that never comes stands for the lost network.
        s.api.setTimeout(std::chrono::milliseconds(300));
        s.harvest.failNext("GET", path(ids[1]), FakeHttpServer::Reply::hang());
        QVERIFY_THROWS_EXCEPTION(NetworkError, s.resume());
        QVERIFY(!QFile::exists(s.logPath()));
        QVERIFY(!s.pending(local->id()));
    }

    void excludedEntriesAreHeldBackUntouched()
    {
        SchedulingScene s;
        QList<qint64> ids;
        const auto local = s.entryWithCopies(1, &ids);
        const qsizetype before = s.harvest.requests().size();
        const auto result = s.resume(false, {local->id()});
        QCOMPARE(s.harvest.requests().size(), before);
        QVERIFY(result.isRepairPending);
        QVERIFY(result.entries.isEmpty());
        QCOMPARE(s.harvest.entries().size(), 2);
    }

    void theRefetchReadsEveryPage()
    {
        SchedulingScene s;
        QList<qint64> ids;
        const auto local = s.entryWithCopies(2, &ids);
        s.harvest.maxPageSize = 1;
        // A copy the pull did not see yet (it came in after the listing) is on the last page.
        const QList<HarvestTimeEntry> listed = s.batch();
        const qint64 late = s.addCopy(local->id(), QStringLiteral("9:00am"), QStringLiteral("10:30am"), "Design");
        const qsizetype before = s.harvest.requests().size();
        const auto result = awaitTask(
            s.repair->resumeDeferredRepairs(listed, s.api, s.state(), s.harvest.token, s.profile(), false, {}));
        QCOMPARE(s.harvest.requestsMatching("GET", QStringLiteral("/v2/time_entries")).size(), 4);
        QVERIFY(s.requestLog(before).contains("DELETE " + path(late)));
        QCOMPARE(idsOf(result.entries), QList<qint64>{ids[0]});
        QCOMPARE(s.harvest.entries().size(), 1);
        QCOMPARE(s.differences(), QStringList());
    }

    void aNextLinkOffTheAPIOrBackEndsTheRefetch_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("pages");
        QTest::newRow("another host") << "https://harvest.example.net/v2/time_entries?page=2" << 1;
        QTest::newRow("another port") << "http://127.0.0.1:1/v2/time_entries?page=2" << 1;
        QTest::newRow("outside the API") << "/admin/time_entries?page=2" << 1;
        QTest::newRow("back to the first page") << "first" << 2;
    }
    void aNextLinkOffTheAPIOrBackEndsTheRefetch()
    {
        QFETCH(QString, next);
        QFETCH(int, pages);
        SchedulingScene s;
        QList<qint64> ids;
        const auto local = s.entryWithCopies(1, &ids);
        const QString base = s.harvest.baseURL().toString();
        const QString firstURL =
            base + "/time_entries?external_reference_id=" + uuidLower(local->id()) + "&per_page=2000&user_id=7001";
        if (next == "first") {
            // Page 2 leads back to the first page.
            s.harvest.failNext("GET", "/v2/time_entries", s.page({ids[0]}, base + "/time_entries?page=2"));
            s.harvest.failNext("GET", "/v2/time_entries", s.page({ids[1]}, firstURL));
        } else {
            // The API's own scheme, host and port, outside its path.
            const QString link = next.startsWith('/') ? base.chopped(3) + next : next;
            s.harvest.failNext("GET", "/v2/time_entries", s.page(ids, link));
        }
        QVERIFY_THROWS_EXCEPTION(HarvestAPIError, s.resume());
        QCOMPARE(s.harvest.requestsMatching("GET", QStringLiteral("/v2/time_entries")).size(), pages);
        // Nothing was changed on either side, and nothing journalled: a bad reply is no deferral.
        QCOMPARE(s.harvest.entries().size(), 2);
        QVERIFY(!QFile::exists(s.logPath()));
    }

    void moreThanAThousandGroupsAreAllSeen()
    {
        SchedulingScene s;
        // A thousand entries in step with their single copies ...
        for (int i = 0; i < 1000; ++i) {
            const auto entry = StoredEntry::init(QUuid::createUuid(), QStringLiteral("2025-03-10"),
                                                 s.at(10, 6).addSecs(60 * i), s.at(10, 6).addSecs(60 * i + 30));
            s.context().insert(entry);
            // Alike but for their references: never one group.
            QJsonObject copy = s.harvest.entry(10, 20, QStringLiteral("2025-03-09"), QStringLiteral("7:00am"),
                                               QStringLiteral("7:30am"));
            copy.insert("external_reference", s.referenceOf(entry->id()));
            s.link(HarvestRecordKind::entry, entry->id(), s.harvest.addEntry(copy));
        }
        s.f.commit();
        // ... and one whose copy is gone while another copy of it is there.
        QList<qint64> ids;
        const auto local = s.entryWithCopies(1, &ids);
        s.harvest.deleteEntry(ids[0]);
        const qsizetype before = s.harvest.requests().size();
        const auto result = s.resume();
        QVERIFY(!result.isRepairPending);
        QCOMPARE(s.entryLink(local->id())->remoteID(), std::optional(ids[1]));
        QCOMPARE(result.entries.size(), 1001);
        // Only that one group went to Harvest: its refetch, the read of the gone copy and of the copy left,
        // then the survivor's read and update.
        for (const QString &request : s.requestLog(before))
            QVERIFY2(request.contains(QString::number(ids[0])) || request.contains(QString::number(ids[1]))
                         || request.contains(uuidLower(local->id())),
                     qPrintable(request));
    }

    // A copy Harvest closed (locked, approved, invoiced) can be neither deleted nor rewritten. The
    // sent entry closed beside the same entry made by hand in Harvest: the group is settled as it is,
    // before the repair's first write, a deferral of it ends, and every copy goes on to the pull. A
    // pending file that cannot be cleared leaves the pass going.
    void aGroupWithAClosedCopyIsSettledAsItIs_data()
    {
        QTest::addColumn<QString>("closing");
        QTest::addColumn<bool>("deferredBefore");
        QTest::addColumn<bool>("journalFails");
        QTest::newRow("locked") << "locked" << false << false;
        QTest::newRow("invoiced") << "invoiced" << false << false;
        QTest::newRow("approved, deferred before") << "approved" << true << false;
        QTest::newRow("locked, deferred before, journal unwritable") << "locked" << true << true;
    }
    void aGroupWithAClosedCopyIsSettledAsItIs()
    {
        QFETCH(QString, closing);
        QFETCH(bool, deferredBefore);
        QFETCH(bool, journalFails);
        SchedulingScene s;
        QList<qint64> ids;
        s.entryWithCopies(0, &ids);
        ids.append(s.harvest.addEntry(s.harvest.entry(10, 20, QStringLiteral("2025-03-10"), QStringLiteral("9:00am"),
                                                      QStringLiteral("10:30am"), QStringLiteral("Design, by hand"))));
        if (deferredBefore) {
            s.harvest.failNext("GET", path(ids[1]), FakeHarvestServer::unprocessable("Busy"));
            QVERIFY(s.resume().isRepairPending);
            QVERIFY(!s.repair->repairLog().loadPendingRepairs(s.profile()).isEmpty());
        }
        close(s, closing, ids[0]);
        if (journalFails) {
            QVERIFY(QFile::remove(s.logPath()));
            QVERIFY(QDir().mkpath(s.logPath()));
        }
        const qsizetype before = s.harvest.requests().size();
        LogCapture log;
        const auto result = s.resume();

        QVERIFY(!result.isRepairPending);
        QVERIFY(result.keptLocalIDs.isEmpty() && result.keptRemoteIDs.isEmpty());
        QCOMPARE(idsOf(result.entries), ids);
        for (const QString &request : s.requestLog(before))
            QVERIFY2(request.startsWith(QLatin1String("GET /v2/time_entries?external_reference_id=")),
                     qPrintable(request));
        QCOMPARE(s.harvest.entries().size(), 2);
        QVERIFY(s.repair->deferredRepairs().isEmpty());
        // Its pending file is the group's, named after no entry (the copy made by hand has no reference).
        QCOMPARE(s.repair->repairLog().loadPendingRepairs(s.profile()).isEmpty(), !journalFails);
        QCOMPARE(log.contains(QStringLiteral("Could not settle Harvest repair")), journalFails);
    }

    // Two copies carrying the entry's one reference (a create whose answer was lost), one closed in
    // Harvest: one entry sent twice. The open copy goes (kept for recovery), the closed one stays as
    // Harvest holds it, and the entry links to it; a deferral of the pair ends.
    void aTrueDuplicateKeepsItsClosedCopy_data()
    {
        QTest::addColumn<QString>("closing");
        QTest::addColumn<int>("closedCopy");
        QTest::addColumn<bool>("deferredBefore");
        QTest::newRow("second copy locked") << "locked" << 1 << false;
        QTest::newRow("first copy invoiced") << "invoiced" << 0 << false;
        QTest::newRow("second copy approved, deferred before") << "approved" << 1 << true;
    }
    void aTrueDuplicateKeepsItsClosedCopy()
    {
        QFETCH(QString, closing);
        QFETCH(int, closedCopy);
        QFETCH(bool, deferredBefore);
        SchedulingScene s;
        QList<qint64> ids;
        const auto local = s.entryWithCopies(1, &ids);
        if (deferredBefore) {
            s.harvest.failNext("GET", path(ids[1]), FakeHarvestServer::unprocessable("Busy"));
            QVERIFY(s.resume().isRepairPending);
            QVERIFY(s.pending(local->id()));
        }
        close(s, closing, ids[closedCopy]);
        const qint64 closedID = ids[closedCopy];
        const qint64 openID = ids[1 - closedCopy];

        const auto result = s.resume();

        QVERIFY(!result.isRepairPending);
        QCOMPARE(idsOf(result.entries), QList<qint64>{closedID});
        QCOMPARE(s.harvest.entries().size(), 1);
        QVERIFY(s.harvest.entryWithID(closedID));
        QVERIFY(s.harvest.requestsMatching("PATCH", QStringLiteral("/v2/time_entries/*")).isEmpty());
        QCOMPARE(s.entryLink(local->id())->remoteID(), std::optional(closedID));
        QVERIFY(s.p().storedEntry(local->id()));
        const auto kept = s.context().fetch<StoredRecoverableEntry>();
        QCOMPARE(kept.size(), size_t(1));
        QCOMPARE(kept.front()->originalRemoteID(), std::optional(QString::number(openID)));
        QVERIFY(s.repair->deferredRepairs().isEmpty());
        QVERIFY(!s.pending(local->id()));
    }

    // Harvest refuses to delete the open copy of an entry sent twice, or to rewrite the copy that
    // stays (its own rule, the user's rights, an archived project or task): the entry stays doubled
    // there. The user is told once which entry that is, and the repair waits its turn like any
    // deferral instead of asking again at every pass; meanwhile both copies go on to the pull, as
    // Harvest holds them, and the pass is complete. Once Harvest lets it, the repair ends.
    void aCopyHarvestWillNotDeleteIsToldOnceAndWaits_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("closedCopy");
        QTest::addColumn<QByteArray>("refusedMethod");
        QTest::newRow("422, beside a closed copy") << 422 << true << QByteArray("DELETE");
        QTest::newRow("403, beside a closed copy") << 403 << true << QByteArray("DELETE");
        QTest::newRow("422, both open") << 422 << false << QByteArray("DELETE");
        QTest::newRow("422 to the rewrite, both open") << 422 << false << QByteArray("PATCH");
    }
    void aCopyHarvestWillNotDeleteIsToldOnceAndWaits()
    {
        QFETCH(int, status);
        QFETCH(bool, closedCopy);
        QFETCH(QByteArray, refusedMethod);
        SchedulingScene s;
        QList<qint64> ids;
        const auto local = s.entryWithCopies(1, &ids);
        if (closedCopy)
            close(s, QStringLiteral("locked"), ids[0]);
        const FakeHttpServer::Reply refusal =
            status == 403 ? FakeHarvestServer::forbidden() : FakeHarvestServer::unprocessable("Not allowed");
        // The copy that goes, or the one that stays.
        s.harvest.failNext(refusedMethod, path(ids[refusedMethod == "DELETE" ? 1 : 0]), refusal, -1);
        const auto refusedRequests = [&] {
            return s.harvest.requestsMatching(refusedMethod, QStringLiteral("/v2/time_entries/*")).size();
        };
        const auto notices = [&] {
            QStringList told;
            for (const auto &change : StoredHarvestUndoneChange::ofConnection(s.context(), s.profile()))
                told << change->kindRaw() + QLatin1Char(' ') + uuidUpper(change->entryID());
            return told;
        };
        const QStringList toldOnce{QStringLiteral("doubled ") + uuidUpper(local->id())};

        const auto waits = [&](const HarvestRepairResumption &result) {
            QVERIFY(!result.isRepairPending);
            QVERIFY(result.keptLocalIDs.isEmpty());
            QVERIFY(result.keptRemoteIDs.isEmpty());
            QCOMPARE(idsOf(result.entries), (QList<qint64>{ids[0], ids[1]}));
        };
        auto result = s.resume();
        waits(result);
        QCOMPARE(refusedRequests(), 1);
        QCOMPARE(s.harvest.entries().size(), 2);
        QCOMPARE(s.pending(local->id())->retry->attempt, 1);
        // Nothing was removed: Recover Entries has nothing to bring back.
        QCOMPARE(s.context().fetchCount<StoredRecoverableEntry>(), qint64(0));

        // The next passes before the wait is over ask Harvest nothing.
        for (int pass = 0; pass < 3; ++pass) {
            s.clock.advance(15);
            result = s.resume();
            waits(result);
            QCOMPARE(refusedRequests(), 1);
        }
        QCOMPARE(notices(), toldOnce);
        // Due: tried once more, refused again, not told again; the wait grows.
        s.clock.advance(15);
        waits(s.resume());
        // Another resumption of the same pass (a day pull) with the entry kept back by the pass.
        waits(s.resume(false, {local->id()}));
        QCOMPARE(refusedRequests(), 2);
        QCOMPARE(notices(), toldOnce);
        QCOMPARE(s.pending(local->id())->retry->attempt, 2);

        s.harvest.clearFaults();
        s.clock.advance(120);
        result = s.resume();
        QVERIFY(!result.isRepairPending);
        QVERIFY(!s.pending(local->id()));
        QCOMPARE(s.harvest.entries().size(), 1);
        QCOMPARE(s.entryLink(local->id())->remoteID(), std::optional(ids[0]));
        QCOMPARE(notices(), toldOnce);
        const auto kept = s.context().fetch<StoredRecoverableEntry>();
        QCOMPARE(kept.size(), size_t(1));
        QCOMPARE(kept.front()->originalRemoteID(), std::optional(QString::number(ids[1])));
    }

    // An entry sent twice, one copy closed in Harvest without clock times (hours only, or a running
    // timer): the entry here cannot stand for it, and neither copy can go. Nothing waits for a
    // repair that can never run: both copies go on to the pull, the pass is complete, and the user
    // is told which entry Harvest holds twice (once: the pull then holds both copies).
    void aClosedCopyWithoutClockTimesIsKeptAndToldOnce_data()
    {
        QTest::addColumn<QJsonObject>("closedCopy");
        QTest::addColumn<bool>("deferredBefore");
        QTest::newRow("hours only") << QJsonObject{{"started_time", QJsonValue::Null}, {"ended_time", QJsonValue::Null}}
                                    << false;
        QTest::newRow("hours only, deferred before")
            << QJsonObject{{"started_time", QJsonValue::Null}, {"ended_time", QJsonValue::Null}} << true;
        QTest::newRow("a running timer") << QJsonObject{{"ended_time", QJsonValue::Null}, {"is_running", true}}
                                         << false;
    }
    void aClosedCopyWithoutClockTimesIsKeptAndToldOnce()
    {
        QFETCH(QJsonObject, closedCopy);
        QFETCH(bool, deferredBefore);
        SchedulingScene s;
        QList<qint64> ids;
        const auto local = s.entryWithCopies(1, &ids);
        if (deferredBefore) {
            s.harvest.failNext("GET", path(ids[1]), FakeHarvestServer::unprocessable("Busy"));
            QVERIFY(s.resume().isRepairPending);
            QVERIFY(s.pending(local->id()));
        }
        s.harvest.editEntry(ids[1], closedCopy);
        close(s, QStringLiteral("approved"), ids[1]);
        const auto notices = [&] {
            QStringList told;
            for (const auto &change : StoredHarvestUndoneChange::ofConnection(s.context(), s.profile()))
                told << change->kindRaw() + QLatin1Char(' ') + change->entryText();
            return told;
        };

        for (const bool full : {false, true}) {
            s.clock.advance(3600);
            const auto result = s.resume(full);
            QVERIFY(!result.isRepairPending);
            QVERIFY(result.keptLocalIDs.isEmpty());
            QCOMPARE(idsOf(result.entries), ids);
            QVERIFY(!s.pending(local->id()));
            QCOMPARE(s.harvest.entries().size(), 2);
            QVERIFY(s.harvest.requestsMatching("DELETE", QStringLiteral("/v2/time_entries/*")).isEmpty());
            if (!full)
                QCOMPARE(notices(), QStringList{QStringLiteral("doubled ") + HarvestEntryFailure::entryText(*local)});
        }
    }

    // Three alike entries made by hand in Harvest, their repair waiting; then one is moved to other
    // times there. It matches the others no more: the repair leaves it as Harvest holds it and hands
    // it on to the pull, and the two still alike become one.
    void aCopyMovedAwayWhileTheRepairWaitsLeavesTheGroup()
    {
        SchedulingScene s;
        QList<qint64> ids;
        for (const QString notes : {"Design", "Design, again", "Design, once more"})
            ids.append(s.harvest.addEntry(s.harvest.entry(10, 20, QStringLiteral("2025-03-10"),
                                                          QStringLiteral("9:00am"), QStringLiteral("10:30am"), notes)));
        s.harvest.failNext("GET", path(ids[0]), FakeHarvestServer::unprocessable("Busy"));
        QVERIFY(s.resume().isRepairPending);
        s.harvest.now = s.harvest.now.addSecs(60);
        s.harvest.editEntry(ids[2], {{"started_time", "11:00am"}, {"ended_time", "12:30pm"}});
        s.clock.advance(120);

        const auto result = s.resume();

        QVERIFY(!result.isRepairPending);
        QVERIFY(result.keptRemoteIDs.isEmpty());
        QCOMPARE(idsOf(result.entries), (QList<qint64>{ids[0], ids[2]}));
        for (const auto &entry : result.entries)
            QCOMPARE(entry, s.wire(entry.id));
        QCOMPARE(s.harvest.entries().size(), 2);
        QVERIFY(!s.harvest.entryWithID(ids[1]));
        QCOMPARE(s.harvest.entryWithID(ids[2])->value("notes").toString(), QStringLiteral("Design, once more"));
        QVERIFY(s.harvest.requestsMatching("PATCH", path(ids[2])).isEmpty());
        QVERIFY(s.repair->repairLog().loadPendingRepairs(s.profile()).isEmpty());
    }

    void aDeferralThatCannotBeWrittenStaysInMemory()
    {
        SchedulingScene s;
        QList<qint64> ids;
        const auto local = s.entryWithCopies(1, &ids);
        s.harvest.failNext("GET", path(ids[1]), FakeHarvestServer::unprocessable("Locked"), -1);
        // Pending files cannot be written; the log can.
        QVERIFY(QDir().mkpath(s.folder.filePath("Logs")));
        QVERIFY(QDir().mkpath(s.repair->repairLog().pendingPath(s.profile(), local->id())));
        LogCapture log;
        auto result = s.resume();
        QVERIFY(!result.cursorsAllowed);
        QVERIFY(result.isRepairPending);
        QVERIFY(s.repair->deferredRepairs().contains(local->id()));
        QVERIFY(log.contains(QStringLiteral("Could not persist deferred Harvest repair")));
        // Not due yet: the in-memory deferral holds it back, and still says it is not on disk.
        const qsizetype before = s.harvest.requests().size();
        result = s.resume();
        QCOMPARE(s.harvest.requests().size(), before);
        QVERIFY(!result.cursorsAllowed);
    }
};

TICKWELL_TEST(HarvestRepairSchedulingTest)
#include "HarvestRepairSchedulingTest.moc"
