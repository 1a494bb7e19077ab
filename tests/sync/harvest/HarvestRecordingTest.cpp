/*
 * Checks what the sync provider records when time entries are edited, added or deleted, and which
 * records it lets the user edit or use. The usual path links a project and a task (Harvest IDs 10
 * and 20), connects a provider, makes an entry and changes it through the model, whose save
 * triggers the recording. The tests then read back the entry's link, the queued days and the
 * provider's edit count. Where the model would refuse a change, the provider is called directly.
 * One further test checks the fake server's own comparison of store and Harvest.
 */
#include "FakeHarvestServer.h"
#include "HarvestProviderScene.h"
#include "LogCapture.h"
#include "TestRegistry.h"
#include "platform/store/StoreContainer.h"

#include <QSqlQuery>
#include <QTest>

namespace {

using Edit = std::function<void(HarvestProviderScene &, StoredEntry &)>;

struct Expected {
    std::optional<QByteArray> pending;
    bool dirty = true;
    QStringList days;
};

// Moves the entry's start (and keeps its length or its running state).
void moveStart(StoredEntry &entry, const QDateTime &start)
{
    // Read before setInterval replaces the range it is derived from. An entry from 9:00 to 10:00
    // moved to 9:15 gets 10:15 as its end; a running one has no duration and stays without an end.
    const auto seconds = entry.durationSeconds();
    entry.setInterval(start, seconds ? std::optional(start.addSecs(*seconds)) : std::nullopt);
    // The day is stored apart from the interval, so a move across midnight needs both set.
    entry.setSpentDate(dayKey(start));
}

void dropTable(HarvestProviderScene &s, const QString &table)
{
    // The name is joined into the text because SQL placeholders cannot stand for a table name.
    // Running on the context's own database makes the provider's next read of that table fail.
    QSqlQuery(s.context().container().database()).exec(QStringLiteral("DROP TABLE ") + table);
}

} // namespace

