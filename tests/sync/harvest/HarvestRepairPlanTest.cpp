/*
 * Checks the decisions taken for a group of duplicate Harvest entries, using values in memory
 * without network or files. HarvestRepairPlan::choose() picks the main link, the surviving copy
 * and the newest content, check() tells whether the plan may be carried out, and deleteList()
 * orders the copies to remove. A last test covers whether a remote entry already matches a write.
 * The helpers build an editable finished entry and a clean link, and each data row changes only
 * what it is about.
 */
#include "TestRegistry.h"
#include "model/StoredHarvestRecordLink.h"
#include "sync/harvest/HarvestRemoteLockState.h"
#include "sync/harvest/HarvestRepairPlan.h"
#include "text/UuidText.h"

#include <QTest>

namespace {

const QUuid connection("11111111-2222-4333-8444-555555555555");
const QUuid localEntry("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");
const QTimeZone berlin("Europe/Berlin");

// Copies differ only in ID, notes and, if given, update time. The notes name the ID, so a test can
// see whose content was taken. Billing is equal and nothing closes the entry, so two unchanged
// copies pass the check.
HarvestTimeEntry copy(qint64 id, const QString &updatedAt = "2025-03-10T10:00:00Z")
{
    HarvestTimeEntry e;
    e.id = id;
    e.spentDate = "2025-03-10";
    e.user = {7001, "Ada"};
    e.project = {10, "Website"};
    e.task = {20, "Design"};
    e.hours = 1.5;
    e.notes = "Copy " + QString::number(id);
    e.approvalStatus = "unsubmitted";
    e.isBilled = false;
    e.billable = true;
    e.billableRate = 100.0;
    e.startedTime = "9:00am";
    e.endedTime = "10:30am";
    e.updatedAt = updatedAt;
    return e;
}

// By default the link is clean and belongs to a random local entry, so neither local changes nor
// ownership influence the choice unless a test asks for them.
std::shared_ptr<StoredHarvestRecordLink> link(std::optional<qint64> remoteID, const QUuid &local = QUuid::createUuid(),
                                              bool dirty = false, bool deleting = false)
{
    auto l =
        StoredHarvestRecordLink::init(connection, HarvestRecordKind::entry, local, remoteID, std::nullopt, dirty, true);
    l->setIsDeletionPending(deleting);
    return l;
}

using Check = HarvestRepairPlan::Check;

} // namespace

// Needed to use the enum as the type of a test column.
Q_DECLARE_METATYPE(HarvestRepairPlan::Check)

class HarvestRepairPlanTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows hold indices into the list of links 12, no remote ID, 15. The order {1, 2, 0}
    // therefore passes no ID, 15, 12. The link with 12 must win each time, and a missing ID must
    // not count as the smallest.
    void mainLinkIsTheSmallestRemoteIDWhateverTheFetchOrder_data()
    {
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("ascending") << QList<int>{0, 1, 2};
        QTest::newRow("descending") << QList<int>{2, 1, 0};
        QTest::newRow("no remote id first") << QList<int>{1, 2, 0};
    }
    void mainLinkIsTheSmallestRemoteIDWhateverTheFetchOrder()
    {
        QFETCH(QList<int>, order);
        const HarvestRepairPlan::Links all{link(12), link(std::nullopt), link(15)};
        HarvestRepairPlan::Links links;
        for (const int i : order)
            links.push_back(all[size_t(i)]);
        const auto plan = HarvestRepairPlan::choose({copy(12), copy(15)}, links, localEntry);
        // Compares the shared pointers, so it must be the very same link object and not an equal
        // one.
        QCOMPARE(plan.mainLink, all[0]);
        QVERIFY(!plan.hasMultipleLocalChanges);
    }

    void mainLinkPrefersLocalChangesThenTheOwnEntry()
    {
        const auto own = link(15, localEntry);
        const auto dirty = link(20, QUuid::createUuid(), true);
        // The entry's own link wins with 15 although 12 is smaller. In the next line the changed
        // link wins with 20 over both, so local changes rank before ownership, and ownership
        // before the ID.
        QCOMPARE(HarvestRepairPlan::choose({}, {link(12), own}, localEntry).mainLink, own);
        QCOMPARE(HarvestRepairPlan::choose({}, {link(12), own, dirty}, localEntry).mainLink, dirty);

        const auto deleting = link(12, QUuid::createUuid(), false, true);
        // An unsent change and a pending deletion are both local changes. Found on different links
        // they contradict each other, which the plan reports through hasMultipleLocalChanges.
        const auto both = HarvestRepairPlan::choose({}, {own, dirty, deleting}, localEntry);
        QVERIFY(both.hasMultipleLocalChanges);

        const auto deletion = HarvestRepairPlan::choose({copy(12)}, {own, deleting}, localEntry);
        QCOMPARE(deletion.mainLink, deleting);
        // The plan takes over the pending deletion from the links, which is why the tests below
        // can set the flag by hand only after choose().
        QVERIFY(deletion.isDeletionPending);
        QVERIFY(!HarvestRepairPlan::choose({}, {}, localEntry).mainLink);
    }

    void survivorIsTheSmallestAndTakesTheNewestContent()
    {
        // Copies 12 and 15, 15 edited last: 12 stays and takes 15's content.
        const auto plan =
            HarvestRepairPlan::choose({copy(12, "2025-03-10T10:00:00Z"), copy(15, "2025-03-10T11:00:00Z")}, {}, {});
        QCOMPARE(plan.survivor->id, 12);
        QCOMPARE(plan.newest->id, 15);
        const HarvestTimeEntryWrite write = plan.write(std::nullopt);
        QCOMPARE(write.notes, QStringLiteral("Copy 15"));
        QCOMPARE(write.startedTime, std::optional<QString>("9:00am"));
        // The write built from a copy carries no external reference, even though it has the copy's
        // content.
        QVERIFY(!write.externalReference);

        // Equal times: the smaller id is the newest.
        const auto tie = HarvestRepairPlan::choose({copy(15), copy(12)}, {}, {});
        // The records are passed as 15, 12, so the result can't come from the list order.
        QCOMPARE(tie.newest->id, 12);

        // A local write wins over the newest copy.
        HarvestTimeEntryWrite local = write;
        local.notes = "Mine";
        QCOMPARE(plan.write(local).notes, QStringLiteral("Mine"));
    }

    // The second copy of 12 differs as the row says. A closed copy (locked, submitted, invoiced) is
    // the survivor when it is the only one and a finished entry with clock times; the copies to delete
    // must be editable.
    void checks_data()
    {
        QTest::addColumn<HarvestTimeEntry>("second");
        QTest::addColumn<bool>("firstClosed");
        QTest::addColumn<bool>("deletionPending");
        QTest::addColumn<bool>("localRunning");
        QTest::addColumn<Check>("expected");

        // Builds the second copy with ID 15 and applies one change. Copy 12 stays as it is, unless
        // the row also closes it.
        const auto with = [](auto change) {
            auto e = copy(15);
            change(e);
            return e;
        };
        const auto locked = [](auto &e) { e.isLocked = true; };
        QTest::newRow("editable") << copy(15) << false << false << false << Check::passes;
        // Only 15 is closed, so it survives despite its larger ID, and the editable 12 is the one
        // to delete.
        QTest::newRow("locked") << with(locked) << false << false << false << Check::passes;
        QTest::newRow("submitted") << with([](auto &e) { e.approvalStatus = "submitted"; }) << false << false << false
                                   << Check::passes;
        QTest::newRow("invoiced") << with([](auto &e) {
            e.invoice = HarvestTimeEntry::Invoice{4, "A-1"};
        }) << false << false << false << Check::passes;
        // With both copies closed, one of them would have to be deleted, and a closed copy can't
        // be.
        QTest::newRow("both closed") << with(locked) << true << false << false << Check::notEditable;
        QTest::newRow("locked, no start") << with([](auto &e) {
            e.isLocked = true;
            e.startedTime.reset();
        }) << false << false << false << Check::notEditable;
        QTest::newRow("locked, running") << with([](auto &e) {
            e.isLocked = true;
            e.isRunning = true;
        }) << false << false << false << Check::notEditable;
        // A rate of 120 against 100 is no obstacle here, because the closed copy stays. Between
        // two editable copies the same difference gives billingDiffers further down.
        QTest::newRow("locked, other rate") << with([](auto &e) {
            e.isLocked = true;
            e.billableRate = 120.0;
        }) << false << false << false << Check::passes;
        // A running local timer blocks the repair even if the closed copy alone would pass.
        QTest::newRow("locked, local timer running")
            << with(locked) << false << false << true << Check::localTimerRunning;
        // An unknown billing state counts as not editable. It is not taken for "not billed".
        QTest::newRow("billed unknown") << with([](auto &e) { e.isBilled.reset(); }) << false << false << false
                                        << Check::notEditable;
        QTest::newRow("running") << with([](auto &e) { e.isRunning = true; }) << false << false << false
                                 << Check::notEditable;
        QTest::newRow("no start") << with([](auto &e) { e.startedTime.reset(); }) << false << false << false
                                  << Check::notEditable;
        QTest::newRow("local timer running") << copy(15) << false << false << true << Check::localTimerRunning;
        QTest::newRow("other rate") << with([](auto &e) { e.billableRate = 120.0; }) << false << false << false
                                    << Check::billingDiffers;
        // A rate present on one side only counts as a difference, just like two different rates.
        QTest::newRow("cost rate only on one")
            << with([](auto &e) { e.costRate = 50.0; }) << false << false << false << Check::billingDiffers;
        // When the entry is to be deleted no copy's billing has to be kept, so differing rates
        // don't matter.
        QTest::newRow("rates do not matter when deleting")
            << with([](auto &e) { e.billableRate = 120.0; }) << false << true << false << Check::passes;
    }
    void checks()
    {
        QFETCH(HarvestTimeEntry, second);
        QFETCH(bool, firstClosed);
        QFETCH(bool, deletionPending);
        QFETCH(bool, localRunning);
        QFETCH(Check, expected);
        HarvestTimeEntry first = copy(12);
        first.isLocked = firstClosed;
        const QList records{first, second};
        auto plan = HarvestRepairPlan::choose(records, {}, {});
        // Set after choose(), which got no links here and so can't have found a pending deletion.
        plan.isDeletionPending = deletionPending;
        QCOMPARE(plan.check(records, localRunning), expected);
        // The closed copy stays, whatever its id.
        if (expected == Check::passes && HarvestRemoteLockState::isLocked(second))
            QCOMPARE(plan.survivor->id, 15);
    }

    // With no copies there is nothing to keep, which is an error unless the entry is to be
    // deleted. In that case nothing is left to do and the check passes.
    void emptyGroupNeedsDeletionPending()
    {
        auto plan = HarvestRepairPlan::choose({}, {}, {});
        QCOMPARE(plan.check({}, false), Check::noSurvivor);
        plan.isDeletionPending = true;
        QCOMPARE(plan.check({}, false), Check::passes);
    }

    void deleteLists_data()
    {
        QTest::addColumn<std::optional<qint64>>("survivor");
        QTest::addColumn<bool>("deletionPending");
        QTest::addColumn<QList<qint64>>("own");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::addColumn<bool>("closedSurvivor");
        // The result is in ascending order although the copies are passed as 30, 12, 15. The empty
        // list of own copies has no effect as long as no deletion is pending.
        QTest::newRow("survivor stays") << std::optional<qint64>(12) << false << QList<qint64>{}
                                        << QList<qint64>{15, 30} << false;
        QTest::newRow("no survivor") << std::optional<qint64>() << false << QList<qint64>{}
                                     << QList<qint64>{12, 15, 30} << false;
        // The survivor is deleted too, but last, so that it is still there if deleting one of the
        // others fails.
        QTest::newRow("deleting: survivor last")
            << std::optional<qint64>(12) << true << QList<qint64>{12, 15, 30} << QList<qint64>{15, 30, 12} << false;
        // Copy 15 is not the entry's own and stays untouched, even though it belongs to the same
        // group.
        QTest::newRow("deleting: only the entry's own copies")
            << std::optional<qint64>(12) << true << QList<qint64>{12, 30} << QList<qint64>{30, 12} << false;
        // A closed survivor is left out even when it is the entry's own copy and a deletion is
        // pending, so only 30 remains.
        QTest::newRow("deleting: a closed survivor stays")
            << std::optional<qint64>(12) << true << QList<qint64>{12, 30} << QList<qint64>{30} << true;
        QTest::newRow("a closed survivor stays") << std::optional<qint64>(15) << false << QList<qint64>{}
                                                 << QList<qint64>{12, 30} << true;
    }
    void deleteLists()
    {
        QFETCH(std::optional<qint64>, survivor);
        QFETCH(bool, deletionPending);
        QFETCH(QList<qint64>, own);
        QFETCH(QList<qint64>, expected);
        QFETCH(bool, closedSurvivor);
        const auto list = HarvestRepairPlan::deleteList(
            {copy(30), copy(12), copy(15)}, survivor, deletionPending,
            [&](const HarvestTimeEntry &e) { return own.contains(e.id); }, closedSurvivor);
        QList<qint64> ids;
        for (const auto &e : list)
            ids.append(e.id);
        QCOMPARE(ids, expected);
    }

    void remoteMatchesWrite_data()
    {
        QTest::addColumn<HarvestTimeEntry>("remote");
        QTest::addColumn<bool>("endless");
        QTest::addColumn<bool>("expected");
        // The remote notes are absent while the write has empty notes, see remoteMatchesWrite().
        // The row "same" therefore also shows that the two count as equal.
        const auto with = [](auto change) {
            auto e = copy(12);
            e.notes.reset();
            change(e);
            return e;
        };
        QTest::newRow("same") << with([](auto &) {}) << false << true;
        // Times are compared as clock times and not as text: "09:00" equals "9:00am", and "10:30"
        // equals "10:30am".
        QTest::newRow("24-hour clock, same instant") << with([](auto &e) {
            e.startedTime = "09:00";
            e.endedTime = "10:30";
        }) << false << true;
        QTest::newRow("other end") << with([](auto &e) { e.endedTime = "10:45am"; }) << false << false;
        QTest::newRow("other notes") << with([](auto &e) { e.notes = "x"; }) << false << false;
        QTest::newRow("other task") << with([](auto &e) { e.task.id = 21; }) << false << false;
        QTest::newRow("other day") << with([](auto &e) { e.spentDate = "2025-03-11"; }) << false << false;
        QTest::newRow("running against an open write") << with([](auto &e) {
            e.endedTime.reset();
            e.isRunning = true;
        }) << true << true;
        // A missing end time is not enough to match an open write. The remote entry must also be
        // running, as in the row before.
        QTest::newRow("stopped against an open write") << with([](auto &e) { e.endedTime.reset(); }) << true << false;
    }
    void remoteMatchesWrite()
    {
        QFETCH(HarvestTimeEntry, remote);
        QFETCH(bool, endless);
        QFETCH(bool, expected);
        // The write comes from an unchanged copy 12, so the outcome depends only on what the row
        // changed in the remote entry and on whether the end time is removed here.
        HarvestTimeEntryWrite write = HarvestRepairPlan::writeFromRecord(copy(12));
        write.notes.clear();
        if (endless)
            write.endedTime.reset();
        QCOMPARE(HarvestRepairPlan::remoteMatchesWrite(write, remote, berlin), expected);
    }
};

TICKWELL_TEST(HarvestRepairPlanTest)
#include "HarvestRepairPlanTest.moc"
