#include "FixedClock.h"
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "core/DayFiling.h"
#include "model/EntryRecovery.h"
#include "model/StoreWideOperations.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredRecoverableEntry.h"
#include "model/StoredTevraReplacedChange.h"
#include "time/AppClock.h"
#include "time/DayKey.h"

#include <QTest>

namespace {

const QString day = QStringLiteral("2024-03-04");
const QDateTime archivedAt(QDate(2024, 3, 4), QTime(10, 30), Qt::UTC);

QDateTime onDay(const QString &clock)
{
    return QDateTime(QDate(2024, 3, 4), QTime::fromString(clock, QStringLiteral("HH:mm")), Qt::UTC);
}

// A store with projects Site (tasks Build and Test) and Other, and archives of entries on one day.
struct Scene {
    StoreFixture f;
    std::shared_ptr<StoredProject> site = f.project(QStringLiteral("Site"));
    std::shared_ptr<StoredTask> build = f.task(QStringLiteral("Build"), site);
    std::shared_ptr<StoredTask> test = f.task(QStringLiteral("Test"), site);
    std::shared_ptr<StoredProject> other = f.project(QStringLiteral("Other"));

    // Site/Build from 09:00 for an hour, with notes.
    RecoverableEntryContents snapshot() const
    {
        RecoverableEntryContents contents;
        contents.spentDate = day;
        contents.startedAt = onDay(QStringLiteral("09:00"));
        contents.durationSeconds = 3600;
        contents.notes = QStringLiteral("notes");
        contents.fromHome = true;
        contents.projectID = site->id();
        contents.taskID = build->id();
        contents.projectName = site->name();
        contents.taskName = build->name();
        contents.createdAt = archivedAt.addDays(-1);
        contents.updatedAt = archivedAt.addDays(-1);
        return contents;
    }

    std::shared_ptr<StoredRecoverableEntry> archive(const RecoverableEntryContents &contents,
                                                    EntryRecoveryReason reason = EntryRecoveryReason::remoteDeletion)
    {
        // Only the archive's keys and dates come from this entry; its snapshot is replaced.
        const auto source = StoredEntry::initDuration(QUuid::createUuid(), day, 1);
        auto record = StoredRecoverableEntry::init(*source, QUuid::createUuid(), SyncProviderKind::harvest,
                                                   QStringLiteral("42"), reason, archivedAt);
        record->setContentsData(contents.toJson());
        f.context.insert(record);
        f.context.save();
        return record;
    }

    // A timer on Site from 08:00 the user stopped at 17:00, the stop kept as one the server replaced;
    // the timer ran on, with the server's notes, until the clock carried it on at `midnight`. The
    // day's part and the part still going.
    std::pair<std::shared_ptr<StoredEntry>, std::shared_ptr<StoredEntry>>
    replacedStopCarriedOn(const QDateTime &midnight)
    {
        const QDateTime begin = onDay(QStringLiteral("08:00"));
        const auto timer = StoredEntry::initRunning(QUuid::createUuid(), day, begin, QStringLiteral("mine"));
        timer->setProject(site);
        f.context.insert(timer);
        timer->stop(onDay(QStringLiteral("17:00")));
        StoredRecoverableEntry::archiveReplacedChange(*timer, QUuid::createUuid(), f.context, archivedAt,
                                                      QStringList{QStringLiteral("times")}, true);
        timer->setInterval(begin, std::nullopt);
        timer->setNotes(QStringLiteral("the server's"));
        f.context.save();
        const auto going = continueOnDay(f.context, *timer, midnight);
        f.context.save();
        return {timer, going};
    }

    // The only record kept, as an earlier version kept it: without saying whether it stopped the timer.
    void keptByAnEarlierVersion()
    {
        const auto record = f.context.fetch<StoredRecoverableEntry>().front();
        auto contents = record->contents();
        contents.stoppedTimer.reset();
        record->setContentsData(contents.toJson());
        f.context.save();
    }

    // Marks `entry` as brought by Harvest, as entry `remoteID` there, for the profile `connection`.
    void fromHarvest(const StoredEntry &entry, const QUuid &connection, qint64 remoteID)
    {
        f.context.insert(StoredHarvestRecordLink::init(connection, HarvestRecordKind::entry, entry.id(), remoteID,
                                                       std::nullopt, false, true));
    }

    // "HH:mm+seconds project task" of the restored entry, "-" for what it lacks.
    static QString describe(const StoredEntry &entry)
    {
        return QStringLiteral("%1+%2 %3 %4")
            .arg(entry.startedAt() ? entry.startedAt()->toString(QStringLiteral("HH:mm")) : QStringLiteral("-"))
            .arg(entry.durationSeconds() ? QString::number(*entry.durationSeconds()) : QStringLiteral("running"))
            .arg(entry.project() ? entry.project()->name() : QStringLiteral("-"))
            .arg(entry.task() ? entry.task()->name() : QStringLiteral("-"));
    }
};

} // namespace

class EntryRecoveryTest : public QObject
{
    Q_OBJECT

private slots:
    void restore_data()
    {
        QTest::addColumn<QString>("existing"); // an entry already on the day
        QTest::addColumn<QString>("start");    // empty: no start
        QTest::addColumn<qint64>("duration");  // -1: none (archived while running)
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("expected");

        QTest::newRow("stopped entry") << ""
                                       << "09:00" << qint64(3600) << ""
                                       << "09:00+3600 Site Build";
        QTest::newRow("archived while running ends at the archiving") << ""
                                                                      << "09:00" << qint64(-1) << ""
                                                                      << "09:00+5400 Site Build";
        QTest::newRow("started after the archiving") << ""
                                                     << "11:00" << qint64(-1) << ""
                                                     << "11:00+0 Site Build";
        QTest::newRow("no start, no duration") << ""
                                               << "" << qint64(-1) << ""
                                               << "-+0 Site Build";
        QTest::newRow("no start, a duration") << ""
                                              << "" << qint64(900) << ""
                                              << "-+900 Site Build";
        QTest::newRow("equal but for notes") << "notes"
                                             << "09:00" << qint64(3600) << ""
                                             << "duplicate";
        QTest::newRow("same day, other task") << "task"
                                              << "09:00" << qint64(3600) << ""
                                              << "09:00+3600 Site Build";
        QTest::newRow("same day, other length") << "length"
                                                << "09:00" << qint64(3600) << ""
                                                << "09:00+3600 Site Build";
        QTest::newRow("same day, running with the same start") << "running"
                                                               << "09:00" << qint64(3600) << ""
                                                               << "09:00+3600 Site Build";
        QTest::newRow("project deleted") << ""
                                         << "09:00" << qint64(3600) << "project deleted"
                                         << "09:00+3600 - -";
        QTest::newRow("task moved to another project") << ""
                                                       << "09:00" << qint64(3600) << "task moved"
                                                       << "09:00+3600 Site -";
        QTest::newRow("task deleted") << ""
                                      << "09:00" << qint64(3600) << "task deleted"
                                      << "09:00+3600 Site -";
        // A reset brings the catalogue back under new ids.
        QTest::newRow("catalogue back under new ids") << ""
                                                      << "09:00" << qint64(3600) << "renewed"
                                                      << "09:00+3600 Site Build";
        QTest::newRow("catalogue back, the entry's work held already") << "renewed"
                                                                       << "09:00" << qint64(3600) << "renewed"
                                                                       << "duplicate";
        QTest::newRow("catalogue back, two projects of the name") << ""
                                                                  << "09:00" << qint64(3600) << "renewed twice"
                                                                  << "09:00+3600 - -";
    }
    void restore()
    {
        QFETCH(QString, existing);
        QFETCH(QString, start);
        QFETCH(qint64, duration);
        QFETCH(QString, catalogue);
        QFETCH(QString, expected);

        const QDateTime now = archivedAt.addDays(3);
        FixedClock clock(now);
        Scene s;
        RecoverableEntryContents contents = s.snapshot();
        contents.startedAt = start.isEmpty() ? std::nullopt : std::optional(onDay(start));
        contents.durationSeconds = duration < 0 ? std::nullopt : std::optional(duration);
        if (catalogue.startsWith(QLatin1String("renewed"))) {
            s.f.context.deleteRecord(s.site);
            s.site = s.f.project(QStringLiteral("Site"));
            s.build = s.f.task(QStringLiteral("Build"), s.site);
            if (catalogue == QLatin1String("renewed twice"))
                s.f.task(QStringLiteral("Build"), s.f.project(QStringLiteral("Site")));
        }
        if (!existing.isEmpty()) {
            const QDateTime begin = onDay(QStringLiteral("09:00"));
            auto entry = existing == QLatin1String("running")
                             ? StoredEntry::initRunning(QUuid::createUuid(), day, begin)
                             : StoredEntry::init(QUuid::createUuid(), day, begin,
                                                 begin.addSecs(existing == QLatin1String("length") ? 1800 : 3600),
                                                 QStringLiteral("other notes"), false);
            entry->setProject(s.site);
            entry->setTask(existing == QLatin1String("task") ? s.test : s.build);
            s.f.context.insert(entry);
        }
        if (catalogue == QLatin1String("project deleted"))
            s.f.context.deleteRecord(s.site);
        else if (catalogue == QLatin1String("task moved"))
            s.build->setProject(s.other);
        else if (catalogue == QLatin1String("task deleted"))
            s.f.context.deleteRecord(s.build);
        s.f.context.save();
        const auto record = s.archive(contents);
        const auto entriesBefore = s.f.all<StoredEntry>().size();

        try {
            const auto restored = EntryRecovery::restore(record, s.f.context, now);
            QCOMPARE(Scene::describe(*restored), expected);
            QVERIFY(restored->id() != record->originalLocalID());
            QCOMPARE(restored->createdAt(), now);
            QCOMPARE(restored->updatedAt(), now);
            QCOMPARE(restored->notes(), contents.notes);
            QCOMPARE(restored->fromHome(), true);
            QVERIFY(record->isDeleted());
            s.f.context.save();
            QCOMPARE(s.f.all<StoredEntry>().size(), entriesBefore + 1);
        } catch (const EntryRecovery::RestoreError &error) {
            QCOMPARE(QStringLiteral("duplicate"), expected);
            QCOMPARE(error.kind(), EntryRecovery::RestoreError::Kind::duplicate);
            QCOMPARE(error.key(), QStringLiteral("recovery.error.duplicate"));
            QVERIFY(!s.f.context.hasChanges());
        }
    }

    void expiresAtItsExpiryTime_data()
    {
        QTest::addColumn<qint64>("secondsBeforeExpiry");
        QTest::addColumn<bool>("restores");
        QTest::newRow("one second before") << qint64(1) << true;
        QTest::newRow("at the expiry") << qint64(0) << false;
        QTest::newRow("after the expiry") << qint64(-60) << false;
    }
    void expiresAtItsExpiryTime()
    {
        QFETCH(qint64, secondsBeforeExpiry);
        QFETCH(bool, restores);
        FixedClock clock(archivedAt);
        Scene s;
        const auto record = s.archive(s.snapshot());
        const QDateTime now = record->expiresAt().addSecs(-secondsBeforeExpiry);
        try {
            (void)EntryRecovery::restore(record, s.f.context, now);
            QVERIFY(restores);
        } catch (const EntryRecovery::RestoreError &error) {
            QVERIFY(!restores);
            QCOMPARE(error.kind(), EntryRecovery::RestoreError::Kind::expired);
            QCOMPARE(error.key(), QStringLiteral("recovery.error.expired"));
            QVERIFY(!s.f.context.hasChanges());
        }
    }

