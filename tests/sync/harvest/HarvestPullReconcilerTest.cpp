/*
 * Pins down how one pull of Harvest time entries is applied to the local store. Each case fills a
 * ReconcileFixture with entries, links and mirrors, runs pull(), and then reads the counts and the
 * stored records back. The links tie the cases together: they hold the remote id, the last seen
 * remote time, the lock and the dirty and deletion marks that decide whether an entry is applied,
 * skipped, adopted or removed. Later cases cover the batches of a hundred, where saving, progress
 * reports, cancellation and profile changes meet. Local records must be saved before a pull if the
 * case goes on to check for unsaved changes.
 */
#include "AwaitTask.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "model/StoredHarvestDurationEntry.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredRecoverableEntry.h"
#include "net/TaskCancellation.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreError.h"
#include "sync/harvest/HarvestCatalogueIndex.h"
#include "sync/harvest/HarvestPullReconciler.h"
#include "sync/harvest/HarvestRemoteLockState.h"

#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <limits>

namespace {

// The id contains the letters a to f, so its upper-case form differs from the lower-case one, as
// the case-sensitive reference test needs.
const QUuid connection("0f0e0d0c-0b0a-4908-8706-050403020100");
// Every built entry carries this same update time unless a case changes it, which is why a second
// pull of the same batch counts as unchanged.
const QString updated = QStringLiteral("2024-05-02T10:00:00Z");
const auto at = StoreFixture::at;
using Result = HarvestPullReconciler::Result;
using Reports = QList<QPair<int, int>>;

// The defaults describe 9:00am to 10:30am on 2 May 2024. Berlin is two hours ahead of UTC on that
// day, so the expected start is 07:00Z.
HarvestTimeEntry timed(qint64 id, const QString &start = "9:00am", const std::optional<QString> &end = "10:30am",
                       const QString &day = "2024-05-02")
{
    HarvestTimeEntry entry;
    entry.id = id;
    entry.spentDate = day;
    entry.user = {7, "Ada"};
    entry.client = {10, "Acme"};
    entry.project = {20, "Site"};
    entry.task = {30, "Design"};
    entry.hours = 1.5;
    entry.approvalStatus = QStringLiteral("unsubmitted");
    entry.startedTime = start;
    entry.endedTime = end;
    entry.createdAt = QStringLiteral("2024-05-01T08:00:00Z");
    entry.updatedAt = updated;
    return entry;
}

// Having neither a start nor an end is what makes an entry hours-only. It keeps the id and update
// time of timed(id), so both helpers can describe one remote entry before and after it lost its
// clock times.
HarvestTimeEntry hoursOnly(qint64 id, double hours = 2.25)
{
    HarvestTimeEntry entry = timed(id);
    entry.startedTime.reset();
    entry.endedTime.reset();
    entry.hours = hours;
    return entry;
}

// Marks a remote entry as created from the given local one. Group and account must both match
// exactly for the reconciler to accept the id, hence the lower-case account.
HarvestTimeEntry referencing(HarvestTimeEntry entry, const QUuid &localID)
{
    HarvestExternalReference reference;
    reference.id = localID.toString(QUuid::WithoutBraces);
    reference.groupId = QStringLiteral("tevra-time-entry");
    reference.accountId = connection.toString(QUuid::WithoutBraces).toLower();
    entry.externalReference = reference;
    return entry;
}

// Ids run on from firstID without gaps, so the entries are distinct and none is merged as a
// duplicate.
QList<HarvestTimeEntry> timedBatch(int count, qint64 firstID = 1)
{
    QList<HarvestTimeEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append(timed(firstID + i));
    return entries;
}

// A store in Berlin time with a fixed clock, and shortcuts for running passes and reading results.
struct ReconcileFixture : StoreFixture {
    // The system zone differs from the account zone the pulls use by default. Code that read a
    // clock time in the system zone would be six hours off in the Berlin cases.
    TimeZoneGuard systemZone{"America/New_York"};
    FixedClock clock{at("2024-06-01T12:00:00Z")};

    // The inputs of one pass. The defaults give an uninterrupted full pull for a Berlin account
    // with nothing protected; cancellation is a borrowed pointer and has to outlive the pull.
    struct Options {
        bool isFullPull = true;
        QSet<QUuid> protectedLocalIDs;
        QSet<qint64> protectedRemoteIDs;
        HarvestPullReconciler::Progress progress;
        std::optional<QList<HarvestProjectAssignment>> assignments;
        QString zone = QStringLiteral("Europe/Berlin");
        TaskCancellation *cancellation = nullptr;
        HarvestPullReconciler::BindingCheck isBound;
    };

    // A new reconciler is made for every pull, so whatever a second pull knows about the first
    // came through the store. Exceptions from the pass reach the caller through awaitTask.
    Result pull(const QList<HarvestTimeEntry> &entries, Options options)
    {
        HarvestPullReconciler reconciler(context, options.cancellation, options.isBound);
        return awaitTask(reconciler.reconcile(options.assignments, entries, connection, options.zone,
                                              options.isFullPull, options.protectedLocalIDs, options.protectedRemoteIDs,
                                              options.progress));
    }
    Result pull(const QList<HarvestTimeEntry> &entries, bool isFullPull = true)
    {
        Options options;
        options.isFullPull = isFullPull;
        return pull(entries, options);
    }