// Local edits and deletions of entries recorded for the push, through the model's own saves.
class HarvestRecordingTest : public QObject
{
    Q_OBJECT

private slots:
    // The pending JSON holds the values from before the edits, the base, not the new ones. A group
    // appears in it only while the entry differs from that base, whereas a queued day stays
    // queued.
    void recordsChangedGroupsOfLinkedEntries_data()
    {
        QTest::addColumn<std::function<std::shared_ptr<StoredEntry>(HarvestProviderScene &)>>("make");
        QTest::addColumn<QList<Edit>>("edits");
        QTest::addColumn<std::optional<QByteArray>>("pending");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<QStringList>("days");
        using Make = std::function<std::shared_ptr<StoredEntry>(HarvestProviderScene &)>;
        // Typed as Make instead of auto because QTest checks the streamed type against the
        // column's, and a bare lambda has a type of its own.
        const Make inStep = [](HarvestProviderScene &s) { return s.entry(s.at(10, 9), 3600); };
        const auto notes = [](const QString &text) -> Edit {
            // Captures by value, since the edit runs in the test function, long after this data
            // function has returned.
            return [text](HarvestProviderScene &, StoredEntry &e) { e.setNotes(text); };
        };
        const auto start = [](int day, int hour, int minute = 0) -> Edit {
            return [=](HarvestProviderScene &s, StoredEntry &e) { moveStart(e, s.at(day, hour, minute)); };
        };
        const QStringList tenth{"2025-03-10"};

        QTest::newRow("notes") << inStep << QList<Edit>{notes("Second")}
                               << std::optional<QByteArray>(R"({"notes":"First"})") << true << tenth;
        // The second save finds the notes equal to the recorded base, so the change set goes and
        // the link is clean again. The day queued by the first save remains.
        QTest::newRow("notes back to the base")
            << inStep << QList<Edit>{notes("Second"), notes("First")} << std::optional<QByteArray>() << false << tenth;
        // The base is taken once: after moves to 9:15 and 9:30 it still reads 9:00 to 10:00, not
        // 9:15 to 10:15.
        QTest::newRow("start twice keeps the first range")
            << inStep << QList<Edit>{start(10, 9, 15), start(10, 9, 30)}
            << std::optional<QByteArray>(R"({"time":{"day":"2025-03-10","end":"10:00am","start":"9:00am"}})") << true
            << tenth;
        QTest::newRow("start back to the base clears")
            << inStep << QList<Edit>{start(10, 9, 15), start(10, 9, 30), start(10, 9)} << std::optional<QByteArray>()
            << false << tenth;
        // Both days are queued because the entry leaves one and joins the other; the base keeps
        // the old day.
        QTest::newRow("moved to another day queues both")
            << inStep << QList<Edit>{start(11, 9)}
            << std::optional<QByteArray>(R"({"time":{"day":"2025-03-10","end":"10:00am","start":"9:00am"}})") << true
            << QStringList{"2025-03-10", "2025-03-11"};
        // A missing end is left out of the JSON, not written as null. The base start is 13:00,
        // hence 1:00pm.
        QTest::newRow("running entry's base has no end")
            << Make([](HarvestProviderScene &s) { return s.entry(s.at(10, 13), std::nullopt); })
            << QList<Edit>{start(10, 12)}
            << std::optional<QByteArray>(R"({"time":{"day":"2025-03-10","start":"1:00pm"}})") << true << tenth;
        // The assignment is one group, so a changed task records the project as well. Task 20 is
        // the base; the newly linked 21 does not appear.
        QTest::newRow("task only marks both ids") << inStep << QList<Edit>{[](HarvestProviderScene &s, StoredEntry &e) {
            auto other = s.f.task(QStringLiteral("Review"), s.project);
            s.link(HarvestRecordKind::task, other->id(), 21);
            e.setTask(other);
        }} << std::optional<QByteArray>(R"({"assignment":{"projectID":10,"taskID":20}})")
                                                  << true << tenth;
        // The flag belongs to no recorded group, so the link stays clean and no day is queued, yet
        // the save still counts as one edit.
        QTest::newRow("work from home only changes no group")
            << inStep << QList<Edit>{[](HarvestProviderScene &, StoredEntry &e) { e.setFromHome(true); }}
            << std::optional<QByteArray>() << false << QStringList{};
        // A dirty link without a change set already stands for the whole entry. Recording a notes
        // base here would narrow the push to that one group, so the data must stay empty.
        QTest::newRow("dirty link without data: only the day") << Make([](HarvestProviderScene &s) {
            auto entry = s.entry(s.at(10, 9), 3600);
            s.entryLink(entry->id())->setIsDirty(true);
            // Commits the setup without counting as an edit: the version compared at the end
            // equals the number of edits alone.
            s.f.commit();
            return entry;
        }) << QList<Edit>{notes("Second")} << std::optional<QByteArray>()
                                                               << true << tenth;
        // Without a remote ID the scene makes no link, so the one checked at the end comes from
        // the recording. With nothing in Harvest to compare against, there is no base to store.
        QTest::newRow("link without remote id: only the day")
            << Make([](HarvestProviderScene &s) { return s.entry(s.at(10, 9), 3600, std::nullopt); })
            << QList<Edit>{notes("Second")} << std::optional<QByteArray>() << true << tenth;
        // A duration-only entry has no start, so there is no earlier time range to keep as a base.
        QTest::newRow("duration-only before: the whole entry") << Make([](HarvestProviderScene &s) {
            auto entry = s.entry(s.at(10, 9), 3600);
            entry->setDurationOnly(3600);
            s.f.commit();
            return entry;
        }) << QList<Edit>{start(10, 9)} << std::optional<QByteArray>()
                                                               << true << tenth;
        // The stored time has no day and "x" is no time of day. The unreadable set is dropped in
        // favour of the whole entry, and the user's save must not fail over it.
        QTest::newRow("damaged data: the whole entry, the save goes through") << Make([](HarvestProviderScene &s) {
            auto entry = s.entry(s.at(10, 9), 3600);
            s.entryLink(entry->id())->setPendingChangesData(QByteArray(R"({"time":{"start":"x"}})"));
            s.entryLink(entry->id())->setIsDirty(true);
            s.f.commit();
            return entry;
        }) << QList<Edit>{notes("Second")} << std::optional<QByteArray>() << true
                                                                              << tenth;
    }
    void recordsChangedGroupsOfLinkedEntries()
    {
        QFETCH(std::function<std::shared_ptr<StoredEntry>(HarvestProviderScene &)>, make);
        QFETCH(QList<Edit>, edits);
        QFETCH(std::optional<QByteArray>, pending);
        QFETCH(bool, dirty);
        QFETCH(QStringList, days);
        HarvestProviderScene s;
        s.linkedCatalogue();
        HarvestSyncProvider &provider = s.connect();
        const auto entry = make(s);
        for (const Edit &edit : edits) {
            edit(s, *entry);
            // Saves after each edit so that every step is recorded. One save at the end would see
            // only the first and last state, and the rows with several edits would prove nothing.
            QVERIFY2(s.f.model.save(), qPrintable(s.f.model.pending().errorMessage.value_or(QString())));
        }
        const auto link = s.entryLink(entry->id());
        QCOMPARE(link->pendingChangesData(), pending);
        QCOMPARE(link->isDirty(), dirty);
        // Sorted because the lists are compared in order; ISO days sort by date.
        QStringList queued = s.pendingDays();
        queued.sort();
        QCOMPARE(queued, days);
        // Counts each saved edit, including one that returns to the base: three start moves give 3
        // although the link ends up clean.
        QCOMPARE(provider.localEditVersion(entry->id()), int(edits.size()));
    }

