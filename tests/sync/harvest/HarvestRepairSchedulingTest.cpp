#include "HarvestRepairScene.h"
#include "LogCapture.h"
#include "TestRegistry.h"
#include "net/NetworkError.h"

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
    std::optional<HarvestRepairLog::Event> pending(const QUuid &localID) const
    {
        for (const auto &event : repair->repairLog().loadPendingRepairs(profile())) {
            if (event.localID == localID)
                return event;
        }
        return std::nullopt;
    }
};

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