    // The notes "mine" are the marker for local content: the pulled entries have no notes unless a
    // case sets them, so the marker disappears once a remote entry is applied. The record is
    // inserted but not saved.
    std::shared_ptr<StoredEntry> localEntry(const QUuid &id = QUuid::createUuid())
    {
        auto record = StoredEntry::init(id, "2024-05-01", at("2024-05-01T07:00:00Z"), at("2024-05-01T08:00:00Z"),
                                        QString("mine"));
        context.insert(record);
        return record;
    }
    // A link without a remoteUpdatedAt has no recorded remote time, so a pulled entry can't count
    // as unchanged against it. Like localEntry(), this leaves the save to the caller.
    std::shared_ptr<StoredHarvestRecordLink> link(const QUuid &localID, std::optional<qint64> remoteID,
                                                  bool isDirty = false, bool isDeletionPending = false,
                                                  std::optional<QDateTime> remoteUpdatedAt = std::nullopt)
    {
        auto record = StoredHarvestRecordLink::init(connection, HarvestRecordKind::entry, localID, remoteID,
                                                    remoteUpdatedAt, isDirty, true);
        record->setIsDeletionPending(isDeletionPending);
        context.insert(record);
        return record;
    }
    // The kind is part of the condition because projects and tasks have links in the same table,
    // also found by local id.
    std::shared_ptr<StoredHarvestRecordLink> linkOf(const QUuid &localID)
    {
        const auto found = context.fetch<StoredHarvestRecordLink>(
            FetchDescriptor(field("localID") == localID && field("kindRaw") == QString("entry")));
        return found.empty() ? nullptr : found.front();
    }
    std::shared_ptr<StoredHarvestRecordLink> linkOfRemote(qint64 remoteID)
    {
        const auto found = context.fetch<StoredHarvestRecordLink>(FetchDescriptor(field("remoteID") == remoteID));
        return found.empty() ? nullptr : found.front();
    }
    // Returns null both when no link has the remote id and when the link's entry is gone; a case
    // that must tell the two apart asks linkOfRemote() first.
    std::shared_ptr<StoredEntry> entryOfRemote(qint64 remoteID)
    {
        const auto owner = linkOfRemote(remoteID);
        if (!owner)
            return nullptr;
        const auto found = context.fetch<StoredEntry>(FetchDescriptor(field("id") == owner->localID()));
        return found.empty() ? nullptr : found.front();
    }
    qint64 count(const RecordDescriptor &type) { return context.fetchCount(type, {}); }
    // Breaks the store halfway through a case: later reads or writes of this table fail, which the
    // pulls report as StoreError.
    void dropTable(const RecordDescriptor &type)
    {
        QSqlQuery(container->database()).exec(QStringLiteral("DROP TABLE %1").arg(type.name));
    }
};

const RecordDescriptor &entries = StoredEntry::recordDescriptor();
const RecordDescriptor &links = StoredHarvestRecordLink::recordDescriptor();
const RecordDescriptor &mirrors = StoredHarvestDurationEntry::recordDescriptor();
const RecordDescriptor &archives = StoredRecoverableEntry::recordDescriptor();

} // namespace

class HarvestPullReconcilerTest : public QObject
{
    Q_OBJECT

private slots:
    // ---- Applying a timed entry ----