    void pendingPatchKeepsHarvestsOtherGroups()
    {
        HarvestProviderScene s;
        s.linkedCatalogue();
        HarvestSyncProvider &provider = s.connect();
        const auto entry = s.entry(s.at(10, 9), 3600);
        // Moves 9:00 to 10:00 on to 10:00 to 11:00, which leaves the time as the only pending
        // group.
        moveStart(*entry, s.at(10, 10));
        QVERIFY(s.f.model.save());
        // Harvest's copy still has the base time but other notes, so each side has changed a
        // different group.
        HarvestTimeEntry remote;
        remote.project.id = 10;
        remote.task.id = 20;
        remote.spentDate = QStringLiteral("2025-03-10");
        remote.startedTime = QStringLiteral("9:00am");
        remote.endedTime = QStringLiteral("10:00am");
        remote.notes = QStringLiteral("Changed in Harvest");
        const auto link = s.entryLink(entry->id());
        // The write starts from Harvest's values and takes only the pending groups from the local
        // entry: its time wins, while its notes "First" give way.
        const HarvestTimeEntryWrite write = provider.pendingPatch(*entry, *link, remote);
        QCOMPARE(write.notes, QStringLiteral("Changed in Harvest"));
        QCOMPARE(write.startedTime, QStringLiteral("10:00am"));
        // Cuts the full write down to the pending groups. The notes are absent, and the time group
        // brings its day, start and end together.
        const QByteArray body = HarvestPendingChanges::patch(write, provider.pendingChanges(*link)).encoded();
        QCOMPARE(body, QByteArray(R"({"ended_time":"11:00am","spent_date":"2025-03-10","started_time":"10:00am"})"));

        // An empty stored change set sends an empty object, with Harvest's values everywhere.
        link->setPendingChangesData(QByteArray("{}"));
        QCOMPARE(provider.pendingPatch(*entry, *link, remote).startedTime, QStringLiteral("9:00am"));
        // The write still carries the local 10:00am from above, but the change set alone decides
        // what is sent, so nothing is left of it.
        QCOMPARE(HarvestPendingChanges::patch(write, provider.pendingChanges(*link)).encoded(), QByteArray("{}"));
    }

