#include "AppModelFixture.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "core/DayFiling.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredRecoverableEntry.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"
#include "settings/EntryRecoveryList.h"

#include <QLocale>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

namespace {

const QDateTime now(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC);

// A model on an in-memory store with archives of the active profile written the way sync writes them.
struct Scene {
    FixedClock clock{now};
    AppModelFixture app;
    EntryRecoveryList list{app.model};

    QUuid profile() const { return app.model.activeProfileID(); }

    // An archive of an hour's entry (or of a running timer without `seconds`), archived `minutesAgo`.
    std::shared_ptr<StoredRecoverableEntry> archive(int minutesAgo,
                                                    EntryRecoveryReason reason = EntryRecoveryReason::remoteDeletion,
                                                    std::optional<qint64> seconds = 3600,
                                                    std::optional<QUuid> connection = std::nullopt)
    {
        const QDateTime start = now.addSecs(-7200 - qint64(minutesAgo) * 60);
        const auto entry = seconds
                               ? StoredEntry::init(QUuid::createUuid(), dayKey(start), start, start.addSecs(*seconds))
                               : StoredEntry::initRunning(QUuid::createUuid(), dayKey(start), start);
        auto record = StoredRecoverableEntry::init(*entry, connection.value_or(profile()), SyncProviderKind::harvest,
                                                   QStringLiteral("7"), reason, now.addSecs(-qint64(minutesAgo) * 60));
        app.context().insert(record);
        app.context().save();
        return record;
    }
    void archiveMany(int count)
    {
        for (int i = 0; i < count; ++i)
            archive(i);
    }
    // Changes a saved archive's column behind the context's back (the record must not be held).
    void rewrite(const QString &id, const QString &column, const QVariant &value)
    {
        QSqlQuery query(app.model.store().container().database());
        query.prepare(QStringLiteral("UPDATE \"StoredRecoverableEntry\" SET \"%1\" = ? WHERE \"id\" = ?").arg(column));
        query.addBindValue(value);
        query.addBindValue(id);
        QVERIFY(query.exec());
        QCOMPARE(query.numRowsAffected(), 1);
    }
    // Kept edits of one entry of 2025-06-14, each "<HH:mm>+<minutes>|<notes>", archived a minute
    // apart, as sync keeps them when Harvest locked the entry before each edit reached it.
    void keepLockedEdits(const QStringList &edits)
    {
        const QUuid entryID = QUuid::createUuid();
        const auto link =
            StoredHarvestRecordLink::init(profile(), HarvestRecordKind::entry, entryID, 7, std::nullopt, false, true);
        for (qsizetype i = 0; i < edits.size(); ++i) {
            const QString times = edits.at(i).section(QLatin1Char('|'), 0, 0);
            const QString notes = edits.at(i).section(QLatin1Char('|'), 1);
            const QDateTime start(QDate(2025, 6, 14), QTime::fromString(times.section(QLatin1Char('+'), 0, 0)),
                                  Qt::UTC);
            const auto entry = StoredEntry::init(entryID, QStringLiteral("2025-06-14"), start,
                                                 start.addSecs(times.section(QLatin1Char('+'), 1).toLongLong() * 60),
                                                 notes.isEmpty() ? std::nullopt : std::optional(notes));
            StoredRecoverableEntry::archiveLockedEdit(*entry, *link, app.context(), now.addSecs(-60 * (i + 1)));
        }
        app.context().save();
    }
    QStringList ids() const
    {
        QStringList ids;
        for (const RecoveryRow &row : list.rows())
            ids << row.id();
        return ids;
    }
    qint64 storedArchives() { return app.context().fetchCount<StoredRecoverableEntry>(FetchDescriptor()); }
};

} // namespace

