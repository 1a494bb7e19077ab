/*
 * Checks that changing an entry's project, task, notes and from-home flag keeps its stored times,
 * that a refused change leaves the entry as it was, and that a deleted entry is not written back.
 * Each test builds a fresh DetailsScene, which pins the zone and the clock, fills the store and
 * reloads the model. It then prepares the fake provider or the store, calls the model and compares
 * the Outcome, the entry object and what the provider recorded.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"

#include <QTest>

namespace {

QDateTime local(int day, int hour, int minute = 0, int second = 0)
{
    // Qt::LocalTime takes the zone in force at the call, so a TimeZoneGuard must already be alive.
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second), Qt::LocalTime).toUTC();
}

// A closed entry of the morning with seconds in its start, on Acme / Build; now is 14:00.
struct DetailsScene {
    // Members are initialised in this order, and later ones depend on earlier ones: the clock's
    // time needs the zone, and the entry needs its project and task.
    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock{local(10, 14)};
    AppModelFixture f;
    std::shared_ptr<StoredProject> project = f.project(QStringLiteral("Acme"));
    std::shared_ptr<StoredTask> task = f.task(QStringLiteral("Build"), project);
    std::shared_ptr<StoredProject> other = f.project(QStringLiteral("Other"));
    std::shared_ptr<StoredTask> otherTask = f.task(QStringLiteral("Design"), other);
    // Runs from 08:00:40 for 30 min 17 s; the odd seconds would expose times rounded to whole
    // minutes.
    std::shared_ptr<StoredEntry> entry = f.entry(local(10, 8, 0, 40), 1817, project, task);

    DetailsScene()
    {
        f.commit();
        f.model.reloadFromStore();
    }
    SyncRecordReference referenceOf(const Record &record) const { return *SyncRecordReference::of(record); }
};

} // namespace

// Changing an entry's details without its times, and the entry operations on a deleted entry.
class AppModelEntryDetailsTest : public QObject
{
    Q_OBJECT

private slots:
    void detailsLeaveTheTimesAsStored()
    {
        DetailsScene s;
        // The tuple holds copies, because the model changes the same entry object that the scene
        // points to.
        const auto before = std::tuple(s.entry->spentDate(), s.entry->startedAt(), s.entry->durationSeconds());
        QVERIFY(s.f.model.updateEntryDetails(s.entry, s.other, s.otherTask, QStringLiteral("n"), true).succeeded());
        QCOMPARE(s.entry->project(), s.other);
        QCOMPARE(s.entry->task(), s.otherTask);
        QCOMPARE(s.entry->notes(), std::optional(QStringLiteral("n")));
        QVERIFY(s.entry->fromHome());
        QCOMPARE(std::tuple(s.entry->spentDate(), s.entry->startedAt(), s.entry->durationSeconds()), before);
        QVERIFY(!s.f.context().hasChanges());
        // Four details changed in one call count as one recorded change, already committed.
        QCOMPARE(s.f.provider().recordedChanges.size(), 1);
    }

    void detailsAreCheckedLikeAnUpdate_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("reason");
        QTest::newRow("time entries read-only") << "read-only"
                                                << "entry.refusal.time_entries_read_only";
        QTest::newRow("entry locked") << "locked"
                                      << "entry.refusal.locked";
        QTest::newRow("new task not usable") << "task"
                                             << "entry.refusal.task_not_usable";
        QTest::newRow("task of another project") << "mismatch"
                                                 << "entry.refusal.task_not_in_project";
        QTest::newRow("no project") << "no project"
                                    << "entry.refusal.no_project";
    }
    void detailsAreCheckedLikeAnUpdate()
    {
        QFETCH(QString, condition);
        QFETCH(QString, reason);
        DetailsScene s;
        FakeSyncProvider &provider = s.f.provider();
        auto project = s.other;
        auto task = s.otherTask;
        // Each branch spoils one condition and leaves the other arguments valid. The last one also
        // takes any unknown name, so a new data row needs its own branch.
        if (condition == u"read-only")
            provider.capabilitiesValue.timeEntries = FeatureAccess::readOnly;
        else if (condition == u"locked")
            provider.notEditable = {s.referenceOf(*s.entry)};
        else if (condition == u"task")
            provider.notUsable = {s.referenceOf(*s.otherTask)};
        else if (condition == u"mismatch")
            task = s.task;
        else
            project = nullptr;

        // The model's check answers the same beforehand.
        QCOMPARE(s.f.model.changeRefusal(project, task.get(), false, s.entry.get()), std::optional(reason));
        const Outcome outcome = s.f.model.updateEntryDetails(s.entry, project, task, QStringLiteral("n"), true);
        QCOMPARE(outcome.reasonKey(), reason);
        // The entry had no notes to begin with, so an "n" here would show a half-applied update.
        QCOMPARE(s.entry->project(), s.project);
        QVERIFY(!s.entry->notes());
        QVERIFY(!s.f.context().hasChanges());
    }

    void deletedEntryIsNeverWritten_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("update") << "update";
        QTest::newRow("details") << "details";
        QTest::newRow("stop") << "stop";
        QTest::newRow("delete") << "delete";
    }
    void deletedEntryIsNeverWritten()
    {
        QFETCH(QString, operation);
        DetailsScene s;
        // A sync pass removed it while a view still held it.
        s.f.context().deleteRecord(s.entry);
        // Committed, so the record is gone from the store and not just marked; the scene's shared
        // pointer keeps the object alive.
        s.f.commit();
        // Cleared so that the final checks see only what the operation itself records.
        s.f.provider().recordedDeletions.clear();

        AppModel &model = s.f.model;
        Outcome outcome = Outcome::done();
        if (operation == u"update")
            outcome = model.updateEntry(s.entry, s.project, s.task, std::nullopt, local(10, 12), local(10, 9),
                                        local(10, 10), false);
        else if (operation == u"details")
            outcome = model.updateEntryDetails(s.entry, s.project, s.task, QStringLiteral("n"), false);
        else if (operation == u"stop")
            outcome = model.stopEntry(s.entry);
        else
            outcome = model.deleteEntry(s.entry);

        QCOMPARE(outcome.reasonKey(), QStringLiteral("store.refusal.record_missing"));
        QVERIFY(!s.f.context().hasChanges());
        // A count of zero shows that the operation did not put the entry back.
        QCOMPARE(s.f.context().fetchCount<StoredEntry>(), 0);
        QVERIFY(s.f.provider().recordedDeletions.isEmpty());
        QVERIFY(s.f.provider().recordedChanges.isEmpty());
    }
};

TICKWELL_TEST(AppModelEntryDetailsTest)
#include "AppModelEntryDetailsTest.moc"