    void recordsNothingWithoutTimestampsMode_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<std::optional<HarvestTimeTrackingMode>>("mode");
        QTest::newRow("no connection") << false << std::optional<HarvestTimeTrackingMode>();
        QTest::newRow("duration") << true << std::optional(HarvestTimeTrackingMode::duration);
        QTest::newRow("no mode") << true << std::optional<HarvestTimeTrackingMode>();
    }
    void recordsNothingWithoutTimestampsMode()
    {
        QFETCH(bool, connected);
        QFETCH(std::optional<HarvestTimeTrackingMode>, mode);
        HarvestProviderScene s;
        s.linkedCatalogue();
        HarvestSyncProvider &provider = connected ? s.connect(mode) : s.build();
        // Made without a link, so any link found after the save would have been created by the
        // recording.
        const auto entry = s.entry(s.at(10, 9), 3600, std::nullopt);
        entry->setNotes(QStringLiteral("Second"));
        QVERIFY(s.f.model.save());
        QVERIFY(!s.entryLink(entry->id()));
        QCOMPARE(provider.localEditVersion(entry->id()), 0);
        QVERIFY(s.pendingDays().isEmpty());
    }

    void aNewEntryGetsADirtyLink()
    {
        HarvestProviderScene s;
        s.linkedCatalogue();
        s.connect();
        QVERIFY(s.f.model.addEntry(s.project, s.task, QStringLiteral("New"), s.at(10, 0), s.at(10, 9), s.at(10, 10),
                                   false));
        const auto entries = s.context().fetch<StoredEntry>();
        QCOMPARE(entries.size(), size_t(1));
        const auto link = s.entryLink(entries.front()->id());
        QVERIFY(link);
        // The link's ID is built from profile, kind and entry ID, with both UUIDs in lower case;
        // another spelling would give another ID.
        QCOMPARE(link->id(), uuidLower(s.profile()) + ":entry:" + uuidLower(entries.front()->id()));
        QCOMPARE(link->kindRaw(), QStringLiteral("entry"));
        // Dirty and active but without a remote ID: the entry is still to be created in Harvest.
        QVERIFY(link->isDirty() && link->isRemoteActive() && !link->remoteID() && !link->isRemoteLocked());
        // The link must be saved along with the new entry. Nothing may be left waiting for a later
        // save.
        QVERIFY(!s.context().hasChanges());
        // Only entries are recorded: the catalogue links are the two of the scene.
        QCOMPARE(s.context().fetch<StoredHarvestRecordLink>().size(), size_t(3));
    }

    // An entry that loses its start keeps its link if Harvest knows it or a deletion is pending;
    // otherwise the link goes, and no day is queued for it.
    void entriesWithoutStartLoseOnlyUncreatedLinks_data()
    {
        QTest::addColumn<std::optional<qint64>>("remoteID");
        QTest::addColumn<bool>("deletionPending");
        QTest::addColumn<bool>("linkStays");
        QTest::addColumn<bool>("dirty");
        QTest::newRow("never created: removed") << std::optional<qint64>() << false << false << false;
        QTest::newRow("in Harvest: due, the push reports it") << std::optional<qint64>(900) << false << true << true;
        QTest::newRow("pending deletion: left") << std::optional<qint64>() << true << true << false;
    }
    void entriesWithoutStartLoseOnlyUncreatedLinks()
    {
        QFETCH(std::optional<qint64>, remoteID);
        QFETCH(bool, deletionPending);
        QFETCH(bool, linkStays);
        QFETCH(bool, dirty);
        HarvestProviderScene s;
        s.linkedCatalogue();
        HarvestSyncProvider &provider = s.connect();
        const auto entry = s.entry(s.at(10, 9), 3600, std::nullopt);
        // Links the entry by hand, so that each row can choose the remote ID and the deletion
        // flag. The link starts clean, which lets the check below show whether the save made it
        // dirty.
        s.link(HarvestRecordKind::entry, entry->id(), remoteID)->setIsDeletionPending(deletionPending);
        s.f.commit();
        entry->setDurationOnly(1800);
        QVERIFY(s.f.model.save());
        const auto link = s.entryLink(entry->id());
        QCOMPARE(bool(link), linkStays);
        if (link)
            QCOMPARE(link->isDirty(), dirty);
        // The day is queued exactly when the link is due, so the same flag serves for both checks.
        QCOMPARE(s.pendingDays(), dirty ? QStringList{"2025-03-10"} : QStringList{});
        QCOMPARE(provider.localEditVersion(entry->id()), 1);
    }

    void lockedOrDeletedLinksOnlyCountTheEdit_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("locked") << true;
        QTest::newRow("pending deletion") << false;
    }
    void lockedOrDeletedLinksOnlyCountTheEdit()
    {
        QFETCH(bool, locked);
        HarvestProviderScene s;
        s.linkedCatalogue();
        HarvestSyncProvider &provider = s.connect();
        const auto entry = s.entry(s.at(10, 9), 3600);
        const auto link = s.entryLink(entry->id());
        locked ? link->setIsRemoteLocked(true) : link->setIsDeletionPending(true);
        s.f.commit();
        // Called directly because the model refuses to change a locked entry and no save would
        // reach the recording.
        provider.recordChange({{SyncRecordKind::entry, entry->id()}});
        QCOMPARE(provider.localEditVersion(entry->id()), 1);
        QVERIFY(!link->isDirty() && !link->pendingChangesData());
        QVERIFY(!s.context().hasChanges());
    }

    void otherKindsAreNotRecorded()
    {
        HarvestProviderScene s;
        s.linkedCatalogue();
        HarvestSyncProvider &provider = s.connect();
        // The same ID goes in under each kind, so the kind alone decides that nothing is recorded.
        for (const SyncRecordKind kind : {SyncRecordKind::client, SyncRecordKind::project, SyncRecordKind::task,
                                          SyncRecordKind::break_, SyncRecordKind::dayOff})
            provider.recordChange({{kind, s.project->id()}});
        QVERIFY(!s.context().hasChanges());
        QCOMPARE(provider.localEditVersion(s.project->id()), 0);
    }

    void aFailureStopsTheRecordingAndTheSaveRollsBack_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("pending days unreadable") << "StoredHarvestPendingDay";
        QTest::newRow("links unreadable") << "StoredHarvestRecordLink";
    }
    void aFailureStopsTheRecordingAndTheSaveRollsBack()
    {
        QFETCH(QString, table);
        HarvestProviderScene s;
        s.linkedCatalogue();
        s.connect();
        const auto entry = s.entry(s.at(10, 9), 3600);
        // Dropped only after the entry is set up, so that the failure falls into the recording
        // during the save below.
        dropTable(s, table);
        entry->setNotes(QStringLiteral("Second"));
        QVERIFY(!s.f.model.save());
        QVERIFY(s.f.model.pending().errorMessage);
        // The rollback reaches the object in memory too, not just the store.
        QCOMPARE(entry->notes(), QStringLiteral("First"));
        QVERIFY(!s.context().hasChanges());
    }

    void recordsDeletions_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("linked") << "linked" << true;
        QTest::newRow("unlinked") << "unlinked" << false;
        QTest::newRow("locked: refused, not even counted") << "locked" << false;
    }
    void recordsDeletions()
    {
        QFETCH(QString, condition);
        QFETCH(bool, recorded);
        HarvestProviderScene s;
        s.linkedCatalogue();
        HarvestSyncProvider &provider = s.connect();
        const auto entry =
            s.entry(s.at(10, 9), 3600, condition == "unlinked" ? std::nullopt : std::optional<qint64>(900));
        // Gives the link a change set, so that the check below can show that the deletion clears
        // it.
        if (condition == "linked")
            s.entryLink(entry->id())->setPendingChangesData(QByteArray(R"({"notes":"x"})"));
        if (condition == "locked")
            s.entryLink(entry->id())->setIsRemoteLocked(true);
        s.f.commit();
        // Copied before the deletion, so that the later checks do not depend on the deleted
        // record.
        const QUuid id = entry->id();

        const Outcome deleted = s.f.model.deleteEntry(entry);
        QCOMPARE(bool(deleted), condition != "locked");
        // The model has refused, so the provider is asked directly to show that it turns down a
        // locked entry by itself.
        if (condition == "locked")
            provider.recordDeletion({SyncRecordKind::entry, id});
        QCOMPARE(provider.localEditVersion(id), recorded ? 1 : 0);
        QCOMPARE(s.pendingDays(), recorded ? QStringList{"2025-03-10"} : QStringList{});
        // The link is declared in the condition so that both branches can use it; an unlinked
        // entry may have none.
        if (const auto link = s.entryLink(id); recorded) {
            QVERIFY(link->isDirty() && link->isDeletionPending() && !link->pendingChangesData());
        } else if (link) {
            QVERIFY(!link->isDeletionPending());
        }
    }

    void lockedEntriesAreRefusedByTheModel()
    {
        HarvestProviderScene s;
        s.linkedCatalogue();
        s.connect();
        const auto entry = s.entry(s.at(10, 9), 3600);
        s.entryLink(entry->id())->setIsRemoteLocked(true);
        s.f.commit();
        const Outcome changed = s.f.model.updateEntryDetails(entry, s.project, s.task, QStringLiteral("x"), false);
        QVERIFY(!changed);
        QCOMPARE(changed.reasonKey(), QStringLiteral("entry.refusal.locked"));
        QVERIFY(!s.f.model.deleteEntry(entry));
        QCOMPARE(entry->notes(), QStringLiteral("First"));
        QVERIFY(!entry->isDeleted());
    }

    // An entry that exists in Harvest is editable only with a mapped task and an active project.
    // Without a remote ID these do not matter, and a lock rules out editing.
    void canEdit_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("editable");
        QTest::newRow("in step") << "in step" << true;
        QTest::newRow("locked") << "locked" << false;
        QTest::newRow("in Harvest, task link without remote id") << "in Harvest, unmapped task" << false;
        QTest::newRow("in Harvest, project inactive") << "in Harvest, inactive project" << false;
        QTest::newRow("in Harvest, no task") << "in Harvest, no task" << false;
        QTest::newRow("never created, no task") << "never created, no task" << true;
        QTest::newRow("not yet linked, inactive project") << "unlinked, inactive project" << true;
        QTest::newRow("created link without remote id, unmapped task") << "no remote id, unmapped task" << true;
        QTest::newRow("gone without a locked link") << "gone" << true;
    }
    void canEdit()
    {
        QFETCH(QString, condition);
        QFETCH(bool, editable);
        HarvestProviderScene s;
        s.linkedCatalogue(10, condition.contains("unmapped task") ? std::nullopt : std::optional<qint64>(20));
        HarvestSyncProvider &provider = s.connect();
        // The space in "in " matters: it matches "in step" and the "in Harvest" rows. Together
        // with "locked", these get remote ID 900.
        const bool inHarvest = condition.startsWith("in ") || condition == "locked";
        const auto entry = s.entry(s.at(10, 9), 3600, inHarvest ? std::optional<qint64>(900) : std::nullopt);
        // Adds a link without a remote ID, to tell this case from the rows that have no link at
        // all.
        if (condition.startsWith("no remote id"))
            s.link(HarvestRecordKind::entry, entry->id(), std::nullopt);
        if (condition == "locked")
            s.entryLink(entry->id())->setIsRemoteLocked(true);
        if (condition.endsWith("inactive project"))
            provider.recordLink(HarvestRecordKind::project, s.project->id())->setIsRemoteActive(false);
        if (condition.endsWith("no task"))
            entry->setTask(nullptr);
        if (condition == "gone")
            s.context().deleteRecord(entry);
        QCOMPARE(provider.canEdit({SyncRecordKind::entry, entry->id()}), editable);
        // Checked in every row: neither an inactive project link nor a locked entry stops the
        // project itself from being edited.
        QVERIFY(provider.canEdit({SyncRecordKind::project, s.project->id()}));
    }

    void theFakeServerTellsWhereStoreAndHarvestDiffer()
    {
        HarvestProviderScene s;
        s.linkedCatalogue();
        FakeHarvestServer server;
        server.addAssignment(10, QStringLiteral("Website"), 20, QStringLiteral("Design"));
        const qint64 id =
            server.addEntry(server.entry(10, 20, "2025-03-10", "9:00am", "10:00am", QStringLiteral("First")));
        const auto entry = s.entry(s.at(10, 9), 3600, id);
        const QTimeZone berlin("Europe/Berlin");
        // The entry's 9:00 in Berlin matches the server's "9:00am", so the comparison starts with
        // no differences.
        QCOMPARE(server.differencesFrom(s.context(), s.profile(), berlin), QStringList());
        entry->setNotes(QStringLiteral("Second"));
        QCOMPARE(server.differencesFrom(s.context(), s.profile(), berlin).size(), 1);
        entry->setNotes(QStringLiteral("First"));
        const QJsonObject reference{
            {"id", uuidLower(entry->id())}, {"group_id", "tevra-time-entry"}, {"account_id", "a"}};
        server.editEntry(id, {{"external_reference", reference}});
        // The twin has the same content and the same external reference. The one difference
        // expected below is therefore the duplicate itself.
        QJsonObject twin = server.entry(10, 20, "2025-03-10", "9:00am", "10:00am", QStringLiteral("First"));
        twin.insert("external_reference", reference);
        server.addEntry(twin);
        QCOMPARE(server.differencesFrom(s.context(), s.profile(), berlin).size(), 1);
    }

    void canUse_data()
    {
        QTest::addColumn<SyncRecordKind>("kind");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("usable");
        QTest::newRow("client") << SyncRecordKind::client << "no link" << true;
        QTest::newRow("project without link") << SyncRecordKind::project << "no link" << false;
        QTest::newRow("task without remote id") << SyncRecordKind::task << "no remote id" << false;
        QTest::newRow("inactive task") << SyncRecordKind::task << "inactive" << false;
        QTest::newRow("active project") << SyncRecordKind::project << "active" << true;
    }
    void canUse()
    {
        QFETCH(SyncRecordKind, kind);
        QFETCH(QString, condition);
        QFETCH(bool, usable);
        HarvestProviderScene s;
        HarvestSyncProvider &provider = s.connect();
        // No record with this ID exists in the store; the answer for projects and tasks rests on
        // the link alone.
        const QUuid id = QUuid::createUuid();
        // Clients fall through to the project kind, which has no effect because their row makes no
        // link.
        const auto linkKind = kind == SyncRecordKind::task ? HarvestRecordKind::task : HarvestRecordKind::project;
        if (condition != "no link")
            s.link(linkKind, id, condition == "no remote id" ? std::nullopt : std::optional<qint64>(5),
                   condition == "active");
        QCOMPARE(provider.canUse({kind, id}), usable);
    }
};

// The moc include after this is needed because the Q_OBJECT class is defined in a source file, not
// a header.
TICKWELL_TEST(HarvestRecordingTest)
#include "HarvestRecordingTest.moc"
