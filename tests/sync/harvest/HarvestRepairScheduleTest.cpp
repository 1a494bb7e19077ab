/*
 * Tests the decisions about when a deferred duplicate repair runs: how long it backs off, whether
 * its time has come, which entries need a repair, in what order they are visited and whether
 * anything changed since the deferral. The tests call HarvestRepairSchedule directly with values
 * built here and measure time from one fixed instant, so no server, journal or real clock takes
 * part. QTest runs each test once per row of its `_data` slot. It looks columns up by name and
 * type at run time, so the addColumn and QFETCH lines must agree.
 */
#include "TestRegistry.h"
#include "model/StoredHarvestRecordLink.h"
#include "sync/harvest/HarvestRepairSchedule.h"
#include "text/UuidText.h"

#include <QTest>

namespace {

const QUuid connection("11111111-2222-4333-8444-555555555555");
const QUuid localEntry("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");
const QTimeZone berlin("Europe/Berlin");
const QDateTime now(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);

// Two copies built here differ only in their id, so a row can change one field and know that this
// field decided the result. With `referenced` false the copy can be matched to the entry only by
// its contents: user, project, task, day and times.
HarvestTimeEntry copy(qint64 id, bool referenced = true)
{
    HarvestTimeEntry e;
    e.id = id;
    e.spentDate = "2025-03-10";
    e.user = {7001, "Ada"};
    e.project = {10, "Website"};
    e.task = {20, "Design"};
    e.hours = 1.5;
    e.approvalStatus = "unsubmitted";
    e.startedTime = "9:00am";
    e.endedTime = "10:30am";
    e.updatedAt = "2025-03-10T10:00:00Z";
    if (referenced)
        e.externalReference =
            HarvestExternalReference{uuidLower(localEntry), "tevra-time-entry", uuidLower(connection), {}};
    return e;
}

// Takes the copy by value, so the caller's record stays stopped. The end time has to go together
// with setting the flag, or the record would be running and ended at once.
HarvestTimeEntry running(HarvestTimeEntry e)
{
    e.endedTime.reset();
    e.isRunning = true;
    return e;
}

// The remote ID is that of the first saved copy, 12, so the link and the saved records agree
// unless a row changes them.
HarvestRepairLocalState state(bool dirty = false)
{
    HarvestRepairLocalState s;
    s.id = localEntry;
    s.dirty = dirty;
    s.remoteID = 12;
    return s;
}

// The retry holds one local state, which the rows compare with the states at hand. Its attempt and
// wait fit the back-off table: attempt 2 waits 120 seconds.
HarvestRepairLog::Event deferred(const QList<HarvestTimeEntry> &records)
{
    HarvestRepairLog::Event e;
    e.localID = localEntry;
    e.phase = "deferred";
    e.records = records;
    e.retry = HarvestRepairRetry{2, now.addSecs(120), {state()}};
    return e;
}

} // namespace

// Lets QTest carry the optional event as a data column. The macro specializes a Qt template, so it
// has to stay outside the anonymous namespace.
Q_DECLARE_METATYPE(std::optional<HarvestRepairLog::Event>)