    void secondArchiveOfTheSameEntryIsADuplicate()
    {
        FixedClock clock(archivedAt);
        Scene s;
        const auto first = s.archive(s.snapshot());
        const auto second = s.archive(s.snapshot());
        (void)EntryRecovery::restore(first, s.f.context, archivedAt);
        s.f.context.save();
        QVERIFY_THROWS_EXCEPTION(EntryRecovery::RestoreError, EntryRecovery::restore(second, s.f.context, archivedAt));
        QVERIFY(!second->isDeleted());
    }

    // A locked entry's edit is kept beside Harvest's version of the entry, which may differ from it
    // in nothing but its notes or home flag: those count for it. One equal in everything is still a
    // duplicate.
    void aLockedEditComesBackBesideHarvestsVersion_data()
    {
        QTest::addColumn<QString>("notes"); // of Harvest's version
        QTest::addColumn<bool>("fromHome");
        QTest::addColumn<bool>("restores");
        QTest::newRow("other notes") << "Harvest's notes" << true << true;
        QTest::newRow("other home flag") << "notes" << false << true;
        QTest::newRow("equal in everything") << "notes" << true << false;
    }
    void aLockedEditComesBackBesideHarvestsVersion()
    {
        QFETCH(QString, notes);
        QFETCH(bool, fromHome);
        QFETCH(bool, restores);
        FixedClock clock(archivedAt);
        Scene s;
        const QDateTime begin = onDay(QStringLiteral("09:00"));
        const auto harvests = StoredEntry::init(QUuid::createUuid(), day, begin, begin.addSecs(3600), notes, fromHome);
        harvests->setProject(s.site);
        harvests->setTask(s.build);
        s.f.context.insert(harvests);
        const auto record = s.archive(s.snapshot(), EntryRecoveryReason::remoteLockWithLocalChanges);

        try {
            const auto restored = EntryRecovery::restore(record, s.f.context, archivedAt);
            QVERIFY(restores);
            QCOMPARE(restored->notes(), std::optional<QString>("notes"));
            QVERIFY(restored->fromHome());
        } catch (const EntryRecovery::RestoreError &error) {
            QVERIFY(!restores);
            QCOMPARE(error.kind(), EntryRecovery::RestoreError::Kind::duplicate);
        }
    }