    void apply_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<double>("hours");
        QTest::addColumn<QDateTime>("startedAt");
        QTest::addColumn<qint64>("seconds");
        const QString berlin = QStringLiteral("Europe/Berlin");
        const QString day = QStringLiteral("2024-05-02");
        // 10:00pm in Berlin is 20:00Z. An end earlier than the start belongs to the next day, so
        // 1:30am is 3.5 hours later, 12600 seconds.
        QTest::newRow("overnight") << berlin << day << "10:00pm"
                                   << "1:30am" << 0.0 << at("2024-05-02T20:00:00Z") << qint64(12600);
        // The clocks go back on the morning of 27 October. From 10:00pm to 3:30am the clock shows
        // 5.5 hours, but the repeated hour makes it 6.5, or 23400 seconds. Subtracting clock times
        // would lose that hour.
        QTest::newRow("overnight into the repeated hour")
            << berlin << "2024-10-26"
            << "10:00pm"
            << "3:30am" << 0.0 << at("2024-10-26T20:00:00Z") << qint64(23400);
        // On 31 March 2:30am doesn't exist in Berlin. The expected 14400 seconds put the end at
        // 01:00Z, which is 3:00am summer time, the first moment after the gap.
        QTest::newRow("overnight into the skipped hour")
            << berlin << "2024-03-30"
            << "10:00pm"
            << "2:30am" << 0.0 << at("2024-03-30T21:00:00Z") << qint64(14400);
        // Equal times give zero seconds, neither a full day nor the 3 hours that the entry also
        // reports. Hours count only when the end is missing.
        QTest::newRow("equal times") << berlin << day << "9:00am"
                                     << "9:00am" << 3.0 << at("2024-05-02T07:00:00Z") << qint64(0);
        // With no end and no running timer, the length comes from the hours: 1.25 × 3600 = 4500
        // seconds.
        QTest::newRow("no end, hours") << berlin << day << "9:00am"
                                       << "" << 1.25 << at("2024-05-02T07:00:00Z") << qint64(4500);
        // Hours are rounded to the nearest second: 0.000125 × 3600 = 0.45 becomes 0, and 0.00014 ×
        // 3600 = 0.504 in the next row becomes 1.
        QTest::newRow("hours below half a second") << berlin << day << "9:00am"
                                                   << "" << 0.000125 << at("2024-05-02T07:00:00Z") << qint64(0);
        QTest::newRow("hours above half a second") << berlin << day << "9:00am"
                                                   << "" << 0.00014 << at("2024-05-02T07:00:00Z") << qint64(1);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinity = std::numeric_limits<double>::infinity();
        // Hours that are zero, negative, not finite or too large for a qint64 of seconds give
        // length 0. Converting such a double to an integer unchecked would be undefined behaviour.
        for (double hours : {0.0, -1.0, nan, infinity, 1e300}) {
            QTest::addRow("hours %g", hours) << berlin << day << "9:00am"
                                             << "" << hours << at("2024-05-02T07:00:00Z") << qint64(0);
        }
        // Start and end may use different clocks within one entry. 9:00am Eastern summer time is
        // 13:00Z and 17:00 is 21:00Z, 8 hours or 28800 seconds.
        QTest::newRow("account zone, not the system's")
            << "Eastern Time (US & Canada)" << day << "9:00am"
            << "17:00" << 0.0 << at("2024-05-02T13:00:00Z") << qint64(28800);
        // A zone name that can't be resolved doesn't drop the entry; its times are read in the
        // system zone, here New York, so 9:00am becomes 13:00Z.
        QTest::newRow("unknown zone is the system's") << "Atlantis" << day << "9:00am"
                                                      << "10:00am" << 0.0 << at("2024-05-02T13:00:00Z") << qint64(3600);
    }
    void apply()
    {
        QFETCH(QString, zone);
        QFETCH(QString, day);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(double, hours);
        QFETCH(QDateTime, startedAt);
        QFETCH(qint64, seconds);
        ReconcileFixture f;
        HarvestTimeEntry remote = timed(5, start, end.isEmpty() ? std::nullopt : std::optional(end), day);
        remote.hours = hours;
        ReconcileFixture::Options options;
        options.zone = zone;
        // In these tests the three counts stand for records created, records updated and entries
        // skipped, in that order. Removals by the sweep appear in none of them.
        QCOMPARE(f.pull({remote}, options), (Result{1, 0, 0}));

        const auto local = f.entryOfRemote(5);
        QVERIFY(local);
        QCOMPARE(local->spentDate(), day);
        QCOMPARE(local->startedAt(), startedAt);
        QCOMPARE(local->durationSeconds(), seconds);
        // No assignments were passed and the store began empty, so project and task had to be made
        // from the names in the entry itself.
        QCOMPARE(local->project()->name(), QString("Site"));
        QCOMPARE(local->task()->name(), QString("Design"));
        // Both times come from Harvest, not from the fixture's clock, which stands at 1 June.
        QCOMPARE(local->updatedAt(), at("2024-05-02T10:00:00Z"));
        QCOMPARE(local->createdAt(), at("2024-05-01T08:00:00Z"));
        const auto link = f.linkOfRemote(5);
        QCOMPARE(link->id(), StoredHarvestRecordLink::makeID(connection, HarvestRecordKind::entry, local->id()));
        QCOMPARE(link->remoteUpdatedAt(), at("2024-05-02T10:00:00Z"));
        QVERIFY(!link->isDirty() && !link->isDeletionPending() && !link->isRemoteLocked());
        // The pass saves its own work; a change left over here would be written by whatever saves
        // next.
        QVERIFY(!f.context.hasChanges());
    }

    void runningEntries_data()
    {
        QTest::addColumn<std::optional<QString>>("timerStartedAt");
        QTest::addColumn<QDateTime>("startedAt");
        // The exact timer start wins over the started time, which only has minutes: 05:58:12Z
        // against 8:00am in Berlin, 06:00Z. The second row shows the fallback.
        QTest::newRow("timer start") << std::optional<QString>("2024-05-02T05:58:12Z") << at("2024-05-02T05:58:12Z");
        QTest::newRow("started time") << std::optional<QString>() << at("2024-05-02T06:00:00Z");
    }
    void runningEntries()
    {
        QFETCH(std::optional<QString>, timerStartedAt);
        QFETCH(QDateTime, startedAt);
        ReconcileFixture f;
        // The end is set although the timer runs. It must be ignored, or the entry would be stored
        // as finished after an hour.
        HarvestTimeEntry remote = timed(5, "8:00am", "9:00am");
        remote.isRunning = true;
        remote.timerStartedAt = timerStartedAt;
        f.pull({remote});
        const auto local = f.entryOfRemote(5);
        QVERIFY(local->isRunning());
        QCOMPARE(local->startedAt(), startedAt);
        QCOMPARE(local->durationSeconds(), std::nullopt);
    }

    void notesAndCreationTime()
    {
        ReconcileFixture f;
        HarvestTimeEntry empty = timed(1);
        // Empty notes are stored as no notes, while a single space is kept, so the text isn't
        // trimmed.
        empty.notes = QString("");
        HarvestTimeEntry blank = timed(2);
        blank.notes = QString(" ");
        blank.createdAt = QString("last Tuesday");
        f.pull({empty, blank});
        QCOMPARE(f.entryOfRemote(1)->notes(), std::nullopt);
        QCOMPARE(f.entryOfRemote(2)->notes(), std::optional<QString>(" "));
        // Unreadable: the entry keeps the time it was made here.
        QCOMPARE(f.entryOfRemote(2)->createdAt(), at("2024-06-01T12:00:00Z"));
        // An unreadable creation time is tolerated and doesn't affect the update time. An
        // unreadable update time is treated differently: that entry is skipped, as
        // invalidEntryStopsTheSweep() shows.
        QCOMPARE(f.entryOfRemote(2)->updatedAt(), at("2024-05-02T10:00:00Z"));
    }

    // ---- Lock state ----

    void lockState_data()
    {
        QTest::addColumn<bool>("isLocked");
        QTest::addColumn<std::optional<QString>>("lockedReason");
        QTest::addColumn<QString>("approval");
        QTest::addColumn<std::optional<bool>>("isBilled");
        QTest::addColumn<bool>("invoiced");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<std::optional<QString>>("reason");
        const std::optional<QString> none;
        const QString open = QStringLiteral("unsubmitted");
        const QString billed = localizedText("sync.harvest.lock.billed");
        QTest::newRow("open") << false << none << open << std::optional<bool>() << false << false << none;
        QTest::newRow("locked without reason") << true << none << open << std::optional(false) << false << true << none;
        // A reason alone doesn't lock the entry, but it is stored anyway. Lock and reason are
        // therefore two separate facts on the link.
        QTest::newRow("reason while open")
            << false << std::optional<QString>("Closed week") << open << std::optional(false) << false << false
            << std::optional<QString>("Closed week");
        // Being on an invoice locks the entry even while isBilled is false, and with the same text
        // as a billed one.
        QTest::newRow("invoice only") << false << none << open << std::optional(false) << true << true
                                      << std::optional(billed);
        QTest::newRow("billed") << false << none << open << std::optional(true) << false << true
                                << std::optional(billed);
        // A reason sent by Harvest takes precedence over the generated texts, even when it is
        // empty. Testing for empty text instead of for a missing value would replace it with the
        // billed text.
        QTest::newRow("empty reason beats billed") << false << std::optional<QString>("") << open << std::optional(true)
                                                   << false << true << std::optional<QString>("");
        // Only the exact text "unsubmitted" counts as open. Any other status here locks the entry
        // and is quoted in the reason.
        QTest::newRow("approval case matters")
            << false << none << "Unsubmitted" << std::optional<bool>() << false << true
            << std::optional(localizedText("sync.harvest.lock.approval_status", {"Unsubmitted"}));
        QTest::newRow("approved") << false << none << "approved" << std::optional<bool>() << false << true
                                  << std::optional(localizedText("sync.harvest.lock.approval_status", {"approved"}));
    }
    void lockState()
    {
        QFETCH(bool, isLocked);
        QFETCH(std::optional<QString>, lockedReason);
        QFETCH(QString, approval);
        QFETCH(std::optional<bool>, isBilled);
        QFETCH(bool, invoiced);
        QFETCH(bool, locked);
        QFETCH(std::optional<QString>, reason);
        ReconcileFixture f;
        HarvestTimeEntry remote = timed(5);
        remote.isLocked = isLocked;
        remote.lockedReason = lockedReason;
        remote.approvalStatus = approval;
        remote.isBilled = isBilled;
        if (invoiced)
            remote.invoice = HarvestTimeEntry::Invoice{3, QString("INV-3")};
        f.pull({remote});
        const auto link = f.linkOfRemote(5);
        QCOMPARE(link->isRemoteLocked(), locked);
        QCOMPARE(link->remoteLockReason(), reason);

        // Applying it again writes nothing.
        HarvestRemoteLockState::apply(*link, remote);
        // Setting equal values must leave the context clean, otherwise each pull would save every
        // link again.
        QVERIFY(!f.context.hasChanges());
    }

    void refreshLockState_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("recorded");
        QTest::addColumn<bool>("nowLocked");
        QTest::addColumn<bool>("unchanged");
        QTest::addColumn<bool>("writes");
        const auto same = std::optional(at("2024-05-02T10:00:00Z"));
        // Without a recorded time, or with an older one, the entry may have changed in other ways.
        // The function then returns false and leaves the link alone, so that the caller applies
        // the entry in full.
        QTest::newRow("no recorded time") << std::optional<QDateTime>() << true << false << false;
        QTest::newRow("older recorded time") << std::optional(at("2024-05-02T09:00:00Z")) << true << false << false;
        QTest::newRow("same time, same lock") << same << false << true << false;
        // Locking doesn't have to move the entry's update time, so the lock is compared even when
        // the times are equal. Here it is written and the entry still counts as unchanged.
        QTest::newRow("same time, locked since") << same << true << true << true;
    }
    void refreshLockState()
    {
        QFETCH(std::optional<QDateTime>, recorded);
        QFETCH(bool, nowLocked);
        QFETCH(bool, unchanged);
        QFETCH(bool, writes);
        ReconcileFixture f;
        const auto local = f.localEntry();
        const auto link = f.link(local->id(), 5, false, false, recorded);
        // Saved first, so that hasChanges() below reports only what refreshIfUnchanged() wrote.
        f.context.save();
        HarvestTimeEntry remote = timed(5);
        remote.isLocked = nowLocked;
        QCOMPARE(HarvestRemoteLockState::refreshIfUnchanged(remote, at("2024-05-02T10:00:00Z"), *link), unchanged);
        QCOMPARE(f.context.hasChanges(), writes);
        // The link starts unlocked, so it ends up locked exactly in the row that writes.
        QCOMPARE(link->isRemoteLocked(), writes);
        QCOMPARE(link->remoteUpdatedAt(), recorded);
    }

    void pulledLockReachesLinkedEntryWithoutOtherChanges()
    {
        ReconcileFixture f;
        f.pull({timed(5)});
        const auto before = f.entryOfRemote(5)->startedAt();
        // The new clock times are bait: with an unchanged update time they must not reach the
        // stored entry. The result counts it as skipped although its lock was written.
        HarvestTimeEntry approved = timed(5, "1:00pm", "2:00pm");
        approved.approvalStatus = QStringLiteral("approved");
        // Same updated_at: only the lock changes, the entry keeps its times.
        QCOMPARE(f.pull({approved}), (Result{0, 0, 1}));
        QVERIFY(f.linkOfRemote(5)->isRemoteLocked());
        QCOMPARE(f.entryOfRemote(5)->startedAt(), before);
    }

    // ---- Matching ----

    void referencedLocalID_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("matches");
        const QString lower = connection.toString(QUuid::WithoutBraces).toLower();
        const QString local = QStringLiteral("11111111-2222-4333-8444-555555555555");
        QTest::newRow("ours") << "tevra-time-entry" << lower << local << true;
        // The group and the account are compared case-sensitively. An entry whose reference fails
        // either check is treated as foreign and gets a local entry of its own.
        QTest::newRow("group in another case") << "Tevra-Time-Entry" << lower << local << false;
        QTest::newRow("upper-case account") << "tevra-time-entry" << lower.toUpper() << local << false;
        QTest::newRow("another account") << "tevra-time-entry" << QUuid::createUuid().toString(QUuid::WithoutBraces)
                                         << local << false;
        QTest::newRow("id not a UUID") << "tevra-time-entry" << lower << "entry-17" << false;
    }
    void referencedLocalID()
    {
        QFETCH(QString, group);
        QFETCH(QString, account);
        QFETCH(QString, id);
        QFETCH(bool, matches);
        HarvestTimeEntry entry = timed(1);
        entry.externalReference = HarvestExternalReference{id, group, account, std::nullopt};
        const auto found = HarvestPullReconciler::referencedLocalID(entry, connection);
        QCOMPARE(found.has_value(), matches);
        if (matches)
            QCOMPARE(*found, QUuid::fromString(id));
        // An entry without any reference gives no id.
        QVERIFY(!HarvestPullReconciler::referencedLocalID(timed(1), connection));
    }

    void adoption_data()
    {
        QTest::addColumn<int>("linkState"); // 0 none, 1 clean, 2 dirty, 3 has a remote id
        QTest::addColumn<bool>("twoRemoteEntries");
        QTest::addColumn<bool>("sameEntryTwice");
        QTest::addColumn<bool>("adopted");
        QTest::newRow("no link") << 0 << false << false << true;
        QTest::newRow("clean link") << 1 << false << false << true;
        QTest::newRow("dirty link") << 2 << false << false << true;
        // A local entry already tied to another remote entry (99) can't be claimed by remote entry
        // 5, which gets a new local entry instead.
        QTest::newRow("link with a remote id") << 3 << false << false << false;
        // When remote entries 5 and 6 both name one local entry, there is no telling which is
        // right, so neither adopts it. The same remote entry listed twice, as in the next row, is
        // no such conflict.
        QTest::newRow("two remote entries name it") << 1 << true << false << false;
        QTest::newRow("one remote entry twice") << 1 << false << true << true;
    }
    void adoption()
    {
        QFETCH(int, linkState);
        QFETCH(bool, twoRemoteEntries);
        QFETCH(bool, sameEntryTwice);
        QFETCH(bool, adopted);
        // Full and incremental pulls must come to the same match, so each row runs through both
        // with a new store.
        for (bool isFullPull : {true, false}) {
            ReconcileFixture f;
            const auto local = f.localEntry();
            if (linkState > 0)
                f.link(local->id(), linkState == 3 ? std::optional<qint64>(99) : std::nullopt, linkState == 2);
            f.context.save();
            QList<HarvestTimeEntry> batch{referencing(timed(5), local->id())};
            if (twoRemoteEntries)
                batch.append(referencing(timed(6), local->id()));
            if (sameEntryTwice)
                batch.append(batch.front());
            ReconcileFixture::Options options;
            options.isFullPull = isFullPull;
            // A link with a remote id that was not pulled stays alone in this test.
            options.protectedLocalIDs = {local->id()};
            f.pull(batch, options);

            // Remote entry 5 ends up linked in every row. Without adoption the link belongs to a
            // newly made entry, and the local one keeps its notes.
            const auto link = f.linkOfRemote(5);
            QVERIFY(link);
            QCOMPARE(link->localID() == local->id(), adopted);
            if (adopted && linkState == 2) {
                // Unpushed edits win: the link learns the remote id, the entry stays.
                QVERIFY(link->isDirty());
                QCOMPARE(local->notes(), std::optional<QString>("mine"));
            } else if (adopted) {
                // The adopted entry took over the remote start, 9:00am in Berlin, in place of its
                // own on the day before.
                QCOMPARE(local->startedAt(), at("2024-05-02T07:00:00Z"));
                QVERIFY(!link->isDirty());
            } else {
                QCOMPARE(local->notes(), std::optional<QString>("mine"));
            }
        }
    }

    void fullPullMissMakesNoFetch()
    {
        ReconcileFixture f;
        const QUuid gone = QUuid::createUuid();
        // The link names a local entry that doesn't exist. This is the miss that could tempt the
        // pass into a separate lookup for each entry.
        f.link(gone, 5);
        f.context.save();
        HarvestPullReconciler reconciler(f.context);
        const quint64 before = f.context.fetchesMade();
        awaitTask(reconciler.reconcile(std::nullopt, {timed(5)}, connection, "Europe/Berlin", true, {}, {}));
        // The catalogue, the links, their entries and the mirrors; nothing per entry.
        const quint64 made = f.context.fetchesMade() - before;
        // The bound is a fixed number of queries, independent of the batch. A lookup per entry
        // would make large pulls slow, so raise this only for a new query made once per pass.
        QVERIFY2(made <= 8, QByteArray::number(made));
        // The link's entry was gone: it is made again under the link's local id.
        QCOMPARE(f.entryOfRemote(5)->id(), gone);
    }

    // ---- Passes ----

    void fullPullSweep()
    {
        ReconcileFixture f;
        const auto clean = f.localEntry();
        const auto dirty = f.localEntry();
        const auto pendingDeletion = QUuid::createUuid();
        const auto guarded = f.localEntry();
        const auto unpushed = f.localEntry();
        // The records cover the sweep's choices. The server lists nothing, so 11 and 12 are
        // removed, 13 is already being deleted, 14 is protected by its local id, and the entry
        // without a remote id has not reached Harvest yet and has to stay. Of the mirrors, 21 goes
        // and 22 is protected by its remote id.
        f.link(clean->id(), 11);
        f.link(dirty->id(), 12, true);
        f.link(pendingDeletion, 13, true, true);
        f.link(guarded->id(), 14);
        f.link(unpushed->id(), std::nullopt, true);
        f.context.insert(StoredHarvestDurationEntry::init(
            connection, 21, HarvestPullReconciler::mirrorFields(hoursOnly(21), "2024-05-02")));
        f.context.insert(StoredHarvestDurationEntry::init(
            connection, 22, HarvestPullReconciler::mirrorFields(hoursOnly(22), "2024-05-02")));
        f.context.save();

        ReconcileFixture::Options options;
        options.protectedLocalIDs = {guarded->id()};
        options.protectedRemoteIDs = {22};
        // Removed entries are not counted, so a sweep that deletes two entries still reports
        // zeros.
        QCOMPARE(f.pull({}, options), (Result{0, 0, 0}));

        QVERIFY(clean->isDeleted() && dirty->isDeleted());
        QVERIFY(!guarded->isDeleted() && !unpushed->isDeleted());
        const auto reasons = f.context.fetch<StoredRecoverableEntry>();
        // Both removed entries leave a recoverable copy. The one for 13 had no local entry to
        // copy.
        QCOMPARE(reasons.size(), size_t(2));
        QSet<EntryRecoveryReason> found;
        for (const auto &record : reasons)
            found.insert(*record->reason());
        // The two reasons tell a plain remote deletion from one that also hit unpushed local
        // edits.
        QCOMPARE(found,
                 (QSet{EntryRecoveryReason::remoteDeletion, EntryRecoveryReason::remoteDeletionWithLocalChanges}));
        // The link outlives its entry and is marked as pending deletion; the protected entry's
        // link keeps its state.
        QVERIFY(f.linkOf(clean->id())->isDeletionPending());
        QVERIFY(!f.linkOf(guarded->id())->isDeletionPending());
        QCOMPARE(f.count(mirrors), 1);
        QVERIFY(!f.context.hasChanges());
    }

    void invalidEntryStopsTheSweep()
    {
        ReconcileFixture f;
        const auto local = f.localEntry();
        f.link(local->id(), 11);
        f.context.save();
        // Entry 5 has an unreadable update time, and entry 6 a day without leading zeros. Both are
        // logged and skipped, and neither shows up in the counts.
        HarvestTimeEntry broken = timed(5);
        broken.updatedAt = QStringLiteral("soon");
        HarvestTimeEntry badDay = timed(6, "9:00am", "10:00am", "2024-2-5");
        LogCapture log;
        QCOMPARE(f.pull({broken, badDay, timed(7)}), (Result{1, 0, 0}));
        QVERIFY(log.contains("Harvest time entry 5 has invalid date metadata"));
        QVERIFY(log.contains("Harvest time entry 6 has invalid date metadata"));
        // Entry 11 is missing from the listing and would normally be removed. After an unreadable
        // entry the listing no longer counts as complete, so nothing is deleted on its word, while
        // the valid entry 7 is still imported.
        QVERIFY(!local->isDeleted());
        QCOMPARE(f.count(archives), 0);
    }

    void incrementalPullNeverRemoves()
    {
        // An incremental listing holds only part of the server's entries, so absence from it
        // proves nothing: entry 11 and mirror 21 are not listed and must survive.
        ReconcileFixture f;
        const auto local = f.localEntry();
        f.link(local->id(), 11);
        f.context.insert(StoredHarvestDurationEntry::init(
            connection, 21, HarvestPullReconciler::mirrorFields(hoursOnly(21), "2024-05-02")));
        f.context.insert(StoredHarvestDurationEntry::init(
            connection, 22, HarvestPullReconciler::mirrorFields(hoursOnly(22), "2024-05-02")));
        f.context.save();
        // 22 got clock times: its mirror goes, the rest stays.
        QCOMPARE(f.pull({timed(22)}, false), (Result{1, 0, 0}));
        QVERIFY(!local->isDeleted());
        QCOMPARE(f.count(archives), 0);
        QCOMPARE(f.count(mirrors), 1);
        QVERIFY(f.entryOfRemote(22));
    }

    void linkedEntryStates_data()
    {
        QTest::addColumn<bool>("isDirty");
        QTest::addColumn<bool>("isDeletionPending");
        QTest::addColumn<bool>("applied");
        QTest::newRow("clean") << false << false << true;
        QTest::newRow("dirty") << true << false << false;
        QTest::newRow("deletion pending") << false << true << false;
    }
    void linkedEntryStates()
    {
        QFETCH(bool, isDirty);
        QFETCH(bool, isDeletionPending);
        QFETCH(bool, applied);
        for (bool isFullPull : {true, false}) {
            ReconcileFixture f;
            const auto local = f.localEntry();
            const auto link = f.link(local->id(), 5, isDirty, isDeletionPending);
            f.context.save();
            const Result result = f.pull({timed(5)}, isFullPull);
            // A clean link has no recorded remote time, so the entry is applied and counted as
            // updated. A dirty or deletion-pending one is skipped, because the local side still
            // has something to push.
            QCOMPARE(result, (applied ? Result{0, 1, 0} : Result{0, 0, 1}));
            // The local notes survive exactly when the remote entry was not applied.
            QCOMPARE(local->notes() == std::optional<QString>("mine"), !applied);
            // A pending deletion is pushed again.
            QCOMPARE(link->isDirty(), isDirty || isDeletionPending);
            QVERIFY(!f.context.hasChanges());
        }
    }

    void durationOnlyRetirement_data()
    {
        QTest::addColumn<bool>("isDirty");
        QTest::newRow("clean link") << false;
        QTest::newRow("dirty link") << true;
    }
    void durationOnlyRetirement()
    {
        QFETCH(bool, isDirty);
        ReconcileFixture f;
        const auto local = f.localEntry();
        f.link(local->id(), 5, isDirty);
        f.context.save();
        // The entry lost its clock times on the server, so a mirror is created, and that is what
        // the count of one stands for. The linked local entry is retired in the same pass.
        QCOMPARE(f.pull({hoursOnly(5)}), (Result{1, 0, 0}));

        const auto mirror = f.context.fetch<StoredHarvestDurationEntry>().front();
        QCOMPARE(mirror->id(), connection.toString(QUuid::WithoutBraces).toLower() + "|5");
        QCOMPARE(mirror->hours(), 2.25);
        QCOMPARE(mirror->remoteUpdatedAt(), at("2024-05-02T10:00:00Z"));
        // A clean entry only repeated what Harvest had, so it goes. A dirty one holds edits that
        // exist nowhere else: it stays as a local entry and loses its link, which frees it from
        // the remote entry.
        QCOMPARE(local->isDeleted(), !isDirty);
        const auto link = f.linkOf(local->id());
        if (isDirty) {
            QVERIFY(!link);
        } else {
            // The kept link is locked with the hours-only reason, so it records why its entry is
            // gone.
            QVERIFY(link->isRemoteLocked());
            QCOMPARE(link->remoteLockReason(), HarvestRemoteLockState::durationOnlyReason());
        }

        // Pulled again unchanged: nothing is written.
        QCOMPARE(f.pull({hoursOnly(5)}), (Result{0, 0, 1}));
        QVERIFY(!f.context.hasChanges());
    }

    void changedReasonTextIsRewrittenOnce()
    {
        ReconcileFixture f;
        const auto local = f.localEntry();
        const auto link = f.link(local->id(), 5);
        f.pull({hoursOnly(5)});
        // Stands for a reason stored while the app ran in another language. The text is saved on
        // the link, so a pull has to notice the difference.
        link->setRemoteLockReason(QString("Nur Stunden"));
        f.context.save();
        // The rewritten text counts as an update. The next pull finds it equal and skips the
        // entry, so the link isn't saved again and again.
        QCOMPARE(f.pull({hoursOnly(5)}), (Result{0, 1, 0}));
        QCOMPARE(link->remoteLockReason(), HarvestRemoteLockState::durationOnlyReason());
        QCOMPARE(f.pull({hoursOnly(5)}), (Result{0, 0, 1}));
    }

    void identicalSecondPullWritesNothing()
    {
        ReconcileFixture f;
        QList<HarvestTimeEntry> batch = timedBatch(3);
        batch.append(hoursOnly(50));
        // A locked entry and an hours-only one are in the batch because lock state and mirrors are
        // compared by separate code, and both must find nothing to write.
        batch[1].isBilled = true;
        QCOMPARE(f.pull(batch), (Result{4, 0, 0}));
        int saves = 0;
        QObject::connect(&f.context, &StoreContext::didSave, [&] { ++saves; });
        QCOMPARE(f.pull(batch), (Result{0, 0, 4}));
        // Counting saves catches more than hasChanges() would: a needless save would leave the
        // context clean too.
        QCOMPARE(saves, 0);
    }

    void progressAndSaves_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<Reports>("calls");
        // Reports come after every hundredth entry and at the end. With 200 entries the end falls
        // on a hundredth and is reported once, and an empty pull reports nothing.
        QTest::newRow("250") << 250 << Reports{{100, 250}, {200, 250}, {250, 250}};
        QTest::newRow("200") << 200 << Reports{{100, 200}, {200, 200}};
        QTest::newRow("none") << 0 << Reports{};
    }
    void progressAndSaves()
    {
        QFETCH(int, count);
        QFETCH(Reports, calls);
        ReconcileFixture f;
        Reports reported;
        QList<bool> unsavedAtReport;
        ReconcileFixture::Options options;
        options.progress = [&](int processed, int total) {
            reported.append({processed, total});
            // The last report comes before the final save; the others before a pause.
            if (processed % 100 == 0)
                unsavedAtReport.append(f.context.hasChanges());
        };
        // Nothing the pass applied is ever left unsaved while other work runs.
        bool sawChanges = false;
        QTimer probe;
        // A timer with interval 0 fires whenever the event loop gets to run, so it looks at the
        // store in the pauses of the pass, where other code could save or roll back its changes.
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] { sawChanges = sawChanges || f.context.hasChanges(); });
        probe.start();
        QCOMPARE(f.pull(timedBatch(count), options), (Result{count, 0, 0}));
        QCOMPARE(reported, calls);
        QVERIFY(!sawChanges);
        // Every 100th applied entry was saved before its report.
        QVERIFY(!unsavedAtReport.contains(true));
    }

    // ---- Failures ----

    void failedMirrorReadEndsFullPull()
    {
        ReconcileFixture f;
        f.context.save();
        f.dropTable(mirrors);
        // A failed read must end the pass before it applies anything. Taking it for "no mirrors"
        // would work from a wrong picture of the store, so no entry or link may exist afterwards.
        QVERIFY_THROWS_EXCEPTION(StoreError, f.pull({timed(5)}));
        QCOMPARE(f.count(entries), 0);
        QCOMPARE(f.count(links), 0);
        QVERIFY(!f.context.hasChanges());
    }

    void failedEntryReadEndsIncrementalPull()
    {
        ReconcileFixture f;
        const auto local = f.localEntry();
        const auto link = f.link(local->id(), 5);
        f.context.save();
        // The link is still readable but its entry isn't, so the failure falls between finding the
        // link and loading the entry.
        f.dropTable(entries);
        // Taken for "no entry", the read would make a second entry, or retire the link of one it
        // could not delete.
        QVERIFY_THROWS_EXCEPTION(StoreError, f.pull({timed(5)}, false));
        QVERIFY_THROWS_EXCEPTION(StoreError, f.pull({hoursOnly(5)}, false));
        // The hours-only pull failed before it retired the link, and it made no mirror either.
        QVERIFY(!link->isRemoteLocked());
        QCOMPARE(f.count(links), 1);
        QCOMPARE(f.count(mirrors), 0);
        QVERIFY(!f.context.hasChanges());
    }

    void cancelledInAPause()
    {
        ReconcileFixture f;
        TaskCancellation cancellation;
        ReconcileFixture::Options options;
        options.cancellation = &cancellation;
        options.progress = [&](int processed, int) {
            // Cancelled from within the report, after the first hundred entries were saved. The
            // pass then stops with CancellationError before it applies more.
            if (processed == 100)
                cancellation.cancel();
        };
        QVERIFY_THROWS_EXCEPTION(CancellationError, f.pull(timedBatch(250), options));
        // Finished batches stay: 100 of the 250 entries are stored and nothing is half applied. A
        // later pull can go on from there.
        QCOMPARE(f.count(entries), 100);
        QVERIFY(!f.context.hasChanges());
    }

    void failedSaveRollsBack()
    {
        ReconcileFixture f;
        ReconcileFixture::Options options;
        options.progress = [&](int processed, int) {
            // The first hundred are saved by now. Without the links table the following batch
            // can't be stored, so the failure hits a pass that already has results.
            if (processed == 100)
                f.dropTable(links);
        };
        QVERIFY_THROWS_EXCEPTION(StoreError, f.pull(timedBatch(250), options));
        // The failed batch has to be rolled back in memory as well; if it stayed in the context,
        // the next save from elsewhere would try to write it.
        QVERIFY(!f.context.hasChanges());
        QCOMPARE(f.count(entries), 100);
    }

    void profileSwitchedDuringAPause()
    {
        ReconcileFixture f;
        // A second store that the pass knows nothing of. It must still be empty at the end.
        ReconcileFixture other;
        bool bound = true;
        ReconcileFixture::Options options;
        // The check is asked by the reconciler while it runs, so clearing the flag in the report
        // has the effect of a profile switch during the pause.
        options.isBound = [&] { return bound; };
        options.progress = [&](int processed, int) {
            if (processed == 100)
                bound = false;
        };
        int saves = 0;
        QObject::connect(&f.context, &StoreContext::didSave, [&] {
            // Saves before the switch are expected and not counted; a single one after it would
            // write for a profile that is no longer bound.
            if (!bound)
                ++saves;
        });
        // Losing the binding ends the pass in the same way as a cancellation, and the first
        // hundred entries, saved while it was bound, remain.
        QVERIFY_THROWS_EXCEPTION(CancellationError, f.pull(timedBatch(150), options));
        QCOMPARE(saves, 0);
        QCOMPARE(f.count(entries), 100);
        QVERIFY(!f.context.hasChanges());
        QCOMPARE(other.count(entries), 0);
    }
};

TICKWELL_TEST(HarvestPullReconcilerTest)
#include "HarvestPullReconcilerTest.moc"
