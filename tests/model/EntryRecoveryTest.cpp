#include "FixedClock.h"
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "model/EntryRecovery.h"
#include "model/StoredRecoverableEntry.h"

#include <QTest>

namespace {

const QString day = QStringLiteral("2026-03-09");
const QDateTime nine = StoreFixture::at("2026-03-09T09:00:00Z");
const QDateTime archivedAt = StoreFixture::at("2026-03-09T10:30:00Z");
const QDateTime beforeExpiry = StoredRecoverableEntry::expiryOf(archivedAt).addSecs(-1);

// A store with a project "Site" and its tasks "Build" and "Test", a project "Other" with its task
// "Elsewhere", and archives made from snapshots.
struct Scene {
    Scene()
    {
        site = f.project(QStringLiteral("Site"));
        build = f.task(QStringLiteral("Build"), site);
        test = f.task(QStringLiteral("Test"), site);
        other = f.project(QStringLiteral("Other"));
        elsewhere = f.task(QStringLiteral("Elsewhere"), other);
        f.context.save();
    }

    // A snapshot of an entry of `day` from 09:00 lasting `seconds` (none: archived while running).
    RecoverableEntryContents snapshot(std::optional<qint64> seconds, const std::shared_ptr<StoredProject> &project,
                                      const std::shared_ptr<StoredTask> &task) const
    {
        RecoverableEntryContents contents;
        contents.spentDate = day;
        contents.startedAt = nine;
        contents.durationSeconds = seconds;
        contents.notes = QStringLiteral("Deploy");
        contents.fromHome = true;
        if (project)
            contents.projectID = project->id();
        if (task)
            contents.taskID = task->id();
        contents.createdAt = nine.addDays(-2);
        contents.updatedAt = nine.addDays(-1);
        return contents;
    }
    std::shared_ptr<StoredRecoverableEntry> archive(const RecoverableEntryContents &contents)
    {
        const auto shadow = StoredEntry::initDuration(QUuid::createUuid(), contents.spentDate, 0);
        auto record = StoredRecoverableEntry::init(*shadow, QUuid::createUuid(), SyncProviderKind::harvest,
                                                   std::nullopt, EntryRecoveryReason::remoteDeletion, archivedAt);
        record->setContentsData(contents.toJson());
        f.context.insert(record);
        f.context.save();
        return record;
    }
    std::shared_ptr<StoredEntry> restore(const std::shared_ptr<StoredRecoverableEntry> &record,
                                         const QDateTime &now = beforeExpiry)
    {
        FixedClock clock(now);
        return EntryRecovery::restore(record, f.context, now);
    }
    // Restoring throws that kind, leaving the store as it was.
    void refuses(const std::shared_ptr<StoredRecoverableEntry> &record, EntryRecovery::RestoreError::Kind kind,
                 const QDateTime &now = beforeExpiry)
    {
        const qint64 entries = f.context.fetchCount<StoredEntry>();
        try {
            restore(record, now);
            QFAIL("the restore went through");
        } catch (const EntryRecovery::RestoreError &error) {
            QCOMPARE(error.kind(), kind);
        }
        QVERIFY(!f.context.hasChanges());
        QCOMPARE(f.context.fetchCount<StoredEntry>(), entries);
        QVERIFY(!record->isDeleted());
    }

    StoreFixture f;
    std::shared_ptr<StoredProject> site;
    std::shared_ptr<StoredTask> build;
    std::shared_ptr<StoredTask> test;
    std::shared_ptr<StoredProject> other;
    std::shared_ptr<StoredTask> elsewhere;
};

} // namespace

// Bringing an archived entry back: expiry, timing, the duplicate rule and what still exists.
class EntryRecoveryTest : public QObject
{
    Q_OBJECT

private slots:
    void restoresAsANewEntry()
    {
        Scene s;
        const auto record = s.archive(s.snapshot(3600, s.site, s.build));
        const auto entry = s.restore(record);
        QVERIFY(record->isDeleted());
        QCOMPARE(s.f.context.fetch<StoredEntry>(), std::vector{entry});
        QCOMPARE(entry->spentDate(), day);
        QCOMPARE(entry->startedAt(), std::optional(nine));
        QCOMPARE(entry->durationSeconds(), std::optional<qint64>(3600));
        QCOMPARE(entry->notes(), std::optional(QStringLiteral("Deploy")));
        QVERIFY(entry->fromHome());
        QCOMPARE(entry->project(), s.site);
        QCOMPARE(entry->task(), s.build);
        QCOMPARE(entry->createdAt(), beforeExpiry);
        QCOMPARE(entry->updatedAt(), beforeExpiry);
        s.f.context.save();
    }