class HarvestRepairScheduleTest : public QObject
{
    Q_OBJECT

private slots:
    void backOff_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<std::optional<qint64>>("previous");
        QTest::addColumn<qint64>("attempt");
        QTest::addColumn<qint64>("delay");
        // The wait doubles from 60 seconds: attempt 5 gives 60 × 16 = 960. Attempt 7 would give 60
        // × 64 = 3840 and is held at 3600, and the count stops there too.
        QTest::newRow("first deferral") << false << std::optional<qint64>() << qint64(1) << qint64(60);
        QTest::newRow("second") << false << std::optional<qint64>(1) << qint64(2) << qint64(120);
        QTest::newRow("fifth") << false << std::optional<qint64>(4) << qint64(5) << qint64(960);
        QTest::newRow("6 → 7") << false << std::optional<qint64>(6) << qint64(7) << qint64(3600);
        QTest::newRow("7 stays 7") << false << std::optional<qint64>(7) << qint64(7) << qint64(3600);
        QTest::newRow("a change starts again") << true << std::optional<qint64>(6) << qint64(1) << qint64(60);
    }
    void backOff()
    {
        QFETCH(bool, changed);
        QFETCH(std::optional<qint64>, previous);
        QFETCH(qint64, attempt);
        QFETCH(qint64, delay);
        std::optional<HarvestRepairRetry> retry;
        // Without a previous attempt the retry stays empty, which is the first deferral. The time
        // and the empty states are filler, as the rows vary only the attempt.
        if (previous)
            retry = HarvestRepairRetry{*previous, now, {}};
        QCOMPARE(HarvestRepairSchedule::nextAttempt(changed, retry), attempt);
        QCOMPARE(HarvestRepairSchedule::delaySeconds(attempt), delay);
    }

    void due_data()
    {
        QTest::addColumn<qint64>("afterSeconds");
        QTest::addColumn<bool>("due");
        QTest::newRow("a minute ahead") << qint64(60) << false;
        QTest::newRow("now") << qint64(0) << true;
        QTest::newRow("passed") << qint64(-1) << true;
        // The back-off never waits longer than 3600 seconds, so a retry time exactly that far
        // ahead is still believed. One second more cannot come from the same clock and counts as
        // due; otherwise a wrong clock could hold a repair back for days.
        QTest::newRow("the longest wait ahead") << qint64(3600) << false;
        QTest::newRow("beyond the longest wait: a clock that ran ahead") << qint64(3601) << true;
        QTest::newRow("two days ahead") << qint64(2 * 86400) << true;
    }
    void due()
    {
        QFETCH(qint64, afterSeconds);
        QFETCH(bool, due);
        QCOMPARE(HarvestRepairSchedule::isDue(now, now.addSecs(afterSeconds)), due);
    }

    void candidates_data()
    {
        QTest::addColumn<bool>("hasLink");
        QTest::addColumn<std::optional<qint64>>("linkRemote");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("candidate");
        using Id = std::optional<qint64>;
        QTest::newRow("one copy, its link") << true << Id(12) << false << false << QList<qint64>{12} << false << false;
        QTest::newRow("two copies") << true << Id(12) << false << false << QList<qint64>{12, 15} << false << true;
        // A single copy is enough when the link names a different one: the link says 9, but
        // Harvest holds 12.
        QTest::newRow("link to another copy") << true << Id(9) << false << false << QList<qint64>{12} << false << true;
        QTest::newRow("deletion waits") << true << Id(12) << false << true << QList<qint64>{12} << false << true;
        // An unsent local change takes the waiting deletion out of consideration, so this row
        // differs from the one above only in `dirty`.
        QTest::newRow("deleting and dirty") << true << Id(12) << true << true << QList<qint64>{12} << false << false;
        // A pending repair is enough by itself, even with no link and no copy at hand, so that it
        // can still be finished.
        QTest::newRow("pending repair") << false << Id() << false << false << QList<qint64>{} << true << true;
        QTest::newRow("no link, one copy") << false << Id() << false << false << QList<qint64>{12} << false << false;
    }
    void candidates()
    {
        QFETCH(bool, hasLink);
        QFETCH(std::optional<qint64>, linkRemote);
        QFETCH(bool, dirty);
        QFETCH(bool, deleting);
        QFETCH(QList<qint64>, ids);
        QFETCH(bool, pending);
        QFETCH(bool, candidate);
        auto link = StoredHarvestRecordLink::init(connection, HarvestRecordKind::entry, localEntry, linkRemote,
                                                  std::nullopt, dirty, true);
        link->setIsDeletionPending(deleting);
        const QSet<qint64> set(ids.cbegin(), ids.cend());
        // The link is built for every row and replaced by null where the row has none, so `dirty`
        // and `deleting` count only with a link.
        QCOMPARE(HarvestRepairSchedule::isCandidate(hasLink ? link.get() : nullptr, set, pending), candidate);
    }

    void visitingOrderIsTextOrder()
    {
        // QUuid orders by variant first; the text puts "1…" before "A…".
        const QUuid ncs("a0000000-0000-4000-0000-000000000000");
        const QUuid dce("10000000-0000-4000-8000-000000000000");
        const QUuid dce2("b0000000-0000-4000-8000-000000000000");
        // Sorting with QUuid's own operator would put `ncs` first because of its variant. The
        // input is unsorted too, so returning it unchanged also fails.
        QCOMPARE(HarvestRepairSchedule::visitingOrder({dce2, ncs, dce}), (QList<QUuid>{dce, ncs, dce2}));
    }

    void inputsChanged_data()
    {
        QTest::addColumn<std::optional<HarvestRepairLog::Event>>("event");
        QTest::addColumn<QList<HarvestTimeEntry>>("atHand");
        QTest::addColumn<QList<HarvestRepairLocalState>>("states");
        QTest::addColumn<bool>("changed");
        using Event = std::optional<HarvestRepairLog::Event>;
        const QList saved{copy(12), copy(15)};
        const QList states{state()};
        auto withoutRetry = deferred(saved);
        withoutRetry.retry.reset();
        // Shares ID 15 with a saved copy and has edited notes, so only the different user keeps it
        // from counting as a remote edit.
        auto otherUser = copy(15);
        otherUser.user.id = 9;
        otherUser.notes = "edited";
        // Has neither the reference nor the same times, so nothing ties it to the saved group.
        auto unrelated = copy(30, false);
        unrelated.startedTime = "1:00pm";
        unrelated.endedTime = "2:00pm";
        auto edited = copy(15);
        edited.notes = "edited";
        // A running timer's hours and update time move without anyone editing it: here from 1.5 to
        // 2.25 hours. Counting that as a change would restart the back-off at each pass.
        auto ticking = running(copy(15));
        ticking.hours = 2.25;
        ticking.updatedAt = "2025-03-10T12:00:00Z";

        QTest::newRow("nothing saved") << Event() << saved << states << true;
        QTest::newRow("no retry state") << Event(withoutRetry) << saved << states << true;
        QTest::newRow("unchanged") << Event(deferred(saved)) << saved << states << false;
        QTest::newRow("one more link") << Event(deferred(saved)) << saved << (states + QList{state()}) << true;
        QTest::newRow("one link fewer") << Event(deferred(saved)) << saved << QList<HarvestRepairLocalState>{} << true;
        QTest::newRow("dirty flipped") << Event(deferred(saved)) << saved << QList{state(true)} << true;
        QTest::newRow("remote edit") << Event(deferred(saved)) << QList{copy(12), edited} << states << true;
        QTest::newRow("another user's edit ignored") << Event(deferred(saved)) << QList{otherUser} << states << false;
        QTest::newRow("unrelated record ignored") << Event(deferred(saved)) << QList{unrelated} << states << false;
        // Copy 40 has no reference and was not saved, but its contents match the saved copies, so
        // it joins the group and counts as a change.
        QTest::newRow("new copy by fingerprint") << Event(deferred(saved)) << QList{copy(40, false)} << states << true;
        // A saved copy that is absent from the records at hand is not by itself a change.
        QTest::newRow("saved copy missing") << Event(deferred(saved)) << QList{copy(12)} << states << false;
        QTest::newRow("running: hours and update time only")
            << Event(deferred({copy(12), running(copy(15))})) << QList{ticking} << states << false;
        // The end time and the cleared running flag are a real change, unlike the ticking hours in
        // the row above.
        QTest::newRow("stopped since") << Event(deferred({copy(12), running(copy(15))})) << QList{copy(15)} << states
                                       << true;
    }
    void inputsChanged()
    {
        QFETCH(std::optional<HarvestRepairLog::Event>, event);
        QFETCH(QList<HarvestTimeEntry>, atHand);
        QFETCH(QList<HarvestRepairLocalState>, states);
        QFETCH(bool, changed);
        const HarvestDuplicateIdentity identity;
        QCOMPARE(HarvestRepairSchedule::repairInputsChanged(event, atHand, states, identity, berlin), changed);
    }
};

TICKWELL_TEST(HarvestRepairScheduleTest)
#include "HarvestRepairScheduleTest.moc"