class EntryRecoveryListTest : public QObject
{
    Q_OBJECT

private slots:
    void pagesOfOneHundred_data()
    {
        QTest::addColumn<int>("archives");
        QTest::addColumn<int>("firstPage");
        QTest::addColumn<bool>("moreAtFirst");
        QTest::addColumn<int>("afterMore");
        QTest::addColumn<QString>("count");
        QTest::newRow("none") << 0 << 0 << false << 0 << localizedText(QStringLiteral("recovery.count"), {"0"});
        QTest::newRow("one") << 1 << 1 << false << 1 << localizedText(QStringLiteral("recovery.count.one"));
        QTest::newRow("exactly a page") << 100 << 100 << true << 100
                                        << localizedText(QStringLiteral("recovery.count"), {"100"});
        QTest::newRow("a page and a half")
            << 150 << 100 << true << 150 << localizedText(QStringLiteral("recovery.count"), {"150"});
    }
    void pagesOfOneHundred()
    {
        QFETCH(int, archives);
        QFETCH(int, firstPage);
        QFETCH(bool, moreAtFirst);
        QFETCH(int, afterMore);
        QFETCH(QString, count);
        Scene s;
        s.archiveMany(archives);
        s.list.reload();
        QCOMPARE(s.list.rows().size(), firstPage);
        QCOMPARE(s.list.offersMore(), moreAtFirst);
        if (!moreAtFirst) {
            QCOMPARE(s.list.countText(), count);
            QCOMPARE(s.list.selectedRow() != nullptr, archives > 0);
            return;
        }
        // The newest archived come first.
        QCOMPARE(s.list.rows().first().item->archivedAt(), now);
        s.list.loadMore();
        QCOMPARE(s.list.limit(), 200);
        QCOMPARE(s.list.rows().size(), afterMore);
        QVERIFY(!s.list.offersMore());
        QCOMPARE(s.list.countText(), count);
        QCOMPARE(s.list.selectedIndex(), 0);
    }

    void aFilterChangeKeepsTheSelectionWhileListed()
    {
        Scene s;
        s.archive(1, EntryRecoveryReason::remoteDeletion);
        const QString duplicate = s.archive(2, EntryRecoveryReason::duplicateRepair)->id();
        s.list.reload();
        s.list.select(duplicate);
        s.list.loadMore();
        s.list.setReason(EntryRecoveryReason::duplicateRepair);
        QCOMPARE(s.list.limit(), EntryRecoveryList::pageSize);
        QCOMPARE(s.ids(), QStringList{duplicate});
        QCOMPARE(s.list.selection(), duplicate);
        s.list.setReason(std::nullopt);
        QCOMPARE(s.list.rows().size(), 2);
        QCOMPARE(s.list.selection(), duplicate);
        // A selection the new list lacks falls to its first row.
        s.list.setReason(EntryRecoveryReason::remoteDeletion);
        QCOMPARE(s.list.selectedIndex(), 0);
        QVERIFY(s.list.selection() != duplicate);
    }

    void anUnknownReasonIsListedOnlyUnderAll()
    {
        Scene s;
        const QString id = s.archive(1)->id();
        s.rewrite(id, QStringLiteral("reasonRaw"), QStringLiteral("serverPurge"));
        s.list.reload();
        QCOMPARE(s.ids(), QStringList{id});
        const RecoveryRow &row = s.list.rows().first();
        QCOMPARE(row.reasonSymbol(), QStringLiteral("archivebox"));
        QCOMPARE(row.reasonLabel(), localizedText(QStringLiteral("recovery.short.serverPurge")));
        for (const auto &reason : EntryRecoveryList::reasonOptions().mid(1)) {
            s.list.setReason(reason);
            QVERIFY(s.list.rows().isEmpty());
        }
    }

    void aReloadPurgesExpiredArchivesOfEveryProfile()
    {
        Scene s;
        const QUuid elsewhere = QUuid::createUuid();
        s.archive(1);
        s.archive(1, EntryRecoveryReason::remoteDeletion, 3600, elsewhere);
        s.list.reload();
        QCOMPARE(s.list.rows().size(), 1);
        QCOMPARE(s.storedArchives(), 2);
        s.clock.set(now.addMonths(2));
        s.list.reload();
        QVERIFY(s.list.rows().isEmpty());
        QCOMPARE(s.storedArchives(), 0);
        QVERIFY(!s.list.selection());
    }

    void anUndecodableSnapshotIsLeftOutAndCounted()
    {
        Scene s;
        QString broken;
        for (int i = 0; i < 5; ++i) {
            const QString id = s.archive(i)->id();
            if (i == 2)
                broken = id;
        }
        s.rewrite(broken, QStringLiteral("contentsData"), QByteArray("{\"spentDate\": 5}"));
        LogCapture log;
        s.list.reload();
        QCOMPARE(s.list.rows().size(), 4);
        QVERIFY(!s.ids().contains(broken));
        QCOMPARE(s.list.unreadableCount(), 1);
        QCOMPARE(s.list.error(), localizedText(QStringLiteral("recovery.error.unreadable"), {"1"}));
        QCOMPARE(s.list.selectedIndex(), 0);
        s.list.restore(s.list.rows().at(1));
        QCOMPARE(s.list.rows().size(), 3);
        QCOMPARE(s.list.error(), localizedText(QStringLiteral("recovery.error.unreadable"), {"1"}));
        const auto lines = std::count_if(log.lines().cbegin(), log.lines().cend(), [&](const LogCapture::Line &line) {
            return line.category.endsWith(QStringLiteral("store")) && line.message.contains(broken);
        });
        QCOMPARE(lines, 1);
    }

