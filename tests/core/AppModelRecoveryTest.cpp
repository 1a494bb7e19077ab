/*
 * Covers how archived entries are listed for recovery and what restoring one changes. Scene
 * supplies a model under a set clock and commits each archive it makes, so the tests start from
 * stored records. Listing also purges expired archives, so it changes the store; restoring saves
 * the entry, removes the archive and tells the sync provider. The refusals check that the archive
 * or an earlier error message is left as it was.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "core/DayFiling.h"
#include "model/StoredRecoverableEntry.h"
#include "platform/LocalizedText.h"
#include "time/DayKey.h"

#include <QTest>

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

// A model with archives made at chosen times for chosen profiles.
struct Scene {
    // Without a profile the archive belongs to the active one; passing a random id makes it
    // someone else's.
    std::shared_ptr<StoredRecoverableEntry> archive(const QDateTime &archivedAt, EntryRecoveryReason reason,
                                                    std::optional<QUuid> profile = std::nullopt)
    {
        // This entry is just the source of the snapshot and is not inserted, so the store holds no
        // StoredEntry until a restore creates one.
        const auto entry = StoredEntry::init(QUuid::createUuid(), QStringLiteral("2026-03-02"),
                                             archivedAt.addSecs(-3600), archivedAt.addSecs(-1800));
        auto record = StoredRecoverableEntry::init(*entry, profile.value_or(f.model.activeProfileID()),
                                                   SyncProviderKind::harvest, std::nullopt, reason, archivedAt);
        f.context().insert(record);
        f.commit();
        return record;
    }
    // An archive made then expires exactly now (a month later in local time).
    static QDateTime archivedExpiringNow() { return noon.toLocalTime().addMonths(-1).toUTC(); }
    // Returns the archive times in the order listed, which is enough to tell the records apart.
    // Calling it also triggers the purge.
    QList<QDateTime> listed(std::optional<EntryRecoveryReason> reason, int limit)
    {
        QList<QDateTime> dates;
        for (const auto &record : f.model.recoverableEntries(reason, limit))
            dates << record->archivedAt();
        return dates;
    }

    // Declared before the fixture, so the clock is already set when the model is built and
    // outlives it on destruction.
    FixedClock clock{noon};
    AppModelFixture f;
};

} // namespace

// The entry-recovery window's list and restore.
class AppModelRecoveryTest : public QObject
{
    Q_OBJECT

private slots:
    void listsTheActiveProfilesLiveArchivesNewestFirst()
    {
        Scene s;
        const QDateTime oldest = noon.addDays(-20);
        const QDateTime middle = noon.addDays(-10);
        const QDateTime newest = noon.addDays(-1);
        // Inserted out of order on purpose: a list in insertion order would fail the comparison.
        s.archive(middle, EntryRecoveryReason::remoteDeletion);
        s.archive(oldest, EntryRecoveryReason::duplicateRepair);
        s.archive(newest, EntryRecoveryReason::remoteDeletionWithLocalChanges);
        s.archive(noon.addDays(-2), EntryRecoveryReason::remoteDeletion, QUuid::createUuid());
        // Confirms the premise of the next lines, an expiry exactly equal to now; that boundary
        // already counts as expired.
        QCOMPARE(StoredRecoverableEntry::expiryOf(Scene::archivedExpiringNow()), noon);
        const auto expiring = s.archive(Scene::archivedExpiringNow(), EntryRecoveryReason::remoteDeletion);
        const auto othersExpiring = s.archive(Scene::archivedExpiringNow().addSecs(-60),
                                              EntryRecoveryReason::duplicateRepair, QUuid::createUuid());

        QCOMPARE(s.listed(EntryRecoveryReason::duplicateRepair, 10), QList<QDateTime>{oldest});
        // Listing one reason still purges every expired archive.
        QVERIFY(expiring->isDeleted());
        QVERIFY(othersExpiring->isDeleted());
        // Six archives less the two expired leave four: three of the active profile and the live
        // one of another profile, which the purge spares.
        QCOMPARE(s.f.context().fetchCount<StoredRecoverableEntry>(), 4);
        QVERIFY(!s.f.context().hasChanges());

        // No reason means no filter by reason, but the other profile's live archive is still left
        // out.
        QCOMPARE(s.listed(std::nullopt, 10), (QList<QDateTime>{newest, middle, oldest}));
        // The limit is applied after sorting, so the oldest is the one dropped.
        QCOMPARE(s.listed(std::nullopt, 2), (QList<QDateTime>{newest, middle}));
    }

    void restoreSavesLikeANewEntry()
    {
        Scene s;
        const auto record = s.archive(noon.addDays(-1), EntryRecoveryReason::remoteDeletion);
        // An earlier message is put in place to show that a successful restore clears it.
        s.f.model.setErrorMessage(QStringLiteral("earlier"));
        s.f.model.restoreRecoverableEntry(record);
        QVERIFY(!s.f.model.pending().errorMessage);
        QVERIFY(!s.f.context().hasChanges());
        QCOMPARE(s.f.context().fetchCount<StoredRecoverableEntry>(), 0);
        QCOMPARE(s.f.context().fetchCount<StoredEntry>(), 1);
        // One change recorded for the provider, as the restored entry has to be sent like a new
        // one.
        QCOMPARE(s.f.provider().count(QStringLiteral("recordChange")), 1);
    }

    void failedRestoreKeepsTheArchive()
    {
        Scene s;
        const auto first = s.archive(noon.addDays(-1), EntryRecoveryReason::remoteDeletion);
        s.f.model.restoreRecoverableEntry(first);
        // The same snapshot archived again is now a duplicate of the restored entry.
        auto again = StoredRecoverableEntry::init(
            *s.f.context().fetch<StoredEntry>().front(), s.f.model.activeProfileID(), SyncProviderKind::harvest,
            QStringLiteral("7"), EntryRecoveryReason::duplicateRepair, noon.addDays(-1));
        s.f.context().insert(again);
        s.f.commit();

        s.f.model.restoreRecoverableEntry(again);
        QCOMPARE(s.f.model.pending().errorMessage,
                 std::optional(localizedText(QStringLiteral("recovery.error.duplicate"))));
        QVERIFY(!s.f.context().hasChanges());
        // The archive must survive a refused restore, or the user would lose the snapshot with
        // nothing gained.
        QVERIFY(!again->isDeleted());
        QCOMPARE(s.f.context().fetchCount<StoredEntry>(), 1);
    }

    // A stop the server replaced, restored once the clock carried the timer on past midnight, ends
    // the run: the part carried on goes from the server too, or the next pull would bring it back.
    void aRestoredStopTellsSyncOfThePartItEnds()
    {
        Scene s;
        // Local midnight at the start of today, held in UTC. The timer begins 16 hours before it,
        // at 08:00 the day before.
        const QDateTime midnight = QDateTime(noon.toLocalTime().date(), QTime(0, 0)).toUTC();
        const QDateTime begin = midnight.addSecs(-16 * 3600);
        const auto timer = StoredEntry::initRunning(QUuid::createUuid(), dayKey(begin), begin);
        s.f.context().insert(timer);
        // Stopped at 17:00 and archived as stopped; only then is the end removed again. In the
        // other order the snapshot would hold no stop to restore.
        timer->stop(begin.addSecs(9 * 3600));
        StoredRecoverableEntry::archiveReplacedChange(*timer, s.f.model.activeProfileID(), s.f.context(),
                                                      begin.addSecs(10 * 3600), QStringList{QStringLiteral("times")},
                                                      true);
        timer->setInterval(begin, std::nullopt);
        s.f.commit();
        // Carries the running timer past midnight as a second entry, so two entries are stored
        // before the restore.
        const auto going = continueOnDay(s.f.context(), *timer, midnight);
        QVERIFY(going);
        s.f.commit();

        s.f.model.restoreRecoverableEntry(s.f.context().fetch<StoredRecoverableEntry>().front());
        QVERIFY(!s.f.model.pending().errorMessage);
        QVERIFY(!s.f.context().hasChanges());
        // Exactly one deletion is reported, that of the carried-on part; the first entry is kept
        // and changed back.
        QCOMPARE(s.f.provider().recordedDeletions, (QList<SyncRecordReference>{{SyncRecordKind::entry, going->id()}}));
        const auto left = s.f.context().fetch<StoredEntry>();
        QCOMPARE(left.size(), std::size_t(1));
        // 08:00 to 17:00 again: nine hours, with the time after the stop gone.
        QCOMPARE(left.front()->durationSeconds(), std::optional<qint64>(9 * 3600));
    }

    void archiveOfAnotherProfileIsLeftAlone()
    {
        Scene s;
        const auto record = s.archive(noon.addDays(-1), EntryRecoveryReason::remoteDeletion, QUuid::createUuid());
        s.f.model.setErrorMessage(QStringLiteral("earlier"));
        s.f.model.restoreRecoverableEntry(record);
        // The earlier message is still there, so the call neither cleared it, as a success does,
        // nor replaced it with an error of its own.
        QCOMPARE(s.f.model.pending().errorMessage, std::optional(QStringLiteral("earlier")));
        QCOMPARE(s.f.context().fetchCount<StoredEntry>(), 0);
    }
};

TICKWELL_TEST(AppModelRecoveryTest)
#include "AppModelRecoveryTest.moc"