    void expiresAtItsExpiryTime()
    {
        Scene s;
        const auto record = s.archive(s.snapshot(3600, s.site, s.build));
        s.refuses(record, EntryRecovery::RestoreError::Kind::expired, record->expiresAt());
        QVERIFY(s.restore(record, record->expiresAt().addSecs(-1)));
    }

    void timing_data()
    {
        QTest::addColumn<std::optional<qint64>>("archivedSeconds");
        QTest::addColumn<std::optional<QDateTime>>("start");
        QTest::addColumn<qint64>("duration");

        QTest::newRow("stopped") << std::optional<qint64>(1800) << std::optional(nine) << qint64(1800);
        // 09:00 to the archiving at 10:30.
        QTest::newRow("archived while running") << std::optional<qint64>() << std::optional(nine) << qint64(5400);
        QTest::newRow("started after the archiving")
            << std::optional<qint64>() << std::optional(archivedAt.addSecs(60)) << qint64(0);
        QTest::newRow("duration only") << std::optional<qint64>(900) << std::optional<QDateTime>() << qint64(900);
    }

    void timing()
    {
        QFETCH(std::optional<qint64>, archivedSeconds);
        QFETCH(std::optional<QDateTime>, start);
        QFETCH(qint64, duration);
        Scene s;
        RecoverableEntryContents contents = s.snapshot(archivedSeconds, nullptr, nullptr);
        contents.startedAt = start;
        const auto entry = s.restore(s.archive(contents));
        QCOMPARE(entry->startedAt(), start);
        QCOMPARE(entry->durationSeconds(), std::optional(duration));
        QVERIFY(!entry->isRunning());
    }

    void duplicateRule_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("the same entry") << "same" << true;
        QTest::newRow("only the notes differ") << "notes" << true;
        QTest::newRow("another task") << "task" << false;
        QTest::newRow("another duration") << "duration" << false;
        QTest::newRow("running from the same start") << "running" << false;
    }

    void duplicateRule()
    {
        QFETCH(QString, existing);
        QFETCH(bool, duplicate);
        Scene s;
        if (existing == QLatin1String("running")) {
            auto running = StoredEntry::initRunning(QUuid::createUuid(), day, nine);
            running->setProject(s.site);
            running->setTask(s.build);
            s.f.context.insert(running);
        } else {
            const qint64 seconds = existing == QLatin1String("duration") ? 1800 : 3600;
            const auto task = existing == QLatin1String("task") ? s.test : s.build;
            auto entry = s.f.entry(day, "2026-03-09T09:00:00Z", seconds, s.site, task);
            if (existing == QLatin1String("notes"))
                entry->setNotes(QStringLiteral("Something else"));
        }
        s.f.context.save();
        const auto record = s.archive(s.snapshot(3600, s.site, s.build));
        if (duplicate)
            s.refuses(record, EntryRecovery::RestoreError::Kind::duplicate);
        else
            QVERIFY(s.restore(record));
    }

    void secondOfTwoEqualArchivesIsADuplicate()
    {
        Scene s;
        const auto first = s.archive(s.snapshot(3600, s.site, s.build));
        const auto second = s.archive(s.snapshot(3600, s.site, s.build));
        s.restore(first);
        s.f.context.save();
        s.refuses(second, EntryRecovery::RestoreError::Kind::duplicate);
    }

    void leavesOutWhatNoLongerFits_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("keepsProject");
        QTest::newRow("project deleted") << "project" << false;
        QTest::newRow("task now of another project") << "task" << true;
    }

    void leavesOutWhatNoLongerFits()
    {
        QFETCH(QString, change);
        QFETCH(bool, keepsProject);
        Scene s;
        const auto record = s.archive(s.snapshot(3600, s.site, s.build));
        if (change == QLatin1String("project"))
            s.f.context.deleteRecord(s.site);
        else
            s.build->setProject(s.other);
        s.f.context.save();
        const auto entry = s.restore(record);
        QCOMPARE(entry->project(), keepsProject ? s.site : nullptr);
        QCOMPARE(entry->task(), nullptr);
    }

    void unreadableSnapshotChangesNothing()
    {
        Scene s;
        const auto record = s.archive(s.snapshot(3600, s.site, s.build));
        record->setContentsData("not json");
        s.f.context.save();
        QVERIFY_THROWS_EXCEPTION(RecoverableEntryDecodeError, s.restore(record));
        QVERIFY(!s.f.context.hasChanges());
    }
};

TICKWELL_TEST(EntryRecoveryTest)
#include "EntryRecoveryTest.moc"