    // The own server replaced a change of an entry before it confirmed it. While the entry exists the
    // change's notes and home flag go back onto it, which the save then sends, whatever its times,
    // task or project are now: a new entry beside it would log the same work twice. Once the entry
    // is gone the change comes back as a new entry; one equal in everything is a duplicate.
    void aReplacedChangeGoesBackOntoItsEntry_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("server"); // what the server's version changed
        QTest::addColumn<QString>("expected");
        QTest::newRow("other notes") << false << "notes"
                                     << "onto the entry";
        QTest::newRow("other home flag") << false << "home"
                                         << "onto the entry";
        QTest::newRow("a running timer, other notes") << true << "notes"
                                                      << "onto the entry";
        // The timer stopped before the user looks in Recover Entries: still the same entry, never
        // moved; a new one beside it would count the same work twice.
        QTest::newRow("a running timer stopped since, other notes") << true << "notes, stopped"
                                                                    << "onto the entry";
        QTest::newRow("equal in everything") << false << ""
                                             << "duplicate";
        QTest::newRow("other notes and another start") << false << "notes, start"
                                                       << "onto the entry";
        QTest::newRow("other notes and another task") << false << "notes, task"
                                                      << "onto the entry";
        QTest::newRow("other home flag and another project") << false << "home, project"
                                                             << "onto the entry";
        // Another device took the change, then moved the entry: still that entry, never a second one.
        QTest::newRow("another start, the change's notes held") << false << "start"
                                                                << "onto the entry";
        QTest::newRow("entry deleted since") << false << "deleted"
                                             << "a new entry";
    }
    void aReplacedChangeGoesBackOntoItsEntry()
    {
        QFETCH(bool, running);
        QFETCH(QString, server);
        QFETCH(QString, expected);
        FixedClock clock(archivedAt);
        Scene s;
        const QDateTime begin = onDay(QStringLiteral("09:00"));
        const auto entry = running ? StoredEntry::initRunning(QUuid::createUuid(), day, begin)
                                   : StoredEntry::init(QUuid::createUuid(), day, begin, begin.addSecs(3600));
        entry->setNotes(QStringLiteral("mine"));
        entry->setFromHome(true);
        entry->setProject(s.site);
        entry->setTask(s.build);
        s.f.context.insert(entry);
        StoredRecoverableEntry::archiveReplacedChange(*entry, QUuid::createUuid(), s.f.context, archivedAt);
        if (server.contains(QLatin1String("notes")))
            entry->setNotes(QStringLiteral("the server's"));
        if (server.contains(QLatin1String("home")))
            entry->setFromHome(false);
        if (server.contains(QLatin1String("start")))
            entry->setInterval(begin.addSecs(1800), begin.addSecs(5400));
        if (server.contains(QLatin1String("task")))
            entry->setTask(s.test);
        if (server.contains(QLatin1String("project"))) {
            entry->setTask(nullptr);
            entry->setProject(s.other);
        }
        if (server == QLatin1String("deleted"))
            s.f.context.deleteRecord(entry);
        if (server.contains(QLatin1String("stopped")))
            entry->stop(begin.addSecs(3600));
        s.f.context.save();
        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        const auto entriesBefore = s.f.all<StoredEntry>().size();
        const QString serversPlace = server == QLatin1String("deleted") ? QString() : Scene::describe(*entry);

        try {
            const auto restored = EntryRecovery::restore(record, s.f.context, archivedAt.addSecs(60));
            QVERIFY(record->isDeleted());
            QCOMPARE(restored->notes(), std::optional<QString>(QStringLiteral("mine")));
            QVERIFY(restored->fromHome());
            s.f.context.save();
            if (expected == QLatin1String("onto the entry")) {
                QCOMPARE(s.f.all<StoredEntry>().size(), entriesBefore);
                QCOMPARE(restored, entry);
                // Only the notes and home flag go back: the times, task and project stay the server's.
                QCOMPARE(Scene::describe(*restored), serversPlace);
            } else {
                QCOMPARE(expected, QStringLiteral("a new entry"));
                QVERIFY(restored->id() != entry->id());
                QCOMPARE(s.f.all<StoredEntry>().size(), entriesBefore + 1);
                QCOMPARE(restored->startedAt(), std::optional(begin));
                QCOMPARE(restored->task(), s.build);
            }
        } catch (const EntryRecovery::RestoreError &error) {
            QCOMPARE(QStringLiteral("duplicate"), expected);
            QCOMPARE(error.kind(), EntryRecovery::RestoreError::Kind::duplicate);
            QVERIFY(!s.f.context.hasChanges());
            QVERIFY(!record->isDeleted());
        }
    }

    // A replaced change kept with what it altered of the values it started from. Another device
    // changed the entry since; the restore puts back what the user altered and leaves what they never
    // touched as it is now. Only an entry equal to the change in everything holds it already.
    void aReplacedChangePutsBackWhatItAlteredAndNothingElse_data()
    {
        QTest::addColumn<QStringList>("altered");
        QTest::addColumn<QString>("since");    // what the other device changed
        QTest::addColumn<QString>("expected"); // "HH:mm+seconds project task notes home", or "duplicate"
        const QStringList times{QStringLiteral("times")};
        QTest::newRow("moved, then notes typed elsewhere") << times << "notes"
                                                           << "09:00+3600 Site Build theirs home";
        QTest::newRow("moved, then moved back elsewhere") << times << "start, notes"
                                                          << "09:00+3600 Site Build theirs home";
        QTest::newRow("notes typed, then moved with other notes elsewhere")
            << QStringList{QStringLiteral("notes")} << "start, notes"
            << "09:30+3600 Site Build mine home";
        QTest::newRow("home set, then notes and home elsewhere")
            << QStringList{QStringLiteral("fromHome")} << "notes, home"
            << "09:00+3600 Site Build theirs home";
        QTest::newRow("moved and notes typed, both undone elsewhere")
            << QStringList{QStringLiteral("times"), QStringLiteral("notes")} << "start, notes"
            << "09:00+3600 Site Build mine home";
        QTest::newRow("onto Site, then onto Other elsewhere with notes")
            << QStringList{QStringLiteral("project"), QStringLiteral("task")} << "project, notes"
            << "09:00+3600 Site Build theirs home";
        QTest::newRow("notes typed, then moved and home cleared elsewhere")
            << QStringList{QStringLiteral("notes")} << "start, home"
            << "09:30+3600 Site Build mine office";
        QTest::newRow("equal in everything") << QStringList{QStringLiteral("notes")} << ""
                                             << "duplicate";
    }
    void aReplacedChangePutsBackWhatItAlteredAndNothingElse()
    {
        QFETCH(QStringList, altered);
        QFETCH(QString, since);
        QFETCH(QString, expected);
        FixedClock clock(archivedAt);
        Scene s;
        const QDateTime begin = onDay(QStringLiteral("09:00"));
        const auto entry = StoredEntry::init(QUuid::createUuid(), day, begin, begin.addSecs(3600));
        entry->setNotes(QStringLiteral("mine"));
        entry->setFromHome(true);
        entry->setProject(s.site);
        entry->setTask(s.build);
        s.f.context.insert(entry);
        const QStringList serverHeld{QStringLiteral("held elsewhere")};
        StoredRecoverableEntry::archiveReplacedChange(*entry, QUuid::createUuid(), s.f.context, archivedAt, altered,
                                                      false, serverHeld);
        if (since.contains(QLatin1String("notes")))
            entry->setNotes(QStringLiteral("theirs"));
        if (since.contains(QLatin1String("home")))
            entry->setFromHome(false);
        if (since.contains(QLatin1String("start")))
            entry->setInterval(begin.addSecs(1800), begin.addSecs(5400));
        if (since.contains(QLatin1String("project"))) {
            entry->setTask(nullptr);
            entry->setProject(s.other);
        }
        s.f.context.save();
        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        QCOMPARE(record->contents().changed, std::optional(altered));
        QCOMPARE(record->contents().held, serverHeld);

        try {
            const auto restored = EntryRecovery::restore(record, s.f.context, archivedAt.addSecs(60));
            s.f.context.save();
            QCOMPARE(restored, entry);
            QCOMPARE(s.f.all<StoredEntry>().size(), std::size_t(1));
            const QString held = QStringLiteral("%1 %2 %3")
                                     .arg(Scene::describe(*entry), entry->notes().value_or(QString()),
                                          entry->fromHome() ? QStringLiteral("home") : QStringLiteral("office"));
            QCOMPARE(held, expected);
        } catch (const EntryRecovery::RestoreError &error) {
            QCOMPARE(QStringLiteral("duplicate"), expected);
            QCOMPARE(error.kind(), EntryRecovery::RestoreError::Kind::duplicate);
            QVERIFY(!s.f.context.hasChanges());
        }
    }

    // The own server replaced a change of an entry, kept in Recover Entries; before the user brings it
    // back they change the same entry again, and the server replaces that change too. Each change is
    // the user's own and nothing else holds it: both stay recoverable, each told. So too when the data
    // was reset between the two and the entry came back under its id (the own server keeps ids).
    void aSecondReplacedChangeOfTheSameEntryIsKeptBesideTheFirst_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::newRow("no reset between") << false;
        QTest::newRow("a reset between, the entry back under its id") << true;
    }
    void aSecondReplacedChangeOfTheSameEntryIsKeptBesideTheFirst()
    {
        QFETCH(bool, reset);
        FixedClock clock(archivedAt);
        Scene s;
        const QUuid connection = QUuid::createUuid();
        const QDateTime begin = onDay(QStringLiteral("09:00"));
        auto entry = StoredEntry::init(QUuid::createUuid(), day, begin, begin.addSecs(3600));
        s.f.context.insert(entry);
        for (const QString &mine : {QStringLiteral("my first change"), QStringLiteral("my second change")}) {
            entry->setNotes(mine);
            StoredRecoverableEntry::archiveReplacedChange(*entry, connection, s.f.context, archivedAt);
            entry->setNotes(QStringLiteral("the server's"));
            try {
                s.f.context.save();
            } catch (const AppError &error) {
                QFAIL(qPrintable(QStringLiteral("keeping \"%1\" failed: %2").arg(mine, error.logDescription())));
            }
            if (reset && mine == QLatin1String("my first change")) {
                deleteAllStoreData(s.f.context, KeptArchives::replacedEdits);
                const QUuid id = entry->id();
                entry = StoredEntry::init(id, day, begin, begin.addSecs(3600), QStringLiteral("the server's"));
                s.f.context.insert(entry);
                s.f.context.save();
            }
        }

        QStringList kept;
        for (const auto &record : s.f.context.fetch<StoredRecoverableEntry>())
            kept << record->contents().notes.value_or(QString());
        kept.sort();
        QCOMPARE(kept, QStringList({QStringLiteral("my first change"), QStringLiteral("my second change")}));
        QCOMPARE(s.f.context.fetchCount<StoredTevraReplacedChange>(), 2);
    }

    // The user deletes an entry whose change the server replaced, then restores that change from
    // Recover Entries. Another entry of the day holds the same times, project and task (two hours
    // logged without clock times, or the same hour twice): the change comes back as an entry of its
    // own, and the other entry keeps its notes and home flag.
    void aReplacedChangeOfADeletedEntryNeverLandsOnAnotherEntry_data()
    {
        QTest::addColumn<bool>("clockTimes");
        QTest::addColumn<bool>("reset");
        QTest::newRow("two hours without clock times") << false << false;
        QTest::newRow("the same hour twice") << true << false;
        // The data reset afterwards: the other entry and the catalogue come back under new ids.
        QTest::newRow("two hours without clock times, then a reset") << false << true;
        QTest::newRow("the same hour twice, then a reset") << true << true;
    }
    void aReplacedChangeOfADeletedEntryNeverLandsOnAnotherEntry()
    {
        QFETCH(bool, clockTimes);
        QFETCH(bool, reset);
        FixedClock clock(archivedAt);
        Scene s;
        const QDateTime begin = onDay(QStringLiteral("09:00"));
        const auto make = [&](const QString &notes, bool fromHome, const std::shared_ptr<StoredProject> &project,
                              const std::shared_ptr<StoredTask> &task) {
            const auto entry = clockTimes ? StoredEntry::init(QUuid::createUuid(), day, begin, begin.addSecs(3600))
                                          : StoredEntry::initDuration(QUuid::createUuid(), day, 3600);
            entry->setNotes(notes);
            entry->setFromHome(fromHome);
            entry->setProject(project);
            entry->setTask(task);
            s.f.context.insert(entry);
            return entry;
        };
        const auto entry = make(QStringLiteral("mine"), true, s.site, s.build);
        auto other = make(QStringLiteral("the other hour"), false, s.site, s.build);
        const QUuid connection = QUuid::createUuid();
        StoredRecoverableEntry::archiveReplacedChange(*entry, connection, s.f.context, archivedAt);
        entry->setNotes(QStringLiteral("the server's"));
        s.f.context.save();
        s.f.context.deleteRecord(entry);
        s.f.context.save();
        if (reset) {
            deleteAllStoreData(s.f.context, KeptArchives::replacedEdits);
            const auto site = s.f.project(QStringLiteral("Site"));
            other = make(QStringLiteral("the other hour"), false, site, s.f.task(QStringLiteral("Build"), site));
            s.fromHarvest(*other, connection, 7);
            s.f.context.save();
        }
        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();

        const auto restored = EntryRecovery::restore(record, s.f.context, archivedAt.addSecs(60));
        s.f.context.save();
        QCOMPARE(other->notes(), std::optional<QString>(QStringLiteral("the other hour")));
        QVERIFY(!other->fromHome());
        QVERIFY(restored != other);
        QCOMPARE(restored->notes(), std::optional<QString>(QStringLiteral("mine")));
        QVERIFY(restored->fromHome());
        QCOMPARE(s.f.all<StoredEntry>().size(), std::size_t(2));
    }

    // A change of a running timer the server replaced before it confirmed it (its notes and home
    // flag), restored after midnight carried the timer on: it goes back onto the run still going,
    // the timer the user edited, not only onto the day's part the clock ended at midnight.
    void aReplacedChangeOfATimerCarriedOverMidnightGoesOntoTheRunStillGoing()
    {
        FixedClock clock(archivedAt);
        Scene s;
        const QDateTime begin = onDay(QStringLiteral("08:00"));
        const auto timer = StoredEntry::initRunning(QUuid::createUuid(), day, begin);
        timer->setNotes(QStringLiteral("mine"));
        timer->setFromHome(true);
        timer->setProject(s.site);
        s.f.context.insert(timer);
        StoredRecoverableEntry::archiveReplacedChange(*timer, QUuid::createUuid(), s.f.context, archivedAt);
        timer->setNotes(QStringLiteral("the server's"));
        timer->setFromHome(false);
        s.f.context.save();
        const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC);
        const auto going = continueOnDay(s.f.context, *timer, midnight);
        QVERIFY(going && going->isRunning());
        s.f.context.save();

        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        EntryRecovery::restore(record, s.f.context, midnight.addSecs(8 * 3600));
        s.f.context.save();
        QVERIFY2(going->notes() == std::optional<QString>(QStringLiteral("mine")) && going->fromHome(),
                 qPrintable(QStringLiteral("the timer still going shows \"%1\"; the part ended at midnight \"%2\"")
                                .arg(going->notes().value_or(QString()), timer->notes().value_or(QString()))));
    }

    // The user changed a running timer before midnight; the server replaced the change, and the clock
    // carried the timer on past midnight. The change was of the whole run: restored, it holds on the
    // day's part that ended at midnight as on the part still going, as if it had never been replaced.
    // The user marking the day before's part as worked from home next morning leaves the part still
    // going untouched: the change holds on it all the same.
    void aReplacedChangeOfATimerCarriedOverMidnightHoldsOnEveryPartOfTheRun_data()
    {
        QTest::addColumn<QStringList>("altered");
        QTest::addColumn<bool>("dayBeforeEdited");
        const QStringList project{QStringLiteral("project"), QStringLiteral("task")};
        QTest::newRow("moved onto Other") << project << false;
        QTest::newRow("notes typed") << QStringList{QStringLiteral("notes")} << false;
        QTest::newRow("moved onto Other, the day before edited since") << project << true;
        QTest::newRow("notes typed, the day before edited since") << QStringList{QStringLiteral("notes")} << true;
    }
    void aReplacedChangeOfATimerCarriedOverMidnightHoldsOnEveryPartOfTheRun()
    {
        QFETCH(QStringList, altered);
        QFETCH(bool, dayBeforeEdited);
        FixedClock clock(archivedAt);
        Scene s;
        const QDateTime begin = onDay(QStringLiteral("08:00"));
        const auto timer = StoredEntry::initRunning(QUuid::createUuid(), day, begin, QStringLiteral("theirs"));
        timer->setProject(s.site);
        s.f.context.insert(timer);
        if (altered.contains(QStringLiteral("project")))
            timer->setProject(s.other);
        else
            timer->setNotes(QStringLiteral("mine"));
        StoredRecoverableEntry::archiveReplacedChange(*timer, QUuid::createUuid(), s.f.context, archivedAt, altered);
        timer->setProject(s.site);
        timer->setNotes(QStringLiteral("theirs"));
        s.f.context.save();
        const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC);
        const auto going = continueOnDay(s.f.context, *timer, midnight);
        QVERIFY(going && going->isRunning());
        s.f.context.save();
        if (dayBeforeEdited) {
            timer->setFromHome(true);
            timer->setUpdatedAt(midnight.addSecs(7 * 3600));
            s.f.context.save();
        }

        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        EntryRecovery::restore(record, s.f.context, midnight.addSecs(8 * 3600));
        s.f.context.save();
        const auto held = [](const StoredEntry &part) {
            return QStringLiteral("%1 %2 \"%3\"")
                .arg(part.spentDate(), part.project() ? part.project()->name() : QStringLiteral("-"),
                     part.notes().value_or(QString()));
        };
        const QString expected = altered.contains(QStringLiteral("project")) ? QStringLiteral("Other \"theirs\"")
                                                                             : QStringLiteral("Site \"mine\"");
        QCOMPARE(held(*timer), QStringLiteral("2024-03-04 ") + expected);
        QCOMPARE(held(*going), QStringLiteral("2024-03-05 ") + expected);
    }

    // The user stopped a timer; the server replaced the stop with another device's notes on the timer
    // still running, so it ran on here and the clock carried it past one midnight or two. Restoring
    // the stop the next morning ends the run where the stop said: no part of it still going, no hour
    // after the stop counted as work, and a stop made after a midnight the clock had not yet filed
    // ends the part it falls in.
    void aReplacedStopOfATimerCarriedOverMidnightStopsTheRun_data()
    {
        QTest::addColumn<QString>("stop"); // "HH:mm" on the first day, "+1 HH:mm" a day later
        QTest::addColumn<int>("midnights");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("stopped at 17:00, carried over one midnight")
            << "17:00" << 1 << QStringList{QStringLiteral("2024-03-04 08:00+32400 Site -")};
        QTest::newRow("stopped at 17:00, carried over two midnights")
            << "17:00" << 2 << QStringList{QStringLiteral("2024-03-04 08:00+32400 Site -")};
        QTest::newRow("stopped at 02:00 the next day") << "+1 02:00" << 1
                                                       << QStringList{QStringLiteral("2024-03-04 08:00+57600 Site -"),
                                                                      QStringLiteral("2024-03-05 00:00+7200 Site -")};
        QTest::newRow("stopped at 02:00 the next day, carried over two midnights")
            << "+1 02:00" << 2
            << QStringList{QStringLiteral("2024-03-04 08:00+57600 Site -"),
                           QStringLiteral("2024-03-05 00:00+7200 Site -")};
    }
    void aReplacedStopOfATimerCarriedOverMidnightStopsTheRun()
    {
        QFETCH(QString, stop);
        QFETCH(int, midnights);
        QFETCH(QStringList, expected);
        FixedClock clock(archivedAt);
        Scene s;
        const QDateTime begin = onDay(QStringLiteral("08:00"));
        const auto timer = StoredEntry::initRunning(QUuid::createUuid(), day, begin, QStringLiteral("mine"));
        timer->setProject(s.site);
        s.f.context.insert(timer);
        const QDateTime stopAt = onDay(stop.right(5)).addDays(stop.startsWith(QStringLiteral("+1 ")) ? 1 : 0);
        timer->stop(stopAt);
        StoredRecoverableEntry::archiveReplacedChange(*timer, QUuid::createUuid(), s.f.context, archivedAt,
                                                      QStringList{QStringLiteral("times")}, true);
        timer->setInterval(begin, std::nullopt);
        timer->setNotes(QStringLiteral("the server's"));
        s.f.context.save();
        std::shared_ptr<StoredEntry> going = timer;
        for (int later = 1; later <= midnights; ++later) {
            going = continueOnDay(s.f.context, *going, QDateTime(QDate(2024, 3, 4 + later), QTime(0, 0), Qt::UTC));
            QVERIFY(going && going->isRunning());
            s.f.context.save();
        }

        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        const auto restored = EntryRecovery::restore(record, s.f.context, archivedAt.addDays(2));
        s.f.context.save();
        QStringList held;
        for (const auto &entry : s.f.all<StoredEntry>())
            held.append(entry->spentDate() + QLatin1Char(' ') + Scene::describe(*entry));
        held.sort();
        QCOMPARE(held, expected);
        QCOMPARE(restored->endedAt(), std::optional(stopAt));
    }

    // As above, stopped at 17:00, but the next morning the user took up the part the clock carried
    // on as that day's work: wrote its notes, moved it to another project, set its start, or stopped
    // it. Restoring the old stop must not take that day's work away with the clock's carry-on.
    void aReplacedStopKeepsALaterPartTheUserEditedSince_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("kept"); // the later part as the user left it
        QTest::newRow("notes written") << "notes"
                                       << "2024-03-05 00:00+running Site - standup";
        QTest::newRow("moved to another project") << "project"
                                                  << "2024-03-05 00:00+running Other - the server's";
        QTest::newRow("start set to 09:00") << "start"
                                            << "2024-03-05 09:00+running Site - the server's";
        QTest::newRow("stopped at 11:00 with notes") << "stop"
                                                     << "2024-03-05 00:00+39600 Site - standup";
        // Stopped, then its end set next morning to the midnight it worked up to.
        QTest::newRow("end set to midnight") << "end"
                                             << "2024-03-05 00:00+86400 Site - the server's";
    }
    void aReplacedStopKeepsALaterPartTheUserEditedSince()
    {
        QFETCH(QString, edit);
        QFETCH(QString, kept);
        FixedClock clock(archivedAt);
        Scene s;
        const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC);
        const auto [timer, going] = s.replacedStopCarriedOn(midnight);
        QVERIFY(going && going->isRunning());
        if (edit == QLatin1String("notes") || edit == QLatin1String("stop"))
            going->setNotes(QStringLiteral("standup"));
        if (edit == QLatin1String("project"))
            going->setProject(s.other);
        if (edit == QLatin1String("start"))
            going->setInterval(midnight.addSecs(9 * 3600), std::nullopt);
        if (edit == QLatin1String("stop"))
            going->stop(midnight.addSecs(11 * 3600));
        if (edit == QLatin1String("end"))
            going->stop(midnight.addDays(1));
        going->setUpdatedAt(midnight.addSecs((edit == QLatin1String("end") ? 33 : 11) * 3600));
        s.f.context.save();

        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        EntryRecovery::restore(record, s.f.context, midnight.addSecs(12 * 3600));
        s.f.context.save();
        QStringList held;
        for (const auto &entry : s.f.all<StoredEntry>())
            held.append(entry->spentDate() + QLatin1Char(' ') + Scene::describe(*entry) + QLatin1Char(' ')
                        + entry->notes().value_or(QString()));
        QVERIFY2(held.contains(kept), qPrintable(QStringLiteral("after the stop came back: ") + held.join(u", ")));
    }

    // As above, stopped at 17:00; the next morning the user wrote notes on the part the clock carried
    // on, and later rewrote the notes of the day's part the stop was made on. The later part is the
    // user's still: restoring the old stop keeps it, and Recover Entries says a later part stays.
    void aReplacedStopKeepsALaterPartEditedBeforeThePartBeforeIt()
    {
        FixedClock clock(archivedAt);
        Scene s;
        const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC);
        const auto [timer, going] = s.replacedStopCarriedOn(midnight);
        QVERIFY(going && going->isRunning());
        going->setNotes(QStringLiteral("standup"));
        going->setUpdatedAt(midnight.addSecs(9 * 3600));
        timer->setNotes(QStringLiteral("site visit"));
        timer->setUpdatedAt(midnight.addSecs(10 * 3600));
        s.f.context.save();

        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        const auto onto = EntryRecovery::ontoEntry(*record, s.f.context);
        QVERIFY(onto);
        EntryRecovery::restore(record, s.f.context, midnight.addSecs(11 * 3600));
        s.f.context.save();
        QStringList held;
        for (const auto &entry : s.f.all<StoredEntry>())
            held.append(entry->spentDate() + QLatin1Char(' ') + Scene::describe(*entry).section(u' ', 0, 0)
                        + QLatin1Char(' ') + entry->notes().value_or(QString()));
        held.sort();
        const QStringList expected{QStringLiteral("2024-03-04 08:00+32400 site visit"),
                                   QStringLiteral("2024-03-05 00:00+running standup")};
        QVERIFY2(held == expected, qPrintable(QStringLiteral("after the stop came back: ") + held.join(u", ")));
        QVERIFY2(onto->endsRun && onto->leavesLaterPart, "Recover Entries says no later part stays");
    }

    // As above, stopped at 17:00; the next morning the user wrote notes on the part the clock carried
    // on, still going, and at the midnight after (or on waking past it) the clock ended that part and
    // carried the run on again. Its end is the clock's, its notes the user's: restoring the old stop
    // keeps that day's part, and Recover Entries says a later part stays.
    void aReplacedStopKeepsALaterPartTheUserWroteOnBeforeTheClockEndedIt_data()
    {
        QTest::addColumn<qint64>("endedAfter"); // seconds after that part's own midnight ended
        QTest::newRow("ended at midnight") << qint64(0);
        QTest::newRow("ended on waking at 07:30") << qint64(7 * 3600 + 30 * 60);
    }
    void aReplacedStopKeepsALaterPartTheUserWroteOnBeforeTheClockEndedIt()
    {
        QFETCH(qint64, endedAfter);
        FixedClock clock(archivedAt);
        Scene s;
        const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC);
        const auto [timer, going] = s.replacedStopCarriedOn(midnight);
        QVERIFY(going && going->isRunning());
        clock.set(midnight.addSecs(11 * 3600));
        going->setNotes(QStringLiteral("standup"));
        stampUpdatedTimestamps(s.f.context, AppClock::now());
        s.f.context.save();
        const QDateTime thirdDay = midnight.addDays(1);
        clock.set(thirdDay.addSecs(endedAfter));
        QVERIFY(continueOnDay(s.f.context, *going, thirdDay));
        stampUpdatedTimestamps(s.f.context, AppClock::now());
        s.f.context.save();

        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        const auto onto = EntryRecovery::ontoEntry(*record, s.f.context);
        QVERIFY(onto);
        EntryRecovery::restore(record, s.f.context, thirdDay.addSecs(10 * 3600));
        s.f.context.save();
        QStringList held;
        for (const auto &entry : s.f.all<StoredEntry>())
            held.append(entry->spentDate() + QLatin1Char(' ') + Scene::describe(*entry).section(u' ', 0, 0)
                        + QLatin1Char(' ') + entry->notes().value_or(QString()));
        QVERIFY2(held.contains(QStringLiteral("2024-03-05 00:00+86400 standup")),
                 qPrintable(QStringLiteral("after the stop came back: ") + held.join(u", ")));
        QVERIFY2(onto->endsRun && onto->leavesLaterPart, "Recover Entries says no later part stays");
    }

    // As above, stopped at 17:00; the next day the user stopped the part the clock carried on, live,
    // late in the evening. A stop that falls on a whole quarter hour is a midnight in some zone, but
    // made by the user as it happened, not by the clock: restoring the old stop keeps that day's part
    // as the user stopped it, and Recover Entries says a later part stays.
    void aReplacedStopKeepsALaterPartTheUserStoppedAtAQuarterHour_data()
    {
        QTest::addColumn<qint64>("stoppedAfter"); // seconds after the part's midnight
        QTest::newRow("stopped at 22:59:41") << qint64(22 * 3600 + 59 * 60 + 41);
        QTest::newRow("stopped at 23:00:00") << qint64(23 * 3600);
        QTest::newRow("stopped at 23:45:00") << qint64(23 * 3600 + 45 * 60);
    }
    void aReplacedStopKeepsALaterPartTheUserStoppedAtAQuarterHour()
    {
        QFETCH(qint64, stoppedAfter);
        FixedClock clock(archivedAt);
        Scene s;
        const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC);
        const auto [timer, going] = s.replacedStopCarriedOn(midnight);
        QVERIFY(going && going->isRunning());
        const QDateTime stoppedAt = midnight.addSecs(stoppedAfter);
        clock.set(stoppedAt);
        going->stop(stoppedAt);
        going->setUpdatedAt(stoppedAt);
        s.f.context.save();

        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        const auto onto = EntryRecovery::ontoEntry(*record, s.f.context);
        QVERIFY(onto);
        EntryRecovery::restore(record, s.f.context, midnight.addSecs(33 * 3600));
        s.f.context.save();
        QStringList held;
        for (const auto &entry : s.f.all<StoredEntry>())
            held.append(entry->spentDate() + QLatin1Char(' ') + Scene::describe(*entry).section(u' ', 0, 0));
        held.sort();
        const QStringList expected{QStringLiteral("2024-03-04 08:00+32400"),
                                   QStringLiteral("2024-03-05 00:00+") + QString::number(stoppedAfter)};
        QVERIFY2(held == expected, qPrintable(QStringLiteral("after the stop came back: ") + held.join(u", ")));
        QVERIFY2(onto->endsRun && onto->leavesLaterPart, "Recover Entries says no later part stays");
    }

    // As above, but a later part of the run is not as the clock carried it on: the user wrote its
    // notes since, or the clock carried the timer on before the user stopped it (the stop then ended
    // the part before midnight only). The run ends where the stop said, or where that part begins if
    // the stop came later; that part and those after it stay, and only parts the clock carried on
    // untouched in between go.
    void aReplacedStopEndsTheRunWhereALaterPartBegins_data()
    {
        QTest::addColumn<QString>("stop"); // "HH:mm" on the first day, "+1 HH:mm" a day later
        QTest::addColumn<int>("midnights");
        QTest::addColumn<int>("notesWritten"); // on the part after that many midnights; 0: none
        QTest::addColumn<bool>("carriedBeforeTheStop");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("stopped at 02:00 the next day, whose part has notes written")
            << "+1 02:00" << 1 << 1 << false
            << QStringList{QStringLiteral("2024-03-04 08:00+57600 server"),
                           QStringLiteral("2024-03-05 00:00+running standup")};
        QTest::newRow("stopped at 17:00, the part two days on has notes written")
            << "17:00" << 2 << 2 << false
            << QStringList{QStringLiteral("2024-03-04 08:00+32400 server"),
                           QStringLiteral("2024-03-06 00:00+running standup")};
        QTest::newRow("stopped at 02:00 the next day, the part a day later has notes written")
            << "+1 02:00" << 2 << 2 << false
            << QStringList{QStringLiteral("2024-03-04 08:00+57600 server"),
                           QStringLiteral("2024-03-05 00:00+7200 server"),
                           QStringLiteral("2024-03-06 00:00+running standup")};
        QTest::newRow("stopped at 17:00 after the clock carried the timer on")
            << "17:00" << 1 << 0 << true
            << QStringList{QStringLiteral("2024-03-04 08:00+32400 server"),
                           QStringLiteral("2024-03-05 00:00+running server")};
    }
    void aReplacedStopEndsTheRunWhereALaterPartBegins()
    {
        QFETCH(QString, stop);
        QFETCH(int, midnights);
        QFETCH(int, notesWritten);
        QFETCH(bool, carriedBeforeTheStop);
        QFETCH(QStringList, expected);
        FixedClock clock(archivedAt);
        Scene s;
        const QDateTime begin = onDay(QStringLiteral("08:00"));
        const auto timer = StoredEntry::initRunning(QUuid::createUuid(), day, begin, QStringLiteral("server"));
        timer->setProject(s.site);
        s.f.context.insert(timer);
        s.f.context.save();
        std::vector<std::shared_ptr<StoredEntry>> run{timer};
        const auto carryOn = [&] {
            for (int later = 1; later <= midnights; ++later) {
                run.push_back(continueOnDay(s.f.context, *run.back(),
                                            QDateTime(QDate(2024, 3, 4 + later), QTime(0, 0), Qt::UTC)));
                QVERIFY(run.back() && run.back()->isRunning());
                run.back()->setCreatedAt(archivedAt.addSecs(carriedBeforeTheStop ? -3600 : 3600));
                s.f.context.save();
            }
        };
        if (carriedBeforeTheStop)
            carryOn();
        const QDateTime stopAt = onDay(stop.right(5)).addDays(stop.startsWith(QStringLiteral("+1 ")) ? 1 : 0);
        const std::optional<QDateTime> serversEnd = timer->endedAt();
        timer->setInterval(begin, stopAt);
        // A stop made after the clock carried the timer on is made on a day the run reached.
        timer->setUpdatedAt(archivedAt.addDays(carriedBeforeTheStop ? midnights : 0));
        StoredRecoverableEntry::archiveReplacedChange(*timer, QUuid::createUuid(), s.f.context, archivedAt,
                                                      QStringList{QStringLiteral("times")}, true);
        timer->setInterval(begin, serversEnd);
        s.f.context.save();
        if (!carriedBeforeTheStop)
            carryOn();
        if (notesWritten > 0) {
            run.at(notesWritten)->setNotes(QStringLiteral("standup"));
            s.f.context.save();
        }

        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        EntryRecovery::restore(record, s.f.context, archivedAt.addDays(2));
        s.f.context.save();
        QStringList held;
        for (const auto &entry : s.f.all<StoredEntry>())
            held.append(entry->spentDate() + QLatin1Char(' ') + Scene::describe(*entry).section(u' ', 0, 0)
                        + QLatin1Char(' ') + entry->notes().value_or(QString()));
        held.sort();
        QVERIFY2(held == expected, qPrintable(QStringLiteral("after the stop came back: ") + held.join(u", ")));
    }

    // A timer ran from 22:00 past midnight; the clock had carried it on before the user changed the
    // day before's part (its start, or its end), and the server replaced that change. The part after
    // midnight was there when the change was made and is no part of it: restoring the change leaves
    // it as it is, stopped or still going.
    void aReplacedTimesChangeOfAPartBeforeMidnightLeavesTheNextPart_data()
    {
        // The user's start and end of the day before's part; 25:00 is 01:00 the next day.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("stillGoing"); // the part after midnight runs on, else stopped at 02:00
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("start moved to 21:00, the next part stopped")
            << "21:00-24:00" << false
            << QStringList{QStringLiteral("2024-03-04 21:00+10800"), QStringLiteral("2024-03-05 00:00+7200")};
        QTest::newRow("start moved to 21:00, the next part still going")
            << "21:00-24:00" << true
            << QStringList{QStringLiteral("2024-03-04 21:00+10800"), QStringLiteral("2024-03-05 00:00+running")};
        QTest::newRow("end moved to 23:30, the next part stopped")
            << "22:00-23:30" << false
            << QStringList{QStringLiteral("2024-03-04 22:00+5400"), QStringLiteral("2024-03-05 00:00+7200")};
        // The hour past midnight is the next part's already: it is not counted twice.
        QTest::newRow("end moved to 01:00 the next day, the next part stopped")
            << "21:00-25:00" << false
            << QStringList{QStringLiteral("2024-03-04 21:00+10800"), QStringLiteral("2024-03-05 00:00+7200")};
    }
    void aReplacedTimesChangeOfAPartBeforeMidnightLeavesTheNextPart()
    {
        QFETCH(QString, change);
        QFETCH(bool, stillGoing);
        FixedClock clock(archivedAt);
        QFETCH(QStringList, expected);
        Scene s;
        const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC);
        const auto timer = StoredEntry::initRunning(QUuid::createUuid(), day, onDay(QStringLiteral("22:00")));
        timer->setProject(s.site);
        s.f.context.insert(timer);
        s.f.context.save();
        clock.set(midnight);
        const auto next = continueOnDay(s.f.context, *timer, midnight);
        QVERIFY(next && next->isRunning());
        if (!stillGoing)
            next->stop(midnight.addSecs(2 * 3600));
        s.f.context.save();
        const auto at = [&](const QString &clockTime) {
            const int hour = clockTime.left(2).toInt();
            return hour >= 24 ? midnight.addSecs((hour - 24) * 3600) : onDay(clockTime);
        };
        // The user's change, saved after the carry-over.
        timer->setInterval(at(change.left(5)), at(change.right(5)));
        timer->setUpdatedAt(midnight.addSecs(3600));
        StoredRecoverableEntry::archiveReplacedChange(*timer, QUuid::createUuid(), s.f.context, archivedAt,
                                                      QStringList{QStringLiteral("times")});
        timer->setInterval(onDay(QStringLiteral("22:00")), midnight);
        s.f.context.save();

        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        EntryRecovery::restore(record, s.f.context, midnight.addSecs(3 * 3600));
        s.f.context.save();
        QStringList held;
        for (const auto &entry : s.f.all<StoredEntry>())
            held.append(entry->spentDate() + QLatin1Char(' ') + Scene::describe(*entry).section(u' ', 0, 0));
        held.sort();
        QVERIFY2(held == expected, qPrintable(QStringLiteral("after the change came back: ") + held.join(u", ")));
    }

    // As above, the change kept by an earlier version that did not say whether a change stopped the
    // timer. The user changed the times of a part already ended, the clock having carried it on
    // before: Recover Entries says the restore puts those times back, not that it stops a timer.
    void aTimesChangeKeptByAnEarlierVersionIsNoStop_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("stillGoing");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("start moved to 21:00")
            << "21:00-24:00" << true
            << QStringList{QStringLiteral("2024-03-04 21:00+10800"), QStringLiteral("2024-03-05 00:00+running")};
        QTest::newRow("end moved to 23:30, the next part stopped")
            << "22:00-23:30" << false
            << QStringList{QStringLiteral("2024-03-04 22:00+5400"), QStringLiteral("2024-03-05 00:00+7200")};
        QTest::newRow("end moved to 23:30, the next part still going")
            << "22:00-23:30" << true
            << QStringList{QStringLiteral("2024-03-04 22:00+5400"), QStringLiteral("2024-03-05 00:00+running")};
    }
    void aTimesChangeKeptByAnEarlierVersionIsNoStop()
    {
        QFETCH(QString, change);
        QFETCH(bool, stillGoing);
        QFETCH(QStringList, expected);
        FixedClock clock(archivedAt);
        Scene s;
        const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC);
        const auto timer = StoredEntry::initRunning(QUuid::createUuid(), day, onDay(QStringLiteral("22:00")));
        timer->setProject(s.site);
        s.f.context.insert(timer);
        s.f.context.save();
        clock.set(midnight);
        const auto next = continueOnDay(s.f.context, *timer, midnight);
        QVERIFY(next && next->isRunning());
        if (!stillGoing)
            next->stop(midnight.addSecs(2 * 3600));
        s.f.context.save();
        const auto at = [&](const QString &clockTime) {
            return clockTime == QLatin1String("24:00") ? midnight : onDay(clockTime);
        };
        timer->setInterval(at(change.left(5)), at(change.right(5)));
        timer->setUpdatedAt(midnight.addSecs(3600));
        StoredRecoverableEntry::archiveReplacedChange(*timer, QUuid::createUuid(), s.f.context, archivedAt,
                                                      QStringList{QStringLiteral("times")});
        s.keptByAnEarlierVersion();
        timer->setInterval(onDay(QStringLiteral("22:00")), midnight);
        s.f.context.save();

        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        const auto onto = EntryRecovery::ontoEntry(*record, s.f.context);
        QVERIFY(onto);
        EntryRecovery::restore(record, s.f.context, midnight.addSecs(3 * 3600));
        s.f.context.save();
        QStringList held;
        for (const auto &entry : s.f.all<StoredEntry>())
            held.append(entry->spentDate() + QLatin1Char(' ') + Scene::describe(*entry).section(u' ', 0, 0));
        held.sort();
        QVERIFY2(held == expected, qPrintable(QStringLiteral("after the change came back: ") + held.join(u", ")));
        QVERIFY2(!onto->endsRun, "Recover Entries says the change stopped the timer");
    }

    // The clock carried a timer past midnight; the day's part, ended there, was kept as a change the
    // server replaced (another device moved its start), by an earlier version that did not say whether
    // a change stopped the timer. The part still going was made (stamped by the server, whose clock
    // may lag) at or after that change, or the user has moved its start since. The user stopped
    // nothing: the restore brings back the day's times and leaves the timer going.
    void aCarryOverKeptByAnEarlierVersionLeavesTheTimerGoing_data()
    {
        QTest::addColumn<qint64>("madeAfter"); // seconds the part going was stamped after the change
        QTest::addColumn<QString>("goingFrom");
        QTest::newRow("stamped with the change") << qint64(0) << "00:00";
        QTest::newRow("stamped half a minute later") << qint64(30) << "00:00";
        QTest::newRow("stamped earlier, its start moved since") << qint64(-30) << "09:00";
        QTest::newRow("stamped later, its start moved since") << qint64(30) << "09:00";
    }
    void aCarryOverKeptByAnEarlierVersionLeavesTheTimerGoing()
    {
        QFETCH(qint64, madeAfter);
        QFETCH(QString, goingFrom);
        const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC);
        FixedClock clock(onDay(QStringLiteral("22:00")));
        Scene s;
        const auto timer = StoredEntry::initRunning(QUuid::createUuid(), day, onDay(QStringLiteral("22:00")));
        timer->setProject(s.site);
        s.f.context.insert(timer);
        s.f.context.save();
        clock.set(midnight);
        const auto going = continueOnDay(s.f.context, *timer, midnight);
        QVERIFY(going);
        going->setCreatedAt(timer->updatedAt().addSecs(madeAfter));
        going->setInterval(midnight.addSecs(QTime::fromString(goingFrom, u"HH:mm").msecsSinceStartOfDay() / 1000),
                           std::nullopt);
        StoredRecoverableEntry::archiveReplacedChange(*timer, QUuid::createUuid(), s.f.context, midnight,
                                                      QStringList{QStringLiteral("times")});
        s.keptByAnEarlierVersion();
        timer->setInterval(onDay(QStringLiteral("21:50")), midnight);
        s.f.context.save();

        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        const auto onto = EntryRecovery::ontoEntry(*record, s.f.context);
        QVERIFY(onto);
        EntryRecovery::restore(record, s.f.context, midnight.addSecs(10 * 3600));
        s.f.context.save();
        QStringList held;
        for (const auto &entry : s.f.all<StoredEntry>())
            held.append(entry->spentDate() + QLatin1Char(' ') + Scene::describe(*entry).section(u' ', 0, 0));
        held.sort();
        const QStringList expected{QStringLiteral("2024-03-04 22:00+7200"),
                                   QStringLiteral("2024-03-05 %1+running").arg(goingFrom)};
        QVERIFY2(held == expected, qPrintable(QStringLiteral("after the restore: ") + held.join(u", ")));
        QVERIFY2(!onto->endsRun, "Recover Entries says the change stopped the timer");
    }

    // As above, the change stamped with the carry-over, but the user has flown to another time zone
    // since the clock carried the timer on at the midnight of the zone it was in, and may have moved
    // the start of the part still going. The user stopped nothing: the restore leaves the timer
    // going, and Recover Entries says it stops nothing.
    void aCarryOverKeptByAnEarlierVersionLeavesTheTimerGoingInAnotherZone_data()
    {
        QTest::addColumn<QByteArray>("zoneNow");
        QTest::addColumn<QString>("goingFrom"); // the part still going, its start moved since
        QTest::newRow("still where it was carried on") << QByteArray("UTC") << "00:00";
        QTest::newRow("flown east to Karachi") << QByteArray("Asia/Karachi") << "00:00";
        QTest::newRow("flown west to New York") << QByteArray("America/New_York") << "00:00";
        QTest::newRow("flown east to Karachi, the start moved") << QByteArray("Asia/Karachi") << "09:00";
        QTest::newRow("flown west to New York, the start moved") << QByteArray("America/New_York") << "09:00";
    }
    void aCarryOverKeptByAnEarlierVersionLeavesTheTimerGoingInAnotherZone()
    {
        QFETCH(QByteArray, zoneNow);
        QFETCH(QString, goingFrom);
        const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC);
        FixedClock clock(onDay(QStringLiteral("22:00")));
        Scene s;
        std::shared_ptr<StoredEntry> timer, going;
        {
            TimeZoneGuard carriedIn("UTC");
            timer = StoredEntry::initRunning(QUuid::createUuid(), day, onDay(QStringLiteral("22:00")));
            timer->setProject(s.site);
            s.f.context.insert(timer);
            s.f.context.save();
            clock.set(midnight);
            going = continueOnDay(s.f.context, *timer, midnight);
            QVERIFY(going && going->isRunning());
            timer->setUpdatedAt(midnight);
            going->setCreatedAt(timer->updatedAt());
            going->setInterval(midnight.addSecs(QTime::fromString(goingFrom, u"HH:mm").msecsSinceStartOfDay() / 1000),
                               std::nullopt);
            StoredRecoverableEntry::archiveReplacedChange(*timer, QUuid::createUuid(), s.f.context, midnight,
                                                          QStringList{QStringLiteral("times")});
            s.keptByAnEarlierVersion();
            timer->setInterval(onDay(QStringLiteral("21:50")), midnight);
            s.f.context.save();
        }

        TimeZoneGuard now(zoneNow);
        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        const auto onto = EntryRecovery::ontoEntry(*record, s.f.context);
        QVERIFY(onto);
        EntryRecovery::restore(record, s.f.context, midnight.addSecs(10 * 3600));
        s.f.context.save();
        QStringList held;
        for (const auto &entry : s.f.all<StoredEntry>())
            held.append(entry->spentDate() + QLatin1Char(' ') + Scene::describe(*entry).section(u' ', 0, 0));
        held.sort();
        const QStringList expected{QStringLiteral("2024-03-04 22:00+7200"),
                                   QStringLiteral("2024-03-05 %1+running").arg(goingFrom)};
        QVERIFY2(held == expected, qPrintable(QStringLiteral("after the restore: ") + held.join(u", ")));
        QVERIFY2(!onto->endsRun, "Recover Entries says the change stopped the timer");
    }

    // The user stopped a timer at 17:00; the server replaced the stop with another device's notes on
    // the timer still going, and the clock carried it past midnight. Next morning the user rewrote the
    // notes (or the project) of the day before's part, then restored the stop. The part after midnight
    // is as the clock carried it on, untouched: the stop ends the run at 17:00, and Recover Entries
    // says no later part was changed.
    void aReplacedStopEndsTheRunAfterTheUserEditedThePartItWasMadeOn_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("notes of the day before rewritten") << "notes";
        QTest::newRow("day before moved to another project") << "project";
    }
    void aReplacedStopEndsTheRunAfterTheUserEditedThePartItWasMadeOn()
    {
        QFETCH(QString, edit);
        FixedClock clock(archivedAt);
        Scene s;
        const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC);
        const auto [timer, going] = s.replacedStopCarriedOn(midnight);
        QVERIFY(going && going->isRunning());
        if (edit == QLatin1String("notes"))
            timer->setNotes(QStringLiteral("fixed"));
        else
            timer->setProject(s.other);
        timer->setUpdatedAt(midnight.addSecs(9 * 3600));
        s.f.context.save();

        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        const auto onto = EntryRecovery::ontoEntry(*record, s.f.context);
        QVERIFY(onto);
        EntryRecovery::restore(record, s.f.context, midnight.addSecs(10 * 3600));
        s.f.context.save();
        QStringList held;
        for (const auto &entry : s.f.all<StoredEntry>())
            held.append(entry->spentDate() + QLatin1Char(' ') + Scene::describe(*entry).section(u' ', 0, 0));
        held.sort();
        QVERIFY2(held == QStringList{QStringLiteral("2024-03-04 08:00+32400")},
                 qPrintable(QStringLiteral("after the stop came back: ") + held.join(u", ")));
        QVERIFY2(onto->endsRun && !onto->leavesLaterPart, "Recover Entries says a later part was changed since");
    }

    // A stop kept by the version before stops were marked as such (no mark: it reads as any change of
    // times). Restored across the clock's carry-over, it must not count an hour twice, nor leave the
    // timer the user stopped running on.
    void aReplacedStopKeptByAnEarlierVersionNeitherOverlapsNorRunsOn_data()
    {
        QTest::addColumn<QString>("stop"); // "HH:mm" on the first day, "+1 HH:mm" a day later
        QTest::newRow("stopped at 17:00") << "17:00";
        QTest::newRow("stopped at 02:00 the next day") << "+1 02:00";
    }
    void aReplacedStopKeptByAnEarlierVersionNeitherOverlapsNorRunsOn()
    {
        QFETCH(QString, stop);
        FixedClock clock(archivedAt);
        Scene s;
        const QDateTime begin = onDay(QStringLiteral("08:00"));
        const auto timer = StoredEntry::initRunning(QUuid::createUuid(), day, begin, QStringLiteral("mine"));
        timer->setProject(s.site);
        s.f.context.insert(timer);
        timer->stop(onDay(stop.right(5)).addDays(stop.startsWith(QStringLiteral("+1 ")) ? 1 : 0));
        StoredRecoverableEntry::archiveReplacedChange(*timer, QUuid::createUuid(), s.f.context, archivedAt,
                                                      QStringList{QStringLiteral("times")});
        s.keptByAnEarlierVersion();
        timer->setInterval(begin, std::nullopt);
        timer->setNotes(QStringLiteral("the server's"));
        s.f.context.save();
        const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC);
        QVERIFY(continueOnDay(s.f.context, *timer, midnight));
        s.f.context.save();

        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        EntryRecovery::restore(record, s.f.context, midnight.addSecs(10 * 3600));
        s.f.context.save();
        auto parts = s.f.all<StoredEntry>();
        std::sort(parts.begin(), parts.end(),
                  [](const auto &a, const auto &b) { return *a->startedAt() < *b->startedAt(); });
        QStringList held;
        for (const auto &entry : parts)
            held.append(entry->spentDate() + QLatin1Char(' ') + Scene::describe(*entry).section(u' ', 0, 0));
        for (size_t i = 1; i < parts.size(); ++i)
            QVERIFY2(*parts[i - 1]->endedAt() <= *parts[i]->startedAt(),
                     qPrintable(QStringLiteral("counted twice: ") + held.join(u", ")));
        for (const auto &part : parts)
            QVERIFY2(!part->isRunning(), qPrintable(QStringLiteral("runs on: ") + held.join(u", ")));
    }

    // The user stopped a timer at 17:00; the server replaced the stop with another device's notes on
    // the timer still going, and the clock carried it past two midnights. The day between is a part
    // no one touched; on the third day the user set the start of the part still going, or deleted
    // it. Restoring the stop ends the run at 17:00: the untouched day between goes with it, and no
    // hour after the stop counts as work but the third day's as the user left it. Recover Entries
    // says a later part stays only where one does.
    void aReplacedStopEndsTheUntouchedDayBetween_data()
    {
        QTest::addColumn<QString>("edit"); // of the part two midnights on
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("laterPartStays");
        QTest::newRow("start set to 09:00")
            << "start"
            << QStringList{QStringLiteral("2024-03-04 08:00+32400"), QStringLiteral("2024-03-06 09:00+running")}
            << true;
        QTest::newRow("stopped at 18:00")
            << "stop" << QStringList{QStringLiteral("2024-03-04 08:00+32400"), QStringLiteral("2024-03-06 00:00+64800")}
            << true;
        QTest::newRow("deleted") << "delete" << QStringList{QStringLiteral("2024-03-04 08:00+32400")} << false;
    }
    void aReplacedStopEndsTheUntouchedDayBetween()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, expected);
        QFETCH(bool, laterPartStays);
        FixedClock clock(archivedAt);
        Scene s;
        const auto [timer, second] = s.replacedStopCarriedOn(QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC));
        QVERIFY(second && second->isRunning());
        const QDateTime thirdDay(QDate(2024, 3, 6), QTime(0, 0), Qt::UTC);
        const auto third = continueOnDay(s.f.context, *second, thirdDay);
        QVERIFY(third && third->isRunning());
        s.f.context.save();
        if (edit == QLatin1String("start")) {
            third->setInterval(thirdDay.addSecs(9 * 3600), std::nullopt);
            third->setUpdatedAt(thirdDay.addSecs(10 * 3600));
        } else if (edit == QLatin1String("stop")) {
            third->stop(thirdDay.addSecs(18 * 3600));
            third->setUpdatedAt(thirdDay.addSecs(18 * 3600));
        } else {
            s.f.context.deleteRecord(third);
        }
        s.f.context.save();

        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        const auto onto = EntryRecovery::ontoEntry(*record, s.f.context);
        QVERIFY(onto && onto->endsRun);
        QCOMPARE(onto->leavesLaterPart, laterPartStays);
        EntryRecovery::restore(record, s.f.context, thirdDay.addSecs(11 * 3600));
        s.f.context.save();
        QStringList held;
        for (const auto &entry : s.f.all<StoredEntry>())
            held.append(entry->spentDate() + QLatin1Char(' ') + Scene::describe(*entry).section(u' ', 0, 0));
        held.sort();
        QVERIFY2(held == expected, qPrintable(QStringLiteral("after the stop came back: ") + held.join(u", ")));
    }

    // The user stopped a timer at 17:00; the server replaced the stop with another device's notes on
    // the timer still going, and the clock carried it past two midnights. The user deleted the day
    // between and left the part still going. That deletion is a change since: the part after it
    // stays, still going, and Recover Entries says the stop leaves a later part as it is, not that
    // restoring puts the stop back as it was.
    void aReplacedStopSaysALaterPartStaysWhenTheDayBetweenIsDeleted()
    {
        FixedClock clock(archivedAt);
        Scene s;
        const auto [timer, second] = s.replacedStopCarriedOn(QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC));
        QVERIFY(second && second->isRunning());
        const QDateTime thirdDay(QDate(2024, 3, 6), QTime(0, 0), Qt::UTC);
        clock.set(thirdDay);
        const auto third = continueOnDay(s.f.context, *second, thirdDay);
        QVERIFY(third && third->isRunning());
        s.f.context.save();
        s.f.context.deleteRecord(second);
        s.f.context.save();

        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        const auto onto = EntryRecovery::ontoEntry(*record, s.f.context);
        QVERIFY(onto);
        QVERIFY2(onto->endsRun && onto->leavesLaterPart,
                 qPrintable(QStringLiteral("Recover Entries says: endsRun %1, leavesLaterPart %2")
                                .arg(onto->endsRun)
                                .arg(onto->leavesLaterPart)));

        EntryRecovery::restore(record, s.f.context, thirdDay.addSecs(11 * 3600));
        s.f.context.save();
        QStringList held;
        for (const auto &entry : s.f.all<StoredEntry>())
            held.append(entry->spentDate() + QLatin1Char(' ') + Scene::describe(*entry).section(u' ', 0, 0));
        held.sort();
        const QStringList expected{QStringLiteral("2024-03-04 08:00+32400"),
                                   QStringLiteral("2024-03-06 00:00+running")};
        QVERIFY2(held == expected, qPrintable(QStringLiteral("after the stop came back: ") + held.join(u", ")));
    }

    // The user stopped a timer at 17:00; the server replaced the stop with another device's notes on
    // the timer still going, and the clock carried it past two midnights. Each part was sent some
    // minutes after the clock made or ended it, and the server's answer stamped it. A stamp is no
    // edit of the user's: restoring the stop ends the run at 17:00, and no later part stays.
    void aReplacedStopEndsTheRunWhateverTheServerStampedItsPartsWith_data()
    {
        QTest::addColumn<qint64>("stampedAfter"); // seconds after the clock wrote the part
        QTest::newRow("sent seven minutes later") << qint64(420);
        QTest::newRow("server's clock five minutes behind") << qint64(-300);
    }
    void aReplacedStopEndsTheRunWhateverTheServerStampedItsPartsWith()
    {
        QFETCH(qint64, stampedAfter);
        const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC);
        FixedClock clock(midnight);
        Scene s;
        const auto [timer, second] = s.replacedStopCarriedOn(midnight);
        QVERIFY(second && second->isRunning());
        clock.set(midnight.addDays(1));
        const auto third = continueOnDay(s.f.context, *second, midnight.addDays(1));
        QVERIFY(third);
        second->setUpdatedAt(midnight.addDays(1).addSecs(stampedAfter));
        third->setUpdatedAt(midnight.addDays(1).addSecs(stampedAfter));
        s.f.context.save();

        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        const auto onto = EntryRecovery::ontoEntry(*record, s.f.context);
        QVERIFY(onto);
        EntryRecovery::restore(record, s.f.context, midnight.addDays(1).addSecs(11 * 3600));
        s.f.context.save();
        QStringList held;
        for (const auto &entry : s.f.all<StoredEntry>())
            held.append(entry->spentDate() + QLatin1Char(' ') + Scene::describe(*entry).section(u' ', 0, 0));
        QVERIFY2(held == QStringList{QStringLiteral("2024-03-04 08:00+32400")},
                 qPrintable(QStringLiteral("after the stop came back: ") + held.join(u", ")));
        QVERIFY2(onto->endsRun && !onto->leavesLaterPart, "Recover Entries says a later part was changed since");
    }

    // The user stopped a timer at 17:00; the server replaced the stop with another device's notes on
    // the timer still going, and the clock carried it past two midnights of the zone it was in. The
    // user has flown to another zone since and touched no part but, maybe, deleted the part still
    // going; restoring the stop ends the run at 17:00, and Recover Entries says no later part stays.
    // With the part going deleted, the day between ends at a midnight of no zone but the one left:
    // as a stop the user made there would, so it stays, and Recover Entries says a later part stays.
    void aReplacedStopEndsTheRunTheClockCarriedOnInAnotherZone_data()
    {
        QTest::addColumn<QByteArray>("zoneNow");
        QTest::addColumn<bool>("goingDeleted"); // the part still going, by the user since
        QTest::addColumn<QStringList>("expected");
        const QStringList stopped{QStringLiteral("2024-03-04 08:00+32400")};
        const QStringList dayBetweenStays{QStringLiteral("2024-03-04 08:00+32400"),
                                          QStringLiteral("2024-03-05 00:00+86400")};
        QTest::newRow("still where it was carried on") << QByteArray("UTC") << false << stopped;
        QTest::newRow("flown east to Karachi") << QByteArray("Asia/Karachi") << false << stopped;
        QTest::newRow("flown west to New York") << QByteArray("America/New_York") << false << stopped;
        QTest::newRow("still where it was carried on, the part going deleted") << QByteArray("UTC") << true << stopped;
        QTest::newRow("flown east to Karachi, the part going deleted")
            << QByteArray("Asia/Karachi") << true << dayBetweenStays;
        QTest::newRow("flown west to New York, the part going deleted")
            << QByteArray("America/New_York") << true << dayBetweenStays;
    }
    void aReplacedStopEndsTheRunTheClockCarriedOnInAnotherZone()
    {
        QFETCH(QByteArray, zoneNow);
        QFETCH(bool, goingDeleted);
        QFETCH(QStringList, expected);
        FixedClock clock(archivedAt);
        Scene s;
        const QDateTime thirdDay(QDate(2024, 3, 6), QTime(0, 0), Qt::UTC);
        {
            TimeZoneGuard carriedIn("UTC");
            const auto second = s.replacedStopCarriedOn(QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC)).second;
            QVERIFY(second && second->isRunning());
            const auto third = continueOnDay(s.f.context, *second, thirdDay);
            QVERIFY(third);
            if (goingDeleted)
                s.f.context.deleteRecord(third);
            s.f.context.save();
        }

        TimeZoneGuard now(zoneNow);
        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        const auto onto = EntryRecovery::ontoEntry(*record, s.f.context);
        QVERIFY(onto);
        EntryRecovery::restore(record, s.f.context, thirdDay.addSecs(11 * 3600));
        s.f.context.save();
        QStringList held;
        for (const auto &entry : s.f.all<StoredEntry>())
            held.append(entry->spentDate() + QLatin1Char(' ') + Scene::describe(*entry).section(u' ', 0, 0));
        held.sort();
        QVERIFY2(held == expected, qPrintable(QStringLiteral("after the stop came back: ") + held.join(u", ")));
        QVERIFY2(onto->endsRun && onto->leavesLaterPart == (expected.size() > 1),
                 "Recover Entries says otherwise of a later part staying");
    }

    // The user stopped a timer at 17:00 the day before the clocks change; the server replaced the stop
    // with another device's notes on the timer still going, and the clock carried it past two
    // midnights, the day between 23, 25 or 24.5 hours long. The user deleted the part still going.
    // An earlier version kept the stop without saying it was one: its end is no midnight.
    // Restoring the stop ends the run at 17:00: the untouched day between goes with it.
    void aReplacedStopEndsTheRunOverADayTheClocksChange_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<bool>("earlier"); // the stop kept by an earlier version, not saying it was one
        QTest::newRow("Berlin, spring forward") << QByteArray("Europe/Berlin") << QDate(2024, 3, 30) << false;
        QTest::newRow("Berlin, fall back") << QByteArray("Europe/Berlin") << QDate(2024, 10, 26) << false;
        QTest::newRow("Lord Howe, half an hour back")
            << QByteArray("Australia/Lord_Howe") << QDate(2024, 4, 6) << false;
        QTest::newRow("Santiago, back at midnight") << QByteArray("America/Santiago") << QDate(2024, 4, 5) << false;
        QTest::newRow("Santiago, forward at midnight") << QByteArray("America/Santiago") << QDate(2024, 9, 7) << false;
        QTest::newRow("Berlin, fall back, kept by an earlier version")
            << QByteArray("Europe/Berlin") << QDate(2024, 10, 26) << true;
        QTest::newRow("Santiago, back at midnight, kept by an earlier version")
            << QByteArray("America/Santiago") << QDate(2024, 4, 5) << true;
    }
    void aReplacedStopEndsTheRunOverADayTheClocksChange()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, first);
        QFETCH(bool, earlier);
        TimeZoneGuard here(zone);
        const QDateTime begin(first, QTime(8, 0), Qt::LocalTime);
        const QDateTime stopAt(first, QTime(17, 0), Qt::LocalTime);
        FixedClock clock(stopAt);
        Scene s;
        const auto timer =
            StoredEntry::initRunning(QUuid::createUuid(), dayKey(first), begin.toUTC(), QStringLiteral("mine"));
        timer->setProject(s.site);
        s.f.context.insert(timer);
        timer->stop(stopAt.toUTC());
        StoredRecoverableEntry::archiveReplacedChange(*timer, QUuid::createUuid(), s.f.context, stopAt.toUTC(),
                                                      QStringList{QStringLiteral("times")}, true);
        timer->setInterval(begin.toUTC(), std::nullopt);
        timer->setNotes(QStringLiteral("the server's"));
        s.f.context.save();
        const QDateTime second = first.addDays(1).startOfDay(Qt::LocalTime).toUTC();
        clock.set(second);
        const auto between = continueOnDay(s.f.context, *timer, second);
        QVERIFY(between && between->isRunning());
        s.f.context.save();
        const QDateTime third = first.addDays(2).startOfDay(Qt::LocalTime).toUTC();
        clock.set(third);
        const auto going = continueOnDay(s.f.context, *between, third);
        QVERIFY(going && going->isRunning());
        s.f.context.save();
        clock.set(third.addSecs(9 * 3600));
        s.f.context.deleteRecord(going);
        s.f.context.save();
        if (earlier)
            s.keptByAnEarlierVersion();

        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        const auto onto = EntryRecovery::ontoEntry(*record, s.f.context);
        QVERIFY(onto);
        EntryRecovery::restore(record, s.f.context, third.addSecs(10 * 3600));
        s.f.context.save();
        QStringList held;
        for (const auto &entry : s.f.all<StoredEntry>())
            held.append(entry->spentDate() + QLatin1Char(' ') + QString::number(entry->durationSeconds().value_or(-1)));
        QVERIFY2(held == QStringList{dayKey(first) + QStringLiteral(" 32400")},
                 qPrintable(QStringLiteral("after the stop came back: ") + held.join(u", ")));
        QVERIFY2(onto->endsRun && !onto->leavesLaterPart, "Recover Entries says a later part was changed since");
    }

    // The user stopped a timer a few minutes before midnight on a device whose clock runs ahead of
    // the server's; the server replaced the stop, and the clock here carried the timer on at its
    // midnight. The server stamped the part it got as made at its own time, before the stop by this
    // device's clock: the part is still the clock's carry-over, made after the stop. Restoring the
    // stop ends the run there, and Recover Entries says no later part stays.
    void aReplacedStopJustBeforeMidnightEndsTheRunWhateverTheServersClock_data()
    {
        QTest::addColumn<qint64>("deviceAhead"); // seconds this device's clock runs ahead of the server's
        QTest::newRow("clocks agree") << qint64(0);
        QTest::newRow("device a minute behind") << qint64(-60);
        QTest::newRow("device five minutes ahead") << qint64(300);
    }
    void aReplacedStopJustBeforeMidnightEndsTheRunWhateverTheServersClock()
    {
        QFETCH(qint64, deviceAhead);
        const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC);
        const QDateTime stopAt = onDay(QStringLiteral("23:58"));
        FixedClock clock(stopAt);
        Scene s;
        const QDateTime begin = onDay(QStringLiteral("20:00"));
        const auto timer = StoredEntry::initRunning(QUuid::createUuid(), day, begin, QStringLiteral("mine"));
        timer->setProject(s.site);
        s.f.context.insert(timer);
        timer->stop(stopAt);
        timer->setUpdatedAt(stopAt);
        StoredRecoverableEntry::archiveReplacedChange(*timer, QUuid::createUuid(), s.f.context, stopAt.addSecs(30),
                                                      QStringList{QStringLiteral("times")}, true);
        timer->setInterval(begin, std::nullopt);
        timer->setNotes(QStringLiteral("the server's"));
        s.f.context.save();
        clock.set(midnight);
        const auto going = continueOnDay(s.f.context, *timer, midnight);
        QVERIFY(going && going->isRunning());
        // Sent at once; the pull keeps the earlier of its own time and the server's stamp.
        going->setCreatedAt(std::min(going->createdAt(), midnight.addSecs(-deviceAhead + 5)));
        s.f.context.save();

        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();
        const auto onto = EntryRecovery::ontoEntry(*record, s.f.context);
        QVERIFY(onto);
        EntryRecovery::restore(record, s.f.context, midnight.addSecs(8 * 3600));
        s.f.context.save();
        QStringList held;
        for (const auto &entry : s.f.all<StoredEntry>())
            held.append(entry->spentDate() + QLatin1Char(' ') + Scene::describe(*entry).section(u' ', 0, 0));
        held.sort();
        QVERIFY2(held == QStringList{QStringLiteral("2024-03-04 20:00+14280")},
                 qPrintable(QStringLiteral("after the stop came back: ") + held.join(u", ")));
        QVERIFY2(onto->endsRun && !onto->leavesLaterPart, "Recover Entries says a later part was changed since");
    }

    // Two entries of the same hours, the change of one kept as replaced before the server confirmed
    // it. The profile's data is then reset (starting fresh, or a backup restored over a disconnect)
    // and only the other entry comes back under its id: another device deleted the first on the
    // server meanwhile, or the backup predates it. Restoring the change never lands on the other
    // entry: that one keeps its notes and home flag.
    void aReplacedChangeOfAnEntryThatDidNotComeBackNeverLandsOnAnotherEntry_data()
    {
        QTest::addColumn<bool>("clockTimes");
        QTest::newRow("two hours without clock times") << false;
        QTest::newRow("the same hour twice") << true;
    }
    void aReplacedChangeOfAnEntryThatDidNotComeBackNeverLandsOnAnotherEntry()
    {
        QFETCH(bool, clockTimes);
        FixedClock clock(archivedAt);
        Scene s;
        const QDateTime begin = onDay(QStringLiteral("09:00"));
        const auto make = [&](const QUuid &id, const QString &notes, bool fromHome,
                              const std::shared_ptr<StoredProject> &project, const std::shared_ptr<StoredTask> &task) {
            const auto entry = clockTimes ? StoredEntry::init(id, day, begin, begin.addSecs(3600))
                                          : StoredEntry::initDuration(id, day, 3600);
            entry->setNotes(notes);
            entry->setFromHome(fromHome);
            entry->setProject(project);
            entry->setTask(task);
            s.f.context.insert(entry);
            return entry;
        };
        const QUuid otherID = QUuid::createUuid();
        const auto entry = make(QUuid::createUuid(), QStringLiteral("mine"), true, s.site, s.build);
        make(otherID, QStringLiteral("the other hour"), false, s.site, s.build);
        StoredRecoverableEntry::archiveReplacedChange(*entry, QUuid::createUuid(), s.f.context, archivedAt);
        entry->setNotes(QStringLiteral("the server's"));
        s.f.context.save();

        deleteAllStoreData(s.f.context, KeptArchives::replacedEdits);
        const auto site = s.f.project(QStringLiteral("Site"));
        const auto other =
            make(otherID, QStringLiteral("the other hour"), false, site, s.f.task(QStringLiteral("Build"), site));
        s.f.context.save();
        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();

        try {
            const auto restored = EntryRecovery::restore(record, s.f.context, archivedAt.addSecs(60));
            s.f.context.save();
            QVERIFY2(restored != other,
                     qPrintable(QStringLiteral("the change went onto the other entry, whose notes are now \"%1\"")
                                    .arg(other->notes().value_or(QString()))));
        } catch (const EntryRecovery::RestoreError &) {
            // Refused, it changes nothing either.
        }
        QCOMPARE(other->notes(), std::optional<QString>(QStringLiteral("the other hour")));
        QVERIFY(!other->fromHome());
    }

    // Two entries of the same hours (two hours logged without clock times, or the same hour twice),
    // the change of one kept as replaced before the server confirmed it; then the profile's data is
    // reset and both come back from the server, under the ids they had (the own server) or new ones
    // (Harvest). Restoring the change puts its notes back, onto the entry it was made on where that
    // can be told; it never adds an hour of work that was not done, nor takes the other's notes.
    void aReplacedChangeKeptThroughAResetBesideAnEntryOfTheSameHoursAddsNoHour_data()
    {
        QTest::addColumn<bool>("clockTimes");
        QTest::addColumn<bool>("sameIDs");
        QTest::newRow("without clock times, back under the same ids") << false << true;
        QTest::newRow("the same hour twice, back under the same ids") << true << true;
        QTest::newRow("without clock times, back under new ids") << false << false;
        QTest::newRow("the same hour twice, back under new ids") << true << false;
    }
    void aReplacedChangeKeptThroughAResetBesideAnEntryOfTheSameHoursAddsNoHour()
    {
        QFETCH(bool, clockTimes);
        QFETCH(bool, sameIDs);
        FixedClock clock(archivedAt);
        Scene s;
        const QDateTime begin = onDay(QStringLiteral("09:00"));
        const auto make = [&](const QUuid &id, const QString &notes, const std::shared_ptr<StoredProject> &project,
                              const std::shared_ptr<StoredTask> &task) {
            const auto entry = clockTimes ? StoredEntry::init(id, day, begin, begin.addSecs(3600))
                                          : StoredEntry::initDuration(id, day, 3600);
            entry->setNotes(notes);
            entry->setProject(project);
            entry->setTask(task);
            s.f.context.insert(entry);
            return entry;
        };
        const QUuid mineID = QUuid::createUuid();
        const QUuid otherID = QUuid::createUuid();
        const auto entry = make(mineID, QStringLiteral("mine"), s.site, s.build);
        make(otherID, QStringLiteral("the other hour"), s.site, s.build);
        const QUuid connection = QUuid::createUuid();
        StoredRecoverableEntry::archiveReplacedChange(*entry, connection, s.f.context, archivedAt);
        entry->setNotes(QStringLiteral("the server's"));
        s.f.context.save();

        deleteAllStoreData(s.f.context, KeptArchives::replacedEdits);
        const auto site = s.f.project(QStringLiteral("Site"));
        const auto build = s.f.task(QStringLiteral("Build"), site);
        const auto mine = make(sameIDs ? mineID : QUuid::createUuid(), QStringLiteral("the server's"), site, build);
        const auto other = make(sameIDs ? otherID : QUuid::createUuid(), QStringLiteral("the other hour"), site, build);
        if (!sameIDs) {
            s.fromHarvest(*mine, connection, 1);
            s.fromHarvest(*other, connection, 2);
        }
        s.f.context.save();
        const auto record = s.f.context.fetch<StoredRecoverableEntry>().front();

        try {
            EntryRecovery::restore(record, s.f.context, archivedAt.addSecs(60));
            s.f.context.save();
        } catch (const EntryRecovery::RestoreError &) {
            // Refusing, where the entry cannot be told, adds nothing either.
            QVERIFY(!sameIDs);
        }
        QCOMPARE(s.f.all<StoredEntry>().size(), std::size_t(2));
        QCOMPARE(other->notes(), std::optional<QString>(QStringLiteral("the other hour")));
        if (sameIDs)
            QCOMPARE(mine->notes(), std::optional<QString>(QStringLiteral("mine")));
    }

    void undecodableSnapshotChangesNothing()
    {
        FixedClock clock(archivedAt);
        Scene s;
        const auto record = s.archive(s.snapshot());
        record->setContentsData("{\"spentDate\": 5}");
        s.f.context.save();
        QVERIFY_THROWS_EXCEPTION(RecoverableEntryDecodeError, EntryRecovery::restore(record, s.f.context, archivedAt));
        QVERIFY(!s.f.context.hasChanges());
        QVERIFY(s.f.all<StoredEntry>().empty());
    }
};

TICKWELL_TEST(EntryRecoveryTest)
#include "EntryRecoveryTest.moc"