    void restoringSelectsTheNextRow()
    {
        Scene s;
        s.archive(1);
        const QString older = s.archive(2)->id();
        s.list.reload();
        s.list.restore(s.list.rows().first());
        QCOMPARE(s.ids(), QStringList{older});
        QCOMPARE(s.list.selection(), older);
        QVERIFY(!s.list.error());
        QCOMPARE(s.app.context().fetchCount<StoredEntry>(FetchDescriptor()), 1);
        s.list.restore(s.list.rows().first());
        QVERIFY(s.list.rows().isEmpty());
        QVERIFY(!s.list.selectedRow());
    }

    void aDuplicateStaysSelectedWithTheFooter()
    {
        Scene s;
        s.archive(1);
        s.list.reload();
        const RecoveryRow row = s.list.rows().first();
        s.list.restore(row);
        // The same archive again, as sync might write it after the entry came back.
        s.app.context().insert(StoredRecoverableEntry::init(
            *s.app.context().fetch<StoredEntry>(FetchDescriptor()).front(), s.profile(), SyncProviderKind::tevraServer,
            std::nullopt, EntryRecoveryReason::remoteDeletion, now));
        s.app.context().save();
        s.list.reload();
        const QString id = s.list.rows().first().id();
        s.list.restore(s.list.rows().first());
        QCOMPARE(s.ids(), QStringList{id});
        QCOMPARE(s.list.selection(), id);
        QCOMPARE(s.list.error(), localizedText(QStringLiteral("recovery.error.duplicate")));
    }

    void anExpiredArchiveVanishesWithTheFooter()
    {
        Scene s;
        s.archive(1);
        s.list.reload();
        s.clock.set(now.addMonths(2));
        s.list.restore(s.list.rows().first());
        QVERIFY(s.list.rows().isEmpty());
        QCOMPARE(s.list.error(), localizedText(QStringLiteral("recovery.error.expired")));
        QCOMPARE(s.app.context().fetchCount<StoredEntry>(FetchDescriptor()), 0);
        // A successful reload clears it.
        s.list.reload();
        QVERIFY(!s.list.error());
    }

    void anArchiveOfAnotherProfileIsNotRestored()
    {
        Scene s;
        s.archive(1);
        s.list.reload();
        RecoveryRow row = s.list.rows().first();
        const auto foreign = s.archive(3, EntryRecoveryReason::remoteDeletion, 3600, QUuid::createUuid());
        row.item = foreign;
        s.app.model.setErrorMessage(QStringLiteral("earlier"));
        s.list.restore(row);
        QCOMPARE(s.app.context().fetchCount<StoredEntry>(FetchDescriptor()), 0);
        QCOMPARE(s.list.rows().size(), 1);
        QVERIFY(!s.list.error());
    }

    void aRunningTimerCountsUpToItsArchiving()
    {
        Scene s;
        s.archive(30, EntryRecoveryReason::remoteDeletion, std::nullopt);
        s.list.reload();
        const RecoveryRow row = s.list.rows().first();
        QCOMPARE(row.durationSeconds(), 7200.0);
        QCOMPARE(row.durationText(), QStringLiteral("2:00"));
        QVERIFY(row.wasRunningTimer());
        QVERIFY(row.clockText().has_value());
        s.list.restore(row);
        const auto entries = s.app.context().fetch<StoredEntry>(FetchDescriptor());
        QCOMPARE(entries.size(), size_t(1));
        QVERIFY(!entries.front()->isRunning());
        QCOMPARE(entries.front()->durationSeconds(), std::optional<qint64>(7200));
    }

    // Several kept edits of one entry read alike in day, length, project, task and reason: each says
    // what differs, the times and the notes' first line, else when it was archived. Rows that read
    // apart, and the other archives, say nothing more.
    void keptEditsOfOneEntrySayWhatDiffers_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("distinctions");
        const QString archived1 =
            localizedText(QStringLiteral("recovery.saved"), {QStringLiteral("Jun 15, 2025 11:59")});
        const QString archived2 =
            localizedText(QStringLiteral("recovery.saved"), {QStringLiteral("Jun 15, 2025 11:58")});
        const QString noNotes = localizedText(QStringLiteral("recovery.no_notes"));
        QTest::newRow("notes") << QStringList{"09:00+60|Standup\nand more", "09:00+60|Review"}
                               << QStringList{"Standup", "Review"};
        QTest::newRow("times") << QStringList{"09:00+60|Standup", "10:30+60|Standup"}
                               << QStringList{"09:00 – 10:00", "10:30 – 11:30"};
        QTest::newRow("times and notes") << QStringList{"09:00+60|Standup", "10:30+60|Review"}
                                         << QStringList{"09:00 – 10:00 · Standup", "10:30 – 11:30 · Review"};
        QTest::newRow("notes removed") << QStringList{"09:00+60|", "09:00+60|\n  Review  "}
                                       << QStringList{noNotes, "Review"};
        QTest::newRow("notes differ past the first line")
            << QStringList{"09:00+60|Standup\nA", "09:00+60|Standup\nB"} << QStringList{archived1, archived2};
        QTest::newRow("three, two alike") << QStringList{"09:00+60|Standup", "09:00+60|Review", "09:00+90|Review"}
                                          << QStringList{"Standup", "Review", ""};
        QTest::newRow("three, two sharing the first line")
            << QStringList{"09:00+60|Standup\nA", "09:00+60|Standup\nB", "09:00+60|Review"}
            << QStringList{QStringLiteral("Standup · ") + archived1, QStringLiteral("Standup · ") + archived2,
                           "Review"};
        QTest::newRow("lengths differ") << QStringList{"09:00+60|Standup", "09:00+90|Review"} << QStringList{"", ""};
    }
    void keptEditsOfOneEntrySayWhatDiffers()
    {
        QFETCH(QStringList, edits);
        QFETCH(QStringList, distinctions);
        const TimeZoneGuard zone("UTC");
        Scene s;
        s.archive(0);
        s.keepLockedEdits(edits);
        s.list.reload();
        QCOMPARE(s.list.rows().size(), edits.size() + 1);
        // Newest archived first: the other archive, then the edits in the order they were kept.
        QCOMPARE(s.list.rows().first().distinction, std::nullopt);
        QStringList shown;
        for (qsizetype i = 1; i < s.list.rows().size(); ++i)
            shown << s.list.rows().at(i).distinction.value_or(QString());
        QCOMPARE(shown, distinctions);
    }

    // A kept edit whose project or task is gone from the store since (a backup restore without
    // it, a deletion): its row still names them from the snapshot, so the detail says before the
    // restore what the restored entry will lack, and the restore does as it says.
    void aKeptEditSaysWhatItsRestoreLeavesOut_data()
    {
        QTest::addColumn<QString>("gone");
        QTest::newRow("project gone") << "project";
        QTest::newRow("task gone") << "task";
        QTest::newRow("both here") << "";
    }
    void aKeptEditSaysWhatItsRestoreLeavesOut()
    {
        QFETCH(QString, gone);
        Scene s;
        const auto project = s.app.model.addProject(QStringLiteral("Local P"), nullptr, std::nullopt, true);
        QVERIFY(project);
        const auto task = s.app.model.addTask(project.value(), QStringLiteral("Local T"));
        QVERIFY(task);
        const QDateTime start(QDate(2025, 6, 14), QTime(9, 0), Qt::UTC);
        const auto edit = StoredEntry::init(QUuid::createUuid(), QStringLiteral("2025-06-14"), start,
                                            start.addSecs(3600), QStringLiteral("Mine"));
        s.app.context().insert(edit);
        edit->setProject(project.value());
        edit->setTask(task.value());
        const auto link = StoredHarvestRecordLink::init(s.profile(), HarvestRecordKind::entry, edit->id(), 7,
                                                        std::nullopt, false, true);
        StoredRecoverableEntry::archiveLockedEdit(*edit, *link, s.app.context(), now.addSecs(-60));
        // Harvest's version took the entry's place; here only the kept edit is left of it.
        s.app.context().deleteRecord(edit);
        s.app.context().save();
        if (gone == QLatin1String("project"))
            QVERIFY(s.app.model.deleteProject(project.value()));
        else if (gone == QLatin1String("task"))
            QVERIFY(s.app.model.deleteTask(task.value()));

        s.list.reload();
        QCOMPARE(s.list.rows().size(), 1);
        const RecoveryRow row = s.list.rows().first();
        QCOMPARE(row.projectText(), QStringLiteral("Local P"));
        QCOMPARE(row.taskText(), QStringLiteral("Local T"));
        if (gone == QLatin1String("project"))
            QCOMPARE(row.goneText(), std::optional(localizedText(QStringLiteral("recovery.project_gone"),
                                                                 {QStringLiteral("Local P")})));
        else if (gone == QLatin1String("task"))
            QCOMPARE(row.goneText(),
                     std::optional(localizedText(QStringLiteral("recovery.task_gone"), {QStringLiteral("Local T")})));
        else
            QCOMPARE(row.goneText(), std::optional<QString>());

        s.list.restore(row);
        QCOMPARE(s.list.error(), std::optional<QString>());
        const auto restored =
            s.app.context().fetch<StoredEntry>(FetchDescriptor(field("notes") == QStringLiteral("Mine")));
        QCOMPARE(restored.size(), size_t(1));
        QCOMPARE(restored.front()->project() != nullptr, gone != QLatin1String("project"));
        QCOMPARE(restored.front()->task() != nullptr, gone.isEmpty());
    }

    // A change the own server replaced before it confirmed it, of an entry still here (the same
    // hours with the server's notes, moved since, or moved onto another project after its own was
    // deleted) or gone. What the detail view tells before the restore (the reason, what the entry
    // will lack, the hint under the button) matches what the restore then does: onto the entry
    // still here, nothing tells of a new entry or of a project lost.
    void aReplacedChangeSaysWhatItsRestoreDoes_data()
    {
        QTest::addColumn<QString>("since");
        // Kept by this version, noting what the change altered; else by an earlier one, which did not.
        QTest::addColumn<bool>("noted");
        // Of the change of the times and notes, only the notes kept: the server held its times.
        QTest::addColumn<bool>("notesOnlyKept");
        QTest::newRow("same hours, the server's notes") << "" << false << false;
        QTest::newRow("moved half an hour on") << "moved" << false << false;
        QTest::newRow("moved half an hour on, kept noting what it altered") << "moved" << true << false;
        QTest::newRow("same hours, kept its notes alone") << "" << true << true;
        QTest::newRow("moved half an hour on, kept its notes alone") << "moved" << true << true;
        QTest::newRow("its project deleted, on another") << "project" << false << false;
        QTest::newRow("entry deleted") << "deleted" << false << false;
    }
    void aReplacedChangeSaysWhatItsRestoreDoes()
    {
        QFETCH(QString, since);
        QFETCH(bool, noted);
        QFETCH(bool, notesOnlyKept);
        Scene s;
        const auto project = s.app.model.addProject(QStringLiteral("Kept P"), nullptr, std::nullopt, true);
        const auto other = s.app.model.addProject(QStringLiteral("Other P"), nullptr, std::nullopt, true);
        QVERIFY(project && other);
        const QDateTime start(QDate(2025, 6, 14), QTime(9, 0), Qt::UTC);
        const auto entry = StoredEntry::init(QUuid::createUuid(), QStringLiteral("2025-06-14"), start,
                                             start.addSecs(3600), QStringLiteral("Mine"));
        entry->setProject(project.value());
        s.app.context().insert(entry);
        StoredRecoverableEntry::archiveReplacedChange(
            *entry, s.profile(), s.app.context(), now.addSecs(-60),
            notesOnlyKept ? std::optional(QStringList{QStringLiteral("notes")})
            : noted       ? std::optional(QStringList{QStringLiteral("times"), QStringLiteral("notes")})
                          : std::nullopt,
            false, notesOnlyKept ? QStringList{QStringLiteral("times")} : QStringList());
        entry->setNotes(QStringLiteral("the server's"));
        if (since == QLatin1String("moved"))
            entry->setInterval(start.addSecs(1800), start.addSecs(5400));
        if (since == QLatin1String("project"))
            entry->setProject(other.value());
        if (since == QLatin1String("deleted"))
            s.app.context().deleteRecord(entry);
        s.app.context().save();
        if (since == QLatin1String("project"))
            QVERIFY(s.app.model.deleteProject(project.value()));

        s.list.reload();
        QCOMPARE(s.list.rows().size(), 1);
        const RecoveryRow row = s.list.rows().first();
        const QString told = QStringList{row.reasonDetail(), row.goneText().value_or(QString()),
                                         localizedText(QStringLiteral("recovery.restore.hint"))}
                                 .join(QLatin1Char(' '));
        const auto entriesBefore = s.app.context().fetchCount<StoredEntry>(FetchDescriptor());
        s.list.restore(row);
        QCOMPARE(s.list.error(), std::optional<QString>());
        const bool ontoTheEntry = s.app.context().fetchCount<StoredEntry>(FetchDescriptor()) == entriesBefore;
        QCOMPARE(ontoTheEntry, since != QLatin1String("deleted"));
        if (ontoTheEntry) {
            QCOMPARE(entry->notes(), std::optional<QString>(QStringLiteral("Mine")));
            QVERIFY2(!told.contains(QStringLiteral("new entry")) && !row.goneText(),
                     qPrintable(QStringLiteral("restored onto the entry after being told: ") + told));
            // Told that what the user changed comes back only where all of it is kept: a change kept
            // without what it altered brings back its notes and home flag alone, one the server held
            // in part what it lacked.
            const bool timesBack = entry->startedAt() == std::optional(start);
            QCOMPARE(timesBack, (noted && !notesOnlyKept) || since != QLatin1String("moved"));
            const bool claimsAll = told.contains(QStringLiteral("puts what you changed back"));
            const bool inPart = told.contains(QStringLiteral("replaced part of it"));
            QVERIFY2(!noted           ? !claimsAll && !inPart && told.contains(QStringLiteral("notes"))
                     : notesOnlyKept ? inPart && !claimsAll && told.contains(QStringLiteral("its notes back"))
                                     : claimsAll && timesBack && !inPart,
                     qPrintable(
                         QStringLiteral("restored %1 after being told: %2")
                             .arg(timesBack ? QStringLiteral("with its times") : QStringLiteral("notes only"), told)));
        } else {
            QVERIFY2(told.contains(QStringLiteral("new entry")),
                     qPrintable(QStringLiteral("restored as a new entry after being told: ") + told));
        }
    }

    // The user moved an entry to another task of its project and wrote its notes; the server held the
    // notes, and another device then moved the entry to another project, or to another task of the
    // same one. Kept in part, the change's restore puts its task back, with the project that task
    // belongs to: the list names every field the restore changes, the project too where it moves
    // the entry back.
    void aChangeKeptInPartNamesEveryFieldItsRestoreChanges_data()
    {
        QTest::addColumn<bool>("otherProject");
        QTest::newRow("moved to another project since") << true;
        QTest::newRow("moved to another task of the project since") << false;
    }
    void aChangeKeptInPartNamesEveryFieldItsRestoreChanges()
    {
        QFETCH(bool, otherProject);
        Scene s;
        const auto project = s.app.model.addProject(QStringLiteral("Kept P"), nullptr, std::nullopt, true);
        const auto other = s.app.model.addProject(QStringLiteral("Other P"), nullptr, std::nullopt, true);
        QVERIFY(project && other);
        const auto first = s.app.model.addTask(project.value(), QStringLiteral("First T"));
        const auto chosen = s.app.model.addTask(project.value(), QStringLiteral("Chosen T"));
        QVERIFY(first && chosen);
        const QDateTime start(QDate(2025, 6, 14), QTime(9, 0), Qt::UTC);
        const auto entry = StoredEntry::init(QUuid::createUuid(), QStringLiteral("2025-06-14"), start,
                                             start.addSecs(3600), QStringLiteral("Mine"));
        entry->setProject(project.value());
        entry->setTask(chosen.value());
        s.app.context().insert(entry);
        StoredRecoverableEntry::archiveReplacedChange(*entry, s.profile(), s.app.context(), now.addSecs(-60),
                                                      QStringList{QStringLiteral("task")}, false,
                                                      QStringList{QStringLiteral("notes")});
        entry->setProject(otherProject ? other.value() : project.value());
        entry->setTask(otherProject ? nullptr : first.value());
        s.app.context().save();

        s.list.reload();
        QCOMPARE(s.list.rows().size(), 1);
        const RecoveryRow row = s.list.rows().first();
        const QString told = row.reasonDetail();
        s.list.restore(row);
        QCOMPARE(s.list.error(), std::optional<QString>());
        QCOMPARE(entry->task(), chosen.value());
        QCOMPARE(entry->project(), project.value());
        const bool projectNamed = told.contains(localizedText(QStringLiteral("recovery.field.project")));
        QVERIFY2(projectNamed == otherProject,
                 qPrintable(QStringLiteral("the restore %1 the project after being told: %2")
                                .arg(otherProject ? QStringLiteral("changed") : QStringLiteral("kept"), told)));
    }

    // A timer the user stopped, then a change kept as replaced, and the clock carried the timer the
    // server held on past midnight. What the list says the restore does to the run is what it does:
    // deletes the part carried on untouched, keeps one the user changed since, or keeps the run
    // whole for a change that did not stop the timer.
    void aReplacedStopSaysWhatItsRestoreDoesToTheRun_data()
    {
        QTest::addColumn<bool>("stopped");    // else the user only wrote notes on the running timer
        QTest::addColumn<bool>("partEdited"); // the part after midnight has the user's notes since
        QTest::newRow("stopped, the part after midnight untouched") << true << false;
        QTest::newRow("stopped, the part after midnight has notes written") << true << true;
        QTest::newRow("notes written on the running timer") << false << false;
    }
    void aReplacedStopSaysWhatItsRestoreDoesToTheRun()
    {
        QFETCH(bool, stopped);
        QFETCH(bool, partEdited);
        Scene s;
        const QDateTime midnight = QDateTime(now.toLocalTime().date(), QTime(0, 0)).toUTC();
        const QDateTime begin = midnight.addSecs(-16 * 3600);
        const auto timer =
            StoredEntry::initRunning(QUuid::createUuid(), dayKey(begin), begin, QStringLiteral("server"));
        s.app.context().insert(timer);
        if (stopped)
            timer->stop(begin.addSecs(9 * 3600));
        else
            timer->setNotes(QStringLiteral("Mine"));
        StoredRecoverableEntry::archiveReplacedChange(
            *timer, s.profile(), s.app.context(), begin.addSecs(10 * 3600),
            QStringList{stopped ? QStringLiteral("times") : QStringLiteral("notes")}, stopped);
        timer->setInterval(begin, std::nullopt);
        timer->setNotes(QStringLiteral("server"));
        s.app.context().save();
        const auto going = continueOnDay(s.app.context(), *timer, midnight);
        QVERIFY(going);
        if (partEdited)
            going->setNotes(QStringLiteral("standup"));
        s.app.context().save();

        s.list.reload();
        QCOMPARE(s.list.rows().size(), 1);
        const RecoveryRow row = s.list.rows().first();
        const QString told = row.reasonDetail();
        s.list.restore(row);
        QCOMPARE(s.list.error(), std::optional<QString>());
        const auto parts = s.app.context().fetch<StoredEntry>();
        const bool partDeleted = parts.size() == 1;
        const bool partKept = std::any_of(parts.begin(), parts.end(), [&](const auto &part) {
            return part->id() == going->id() && part->notes() == going->notes();
        });
        QCOMPARE(partDeleted, stopped && !partEdited);
        QCOMPARE(partKept, !partDeleted);
        const QString outcome = partDeleted ? QStringLiteral("the part after midnight deleted")
                                            : QStringLiteral("the part after midnight kept");
        QVERIFY2(told.contains(QStringLiteral("deletes the parts")) == stopped
                     && told.contains(QStringLiteral("stays as it is")) == partEdited,
                 qPrintable(QStringLiteral("restored with %1 after being told: %2").arg(outcome, told)));
    }

    // The user stopped a timer and wrote its notes in one change, which the server replaced, and the
    // clock carried the timer on past midnight. The server replaced the whole change, or held its
    // notes. The row of a stop tells what else its restore puts back (the notes), and that only part
    // of the change was replaced where the server held the rest.
    void aReplacedStopWithItsNotesSaysWhatItsRestorePutsBack_data()
    {
        QTest::addColumn<bool>("notesHeld");
        QTest::newRow("replaced whole") << false;
        QTest::newRow("its notes held by the server") << true;
    }
    void aReplacedStopWithItsNotesSaysWhatItsRestorePutsBack()
    {
        QFETCH(bool, notesHeld);
        Scene s;
        const QDateTime midnight = QDateTime(now.toLocalTime().date(), QTime(0, 0)).toUTC();
        const QDateTime begin = midnight.addSecs(-16 * 3600);
        const auto timer =
            StoredEntry::initRunning(QUuid::createUuid(), dayKey(begin), begin, QStringLiteral("server"));
        s.app.context().insert(timer);
        timer->stop(begin.addSecs(9 * 3600));
        timer->setNotes(QStringLiteral("Mine"));
        const QStringList times{QStringLiteral("times")};
        const QStringList notes{QStringLiteral("notes")};
        StoredRecoverableEntry::archiveReplacedChange(*timer, s.profile(), s.app.context(), begin.addSecs(10 * 3600),
                                                      notesHeld ? times : times + notes, true,
                                                      notesHeld ? notes : QStringList());
        timer->setInterval(begin, std::nullopt);
        timer->setNotes(notesHeld ? QStringLiteral("Mine") : QStringLiteral("server"));
        s.app.context().save();
        QVERIFY(continueOnDay(s.app.context(), *timer, midnight));
        s.app.context().save();

        s.list.reload();
        QCOMPARE(s.list.rows().size(), 1);
        const RecoveryRow row = s.list.rows().first();
        const QString told = row.reasonDetail();
        s.list.restore(row);
        QCOMPARE(s.list.error(), std::optional<QString>());
        QCOMPARE(s.app.context().fetch<StoredEntry>().size(), size_t(1));
        QCOMPARE(timer->notes(), std::optional<QString>(QStringLiteral("Mine")));
        const bool notesNamed = told.contains(localizedText(QStringLiteral("recovery.field.notes")));
        QVERIFY2(notesHeld ? told.contains(QStringLiteral("part of it")) : notesNamed,
                 qPrintable(QStringLiteral("the restore %1 after being told: %2")
                                .arg(notesHeld ? QStringLiteral("kept the notes the server held")
                                               : QStringLiteral("put the notes back"),
                                     told)));
    }

    // The application's texts are English: a change kept in part names what its restore puts back
    // in an English list, whatever the formats the system's locale sets.
    void aChangeKeptInPartNamesItsFieldsInEnglishUnderAnotherLocale()
    {
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const auto restoreLocale = qScopeGuard([&] { QLocale::setDefault(previous); });
        Scene s;
        const QDateTime start = now.addSecs(-4 * 3600);
        const auto entry =
            StoredEntry::init(QUuid::createUuid(), dayKey(start), start, start.addSecs(3600), QStringLiteral("Mine"));
        entry->setFromHome(true);
        s.app.context().insert(entry);
        StoredRecoverableEntry::archiveReplacedChange(*entry, s.profile(), s.app.context(), now.addSecs(-60),
                                                      QStringList{QStringLiteral("notes"), QStringLiteral("fromHome")},
                                                      false, QStringList{QStringLiteral("times")});
        entry->setNotes(QStringLiteral("server"));
        entry->setFromHome(false);
        s.app.context().save();

        s.list.reload();
        QCOMPARE(s.list.rows().size(), 1);
        const QString told = s.list.rows().first().reasonDetail();
        QVERIFY2(told.contains(QStringLiteral("its notes and worked-from-home mark back")), qPrintable(told));
    }

    // A change of the notes alone, which the server replaced whole, while another device set the
    // home flag: the row must not tell the user that only part of their change was replaced.
    void aChangeReplacedWholeIsNotToldAsReplacedInPart()
    {
        Scene s;
        const QDateTime start = now.addSecs(-4 * 3600);
        const auto entry = StoredEntry::init(QUuid::createUuid(), dayKey(start), start, start.addSecs(3600),
                                             QStringLiteral("Mine"));
        s.app.context().insert(entry);
        StoredRecoverableEntry::archiveReplacedChange(*entry, s.profile(), s.app.context(), now.addSecs(-60),
                                                      QStringList{QStringLiteral("notes")}, false);
        entry->setNotes(QStringLiteral("server"));
        entry->setFromHome(true);
        s.app.context().save();

        s.list.reload();
        QCOMPARE(s.list.rows().size(), 1);
        const QString told = s.list.rows().first().reasonDetail();
        QVERIFY2(!told.contains(QStringLiteral("part of it")), qPrintable(told));
    }

    void detailTexts()
    {
        Scene s;
        const QString id = s.archive(1)->id();
        s.rewrite(id, QStringLiteral("contentsData"),
                  QByteArray(R"({"spentDate":"someday","fromHome":false,"createdAt":0,"updatedAt":0,"notes":""})"));
        s.list.reload();
        const RecoveryRow &row = s.list.rows().first();
        QCOMPARE(row.dayText(), QStringLiteral("someday"));
        QCOMPARE(row.fullDayText(), QStringLiteral("someday"));
        QVERIFY(!row.notes());
        QVERIFY(!row.clockText());
        QVERIFY(!row.wasRunningTimer());
        QCOMPARE(row.durationText(), QStringLiteral("0:00"));
        QCOMPARE(row.projectText(), localizedText(QStringLiteral("recovery.no_project")));
        QCOMPARE(row.taskText(), localizedText(QStringLiteral("recovery.no_task")));
    }
};

TICKWELL_TEST(EntryRecoveryListTest)
#include "EntryRecoveryListTest.moc"
