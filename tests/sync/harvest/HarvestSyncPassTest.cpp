#include "AnotherProgramReading.h"
#include "FailingFileSync.h"
#include "HarvestPassScene.h"
#include "LogCapture.h"
#include "TestRegistry.h"
#include "day/DayListModel.h"
#include "day/MenuContentModel.h"
#include "model/HarvestConfig.h"
#include "model/StoredHarvestDurationEntry.h"
#include "model/StoredRecoverableEntry.h"
#include "model/TevraSchema.h"
#include "net/TaskCancellation.h"
#include "platform/LocalizedText.h"
#include "platform/SettingsFileDefaults.h"
#include "platform/store/StoreContainer.h"
#include "prefs/AppDefaults.h"
#include "prefs/BundleInfo.h"
#include "prefs/Log.h"
#include "sync/harvest/HarvestAPIError.h"
#include "sync/harvest/HarvestDuplicateRepair.h"
#include "sync/harvest/HarvestRepairSchedule.h"
#include "sync/harvest/HarvestSyncError.h"
#include "time/DateFormatter.h"
#include "time/DayKey.h"
#include "time/TimeTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QJsonArray>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString text(const char *key, const QStringList &arguments = {})
{
    return localizedText(QString::fromLatin1(key), arguments);
}

QString connectedText()
{
    return text("sync.status.connected_to", {QStringLiteral("Marovane Studio")});
}

// What the day view's sync indicator shows of the scene's provider.
SyncIndicatorValues dayViewSync(HarvestPassScene &s)
{
    const MenuContentModel content(s.f.model, ContentPresentation::mainWindow, {});
    return syncIndicatorValues(content.syncInputs());
}

// The phases an import went through, each change once.
struct PhaseRecorder {
    explicit PhaseRecorder(HarvestSyncProvider &provider)
    {
        QObject::connect(&provider, &SyncProvider::stateChanged, &provider, [this, &provider] {
            const auto import = provider.initialImport();
            if (import && (phases.isEmpty() || !(phases.last() == import->phase)))
                phases.append(import->phase);
        });
    }
    QList<SyncInitialImport::Phase> phases;
};

SyncInitialImport::Phase progress(int completed, int total, const QString &message)
{
    return SyncInitialImport::Progress{completed, total, message};
}

QString count(const char *key, int completed, int total)
{
    const QLocale locale;
    return text(key, {locale.toString(completed), locale.toString(total)});
}

// Work a pass owes besides its push: a queued day whose one remote entry only that day's listing
// finds, and an archive past its month for the purge. Returns the remote entry's id.
qint64 owePassWork(HarvestPassScene &s, const QString &day)
{
    // Updated long before the incremental listing's cursor: only its day's listing finds it.
    const QDateTime serverNow = std::exchange(s.harvest.now, QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC));
    const qint64 onlyByDay = s.harvest.addEntry(
        s.harvest.entry(10, 20, day, QStringLiteral("9:00am"), QStringLiteral("10:00am"), QStringLiteral("Day")));
    s.harvest.now = serverNow;
    s.p().queuePendingDay(day);
    const auto archived = StoredEntry::initDuration(QUuid::createUuid(), day, 600);
    s.context().insert(StoredRecoverableEntry::init(*archived, s.profile(), SyncProviderKind::harvest, std::nullopt,
                                                    EntryRecoveryReason::remoteDeletion,
                                                    QDateTime(QDate(2025, 1, 2), QTime(9, 0), Qt::UTC)));
    s.f.commit();
    return onlyByDay;
}

// The day pulled, the expired archive purged, everything saved and shown.
void passWorkWasDone(HarvestPassScene &s, qint64 onlyByDay, int dataVersionBefore)
{
    QCOMPARE(s.pendingDays(), QStringList());
    const auto pulled = s.context().fetch<StoredHarvestRecordLink>(
        FetchDescriptor(field("remoteID") == onlyByDay && field("kindRaw") == QStringLiteral("entry")));
    QCOMPARE(pulled.size(), size_t(1));
    QCOMPARE(s.context().fetchCount<StoredEntry>(FetchDescriptor(field("id") == pulled.front()->localID())), qint64(1));
    QCOMPARE(s.context().fetchCount<StoredRecoverableEntry>(
                 FetchDescriptor(field("reasonRaw") == rawValue(EntryRecoveryReason::remoteDeletion))),
             qint64(0));
    QVERIFY(!s.context().hasChanges());
    QVERIFY(s.f.model.dataVersion() > dataVersionBefore);
}

// An entry sent from here by a full pass, with the duplicate repair journalling into a folder of
// its own; Harvest's clock a minute on.
struct SentEntryScene : HarvestPassScene {
    QTemporaryDir journal;
    std::shared_ptr<HarvestDuplicateRepair> repair;
    std::shared_ptr<StoredEntry> sent;
    qint64 sentID = 0;

    // False when the entry did not go.
    bool send()
    {
        repair = std::make_shared<HarvestDuplicateRepair>(p(), journal.filePath(QStringLiteral("Logs")));
        p().setDuplicateRepair(repair);
        syncedBefore(QDateTime(QDate(2025, 3, 10), QTime(8, 0), Qt::UTC));
        sent = addEntry(9, 0, 10, 0, QStringLiteral("Plan"));
        if (!sent)
            return false;
        pass(true);
        if (p().lastError() || harvest.entries().size() != 1)
            return false;
        sentID = harvest.entries().front().value("id").toInteger();
        harvest.now = harvest.now.addSecs(60);
        return true;
    }
};

// Entries made by hand in Harvest, the duplicate repair journalling into a folder of its own.
struct MadeInHarvestScene : HarvestPassScene {
    QTemporaryDir journal;
    std::shared_ptr<HarvestDuplicateRepair> repair =
        std::make_shared<HarvestDuplicateRepair>(p(), journal.filePath(QStringLiteral("Logs")));

    MadeInHarvestScene() { p().setDuplicateRepair(repair); }
    // An entry on the 10th from 9 to 10 on Website / Design; its id.
    qint64 made(const QString &notes)
    {
        return harvest.addEntry(harvest.entry(10, 20, QStringLiteral("2025-03-10"), QStringLiteral("9:00am"),
                                              QStringLiteral("10:00am"), notes));
    }
};

// Closes a Harvest entry the way `closing` says: "locked", "approved" or "billed".
void closeInHarvest(HarvestPassScene &s, const QString &closing, qint64 id)
{
    if (closing == QLatin1String("locked"))
        s.harvest.lockEntry(id, QStringLiteral("Locked for this Time Period"));
    else if (closing == QLatin1String("approved"))
        s.harvest.approveEntry(id);
    else
        s.harvest.billEntry(id);
}

// What the profile shows of each Harvest entry, against Harvest: each timed one linked to a local entry
// of its own that matches it, each hours-only one mirrored. Empty when the profile counts what
// Harvest counts. While Harvest holds one entry twice, its two copies are two entries here too.
QStringList heldApart(HarvestPassScene &s)
{
    QStringList problems = s.differences();
    problems.removeIf(
        [](const QString &line) { return line.contains(QLatin1String("remote entries carry reference")); });
    QSet<QUuid> locals;
    for (const QJsonObject &remote : s.harvest.entries()) {
        const qint64 id = remote.value("id").toInteger();
        if (remote.value("started_time").isNull()) {
            if (s.context().fetchCount<StoredHarvestDurationEntry>(
                    FetchDescriptor(field("id") == StoredHarvestDurationEntry::makeID(s.profile(), id)))
                == 0)
                problems << QStringLiteral("entry %1: no mirror").arg(id);
            continue;
        }
        const auto links = s.context().fetch<StoredHarvestRecordLink>(
            FetchDescriptor(field("remoteID") == id && field("kindRaw") == QStringLiteral("entry")));
        if (links.size() != 1 || !s.p().storedEntry(links.front()->localID()))
            problems << QStringLiteral("entry %1: %2 links here").arg(id).arg(links.size());
        else if (locals.contains(links.front()->localID()))
            problems << QStringLiteral("entry %1: its local entry stands for another one too").arg(id);
        else
            locals.insert(links.front()->localID());
    }
    if (s.context().fetchCount<StoredEntry>() != qint64(locals.size()))
        problems << QStringLiteral("%1 local entries for %2 Harvest entries")
                        .arg(s.context().fetchCount<StoredEntry>())
                        .arg(locals.size());
    return problems;
}

// Three passes an hour apart, the second full, each ending without an error or a pending repair.
void passesEndClean(HarvestPassScene &s)
{
    for (const bool full : {false, true, false}) {
        s.clock.advance(3600);
        s.harvest.now = s.harvest.now.addSecs(3600);
        s.pass(full);
        QCOMPARE(s.p().lastError(), std::optional<QString>());
        QCOMPARE(s.p().status(), connectedText());
    }
}

// An entry in step with Harvest since a pass an hour before, then deleted here or edited (notes
// only) and approved in Harvest before the change went. Its Harvest id (0 when the change failed);
// `entryID` gets the local id.
qint64 changedThenApproved(HarvestPassScene &s, bool deleted, QUuid *entryID)
{
    s.syncedBefore(QDateTime(QDate(2025, 3, 10), QTime(10, 0), Qt::UTC));
    qint64 lockedID = 0;
    const auto changed = s.syncedEntry("9:00am", QStringLiteral("10:00am"), "Plan", &lockedID);
    *entryID = changed->id();
    if (deleted) {
        if (!s.f.model.deleteEntry(changed))
            return 0;
    } else {
        changed->setNotes(QStringLiteral("Plan, reviewed"));
        if (!s.f.model.save())
            return 0;
    }
    s.harvest.now = s.harvest.now.addSecs(60);
    s.harvest.approveEntry(lockedID);
    return lockedID;
}

} // namespace

// Whole passes against the fake Harvest, the application model as host: the first import, the
// incremental passes after it, their outcome and their failures.
class HarvestSyncPassTest : public QObject
{
    Q_OBJECT

private:
    // A first import whose entry "Mine" Harvest refuses with `refusal`, its store's write-ahead log
    // cut under the application as the push arrives: the error line and the import sheet after.
    static QStringList toldAtAFirstImportWithARefusalAndACutLog(HarvestPassScene &s, const QString &refusal)
    {
        s.addRemoteEntries(3);
        if (!s.addEntry(15, 0, 16, 0, QStringLiteral("Mine")))
            return {QStringLiteral("no entry added")};
        s.harvest.failNext("POST", QStringLiteral("/v2/time_entries"), FakeHarvestServer::unprocessable(refusal));
        const QString log = s.context().container().path() + QStringLiteral("-wal");
        s.harvest.onArrival = [log](const FakeHttpServer::Request &request) {
            if (request.method == "POST")
                QFile(log).resize(QFileInfo(log).size() / 2);
        };
        s.pass();
        const auto import = s.p().initialImport();
        if (!import || !import->isFailed())
            return {QStringLiteral("the import did not fail")};
        return {s.p().lastError().value_or(QString()), std::get<SyncInitialImport::Failed>(import->phase).message};
    }

private slots:
    // The first pass fills the store with what Harvest holds: once it is done, that is in the store
    // file itself, not only in its write-ahead log, which a copy of the file alone or a crash of the
    // disk's cache loses.
    void theFirstImportLeavesItsEntriesInTheStoreFileAlone()
    {
        QTemporaryDir folder;
        HarvestPassScene s(folder.path());
        s.addRemoteEntries(30);

        s.pass();
        QCOMPARE(s.p().lastError(), std::nullopt);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(30));

        const QString alone = folder.filePath(QStringLiteral("alone.store"));
        QVERIFY(QFile::copy(s.context().container().path(), alone));
        qint64 entriesAlone = -1;
        try {
            StoreContainer copy(tevraSchemaV3(), alone, StoreContainer::Access::readExisting);
            entriesAlone = copy.mainContext().fetchCount<StoredEntry>();
        } catch (const AppError &error) {
            qWarning().noquote() << "the store file alone does not read:" << error.logDescription();
        }
        QCOMPARE(entriesAlone, qint64(30));
    }

    // Another program reading the store file holds the first import's way from the log into the
    // file. The import is saved all the same: what the user is told matches what the profile holds.
    void aFirstImportHeldUpInTheLogIsToldAsWhatTheStoreHolds()
    {
        QTemporaryDir folder;
        HarvestPassScene s(folder.path());
        s.addRemoteEntries(30);
        QVERIFY(whileAnotherProgramReads(s.context().container().path(), [&] {
            s.pass();
        }));

        const qint64 stored = s.context().fetchCount<StoredEntry>();
        if (s.p().lastError())
            QVERIFY2(stored == 0, qPrintable(QStringLiteral("told \"%1\", the profile holds %2 imported entries")
                                                  .arg(*s.p().lastError())
                                                  .arg(stored)));
        else
            QCOMPARE(stored, qint64(30));
    }

    // The disk refuses to flush the first import once it is saved: the import is complete, as the
    // store holds it; the user is told why the disk may not hold it yet, and the next pass flushes it.
    void aFirstImportTheDiskCannotFlushIsCompleteToldAndFlushedByTheNextPass_data()
    {
        addDiskRefusalRows();
    }
    void aFirstImportTheDiskCannotFlushIsCompleteToldAndFlushedByTheNextPass()
    {
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        QTemporaryDir folder;
        HarvestPassScene s(folder.path());
        s.addRemoteEntries(30);
        LogCapture log;
        {
            const FailingFileSync refusing(folder.path(), systemError);
            s.pass();
        }
        const QString told = s.p().lastError().value_or(QString());
        QVERIFY2(told.contains(localizedText(userKey)), qPrintable(told));
        QVERIFY(log.contains(QString::fromLocal8Bit(std::strerror(systemError))));
        const auto import = s.p().initialImport();
        QVERIFY(import && import->isComplete());
        QVERIFY(s.p().lastSyncedAt().has_value());
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(30));

        s.pass();
        QCOMPARE(s.p().lastError(), std::nullopt);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(30));
        const QString alone = folder.filePath(QStringLiteral("alone.store"));
        QVERIFY(QFile::copy(s.context().container().path(), alone));
        StoreContainer copy(tevraSchemaV3(), alone, StoreContainer::Access::readExisting);
        QCOMPARE(copy.mainContext().fetchCount<StoredEntry>(), qint64(30));
    }

    // The import sheet is where the user watches a first import end: a complete one whose flush the
    // disk refused says so there too, as one that defers a repair does, not only that it is imported.
    void aCompleteFirstImportTheDiskCannotFlushTellsItOnTheImportSheet_data() { addDiskRefusalRows(); }
    void aCompleteFirstImportTheDiskCannotFlushTellsItOnTheImportSheet()
    {
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        QTemporaryDir folder;
        HarvestPassScene s(folder.path());
        s.addRemoteEntries(3);
        const FailingFileSync refusing(folder.path(), systemError);
        s.pass();
        const auto import = s.p().initialImport();
        QVERIFY(import && import->isComplete());
        const QString sheet = std::get<SyncInitialImport::Complete>(import->phase).message;
        QVERIFY2(sheet.contains(localizedText(userKey)), qPrintable(sheet));
    }

    // The same refused flush on a first import that also defers a repair: the repair's notice does
    // not hide the disk's, where the pass tells its end and where the import sheet does.
    void aFirstImportTheDiskCannotFlushThatDefersARepairTellsBoth_data()
    {
        QTest::addColumn<bool>("daysOnly");
        QTest::addColumn<int>("systemError");
        QTest::addColumn<QString>("userKey");
        for (const bool daysOnly : {false, true}) {
            const char *deferring = daysOnly ? "the days' repair deferred" : "the import's repair deferred";
            QTest::addRow("%s, disk full", deferring) << daysOnly << ENOSPC << "store.error.in_use.full";
            QTest::addRow("%s, read-only", deferring) << daysOnly << EROFS << "store.error.in_use.read_only";
        }
    }
    void aFirstImportTheDiskCannotFlushThatDefersARepairTellsBoth()
    {
        QFETCH(bool, daysOnly);
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        QTemporaryDir folder;
        HarvestPassScene s(folder.path());
        auto repair = std::make_shared<ScriptedRepair>();
        s.p().setDuplicateRepair(repair);
        // The import's own resumption comes first; the day pulls' after it.
        repair->during = [&repair = *repair, daysOnly] {
            repair.isRepairPending = !daysOnly || repair.resumptions > 1;
        };
        s.addRemoteEntries(30);
        // A day queued for its own pull, which the import's full listing does not cover.
        s.p().queuePendingDay(QStringLiteral("2025-03-09"));
        s.f.commit();
        {
            const FailingFileSync refusing(folder.path(), systemError);
            s.pass();
        }
        QCOMPARE(repair->resumptions, 2);
        QCOMPARE(s.p().status(), text("sync.harvest.status.repair_pending"));
        const QString deferred = HarvestSyncError(HarvestSyncError::Case::repairDeferred).localizedDescription();
        const auto import = s.p().initialImport();
        QVERIFY(import && import->isFailed());
        const QString sheet = std::get<SyncInitialImport::Failed>(import->phase).message;
        for (const QString &told : {s.p().lastError().value_or(QString()), sheet}) {
            QVERIFY2(told.contains(deferred), qPrintable(told));
            QVERIFY2(told.contains(localizedText(userKey)), qPrintable(told));
        }
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(30));
    }

    // The disk still refuses the flush at the next pass: the first import is still not confirmed on
    // the disk, and the user is still told so, not shown a pass that went through.
    void aFlushTheDiskStillRefusesStaysToldAfterTheNextPass_data() { addDiskRefusalRows(); }
    void aFlushTheDiskStillRefusesStaysToldAfterTheNextPass()
    {
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        QTemporaryDir folder;
        HarvestPassScene s(folder.path());
        s.addRemoteEntries(30);
        // The store's disk alone: the application's logs stay writable.
        const FailingFileSync refusing(QFileInfo(s.context().container().path()).absolutePath(), systemError);
        s.pass();
        QVERIFY2(s.p().lastError().value_or(QString()).contains(localizedText(userKey)),
                 qPrintable(s.p().lastError().value_or(QString())));

        s.pass();
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(30));
        const QString told = s.p().lastError().value_or(QString());
        QVERIFY2(told.contains(localizedText(userKey)), qPrintable(told));
    }

    // The owed flush outlives the provider, as it outlives a relaunch: the next one tries again and
    // tells the refusal; once the disk takes it the warning goes, and nothing is owed any more.
    void aFlushTheDiskRefusedIsTriedAgainByTheNextProviderUntilItSucceeds_data() { addDiskRefusalRows(); }
    void aFlushTheDiskRefusedIsTriedAgainByTheNextProviderUntilItSucceeds()
    {
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        QTemporaryDir folder;
        HarvestPassScene s(folder.path());
        s.addRemoteEntries(30);
        const QString storeFolder = QFileInfo(s.context().container().path()).absolutePath();
        const auto told = [&s] { return s.p().lastError().value_or(QString()); };
        {
            const FailingFileSync refusing(storeFolder, systemError);
            s.pass();
            QVERIFY2(told().contains(localizedText(userKey)), qPrintable(told()));
            s.build();
            s.kept = s.owner.current();
            QCOMPARE(s.p().lastError(), std::nullopt);
            s.pass();
            QVERIFY2(told().contains(localizedText(userKey)), qPrintable(told()));
        }
        s.pass();
        QCOMPARE(s.p().lastError(), std::nullopt);
        const QString alone = folder.filePath(QStringLiteral("alone.store"));
        QVERIFY(QFile::copy(s.context().container().path(), alone));
        StoreContainer copy(tevraSchemaV3(), alone, StoreContainer::Access::readExisting);
        QCOMPARE(copy.mainContext().fetchCount<StoredEntry>(), qint64(30));

        // Flushed: a pass on a disk that refuses again has nothing of the import to flush.
        const FailingFileSync refusing(storeFolder, systemError);
        s.pass();
        QCOMPARE(s.p().lastError(), std::nullopt);
    }

    // While the disk still refuses the import's flush, Harvest refuses an entry the user moved to a
    // project of this device alone, as it will at every pass: the refusal does not hide the disk's.
    void anOwedFlushStaysToldAtAPassWhereHarvestRefusesAnEntry_data() { addDiskRefusalRows(); }
    void anOwedFlushStaysToldAtAPassWhereHarvestRefusesAnEntry()
    {
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        QTemporaryDir folder;
        HarvestPassScene s(folder.path());
        s.addRemoteEntries(3);
        const FailingFileSync refusing(QFileInfo(s.context().container().path()).absolutePath(), systemError);
        s.pass();
        QVERIFY2(s.p().lastError().value_or(QString()).contains(localizedText(userKey)),
                 qPrintable(s.p().lastError().value_or(QString())));

        const auto moved = s.context().fetch<StoredEntry>().front();
        const auto local = s.f.project(QStringLiteral("Local only"));
        moved->setProject(local);
        moved->setTask(s.f.task(QStringLiteral("Notes"), local));
        QVERIFY(s.f.model.save());
        s.pass();

        const QString told = s.p().lastError().value_or(QString());
        const QString why = HarvestSyncError(HarvestSyncError::Case::unmappedProjectOrTask).localizedDescription();
        QVERIFY2(told.contains(why), qPrintable(told));
        QVERIFY2(told.contains(localizedText(userKey)), qPrintable(told));
    }

    // While the disk still refuses the import's flush, Harvest fails a pass after it stored what it
    // pulled (a refused or failed edit ends the whole pass): the pass reached the store, so the flush
    // is tried, still owed, and the disk's refusal is told beside Harvest's failure.
    void anOwedFlushStaysToldAtAPassHarvestFailsAfterItsStore_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("systemError");
        QTest::addColumn<QString>("userKey");
        for (const int status : {403, 500}) {
            QTest::addRow("%d, disk full", status) << status << ENOSPC << "store.error.in_use.full";
            QTest::addRow("%d, read-only", status) << status << EROFS << "store.error.in_use.read_only";
        }
    }
    void anOwedFlushStaysToldAtAPassHarvestFailsAfterItsStore()
    {
        QFETCH(int, status);
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        QTemporaryDir folder;
        HarvestPassScene s(folder.path());
        s.addRemoteEntries(3);
        const FailingFileSync refusing(QFileInfo(s.context().container().path()).absolutePath(), systemError);
        s.pass();
        QVERIFY(HarvestConfig{s.profile()}.importFlushOwed());

        const auto edited = s.context().fetch<StoredEntry>().front();
        edited->setNotes(QStringLiteral("Imported, reviewed"));
        QVERIFY(s.f.model.save());
        s.harvest.failNext("PATCH", QStringLiteral("/v2/time_entries/*"),
                           status == 403 ? FakeHarvestServer::forbidden() : FakeHarvestServer::serverError(status), -1);
        s.pass();

        QCOMPARE(s.p().status(), text("sync.status.failed"));
        const QString told = s.p().lastError().value_or(QString());
        QVERIFY2(told.contains(localizedText(userKey)), qPrintable(told));
        QVERIFY(HarvestConfig{s.profile()}.importFlushOwed());
    }

    // While the disk still refuses the import's flush, a pass fails in its day pull, after its store:
    // the flush is tried, still owed, and the disk's refusal is told beside the day pull's failure.
    void anOwedFlushStaysToldAtAPassWhoseDayPullFails_data() { addDiskRefusalRows(); }
    void anOwedFlushStaysToldAtAPassWhoseDayPullFails()
    {
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        QTemporaryDir folder;
        HarvestPassScene s(folder.path());
        auto repair = std::make_shared<ScriptedRepair>();
        s.p().setDuplicateRepair(repair);
        s.addRemoteEntries(3);
        const FailingFileSync refusing(QFileInfo(s.context().container().path()).absolutePath(), systemError);
        s.pass();
        QVERIFY(HarvestConfig{s.profile()}.importFlushOwed());

        owePassWork(s, QStringLiteral("2025-03-03"));
        const int passStart = repair->resumptions;
        repair->during = [repair = repair.get(), passStart] {
            if (repair->resumptions > passStart + 1)
                repair->failure =
                    std::make_exception_ptr(HarvestSyncError(HarvestSyncError::Case::repairLogUnavailable));
        };
        s.pass();

        QVERIFY(repair->resumptions > passStart + 1);
        QCOMPARE(s.p().status(), text("sync.status.failed"));
        const QString told = s.p().lastError().value_or(QString());
        QVERIFY2(told.contains(HarvestSyncError(HarvestSyncError::Case::repairLogUnavailable).localizedDescription()),
                 qPrintable(told));
        QVERIFY2(told.contains(localizedText(userKey)), qPrintable(told));
        QVERIFY(HarvestConfig{s.profile()}.importFlushOwed());
    }

    // An owed flush meets a pass that fails before it reaches the store (offline, or Harvest's first
    // answer a 500): the flush is tried all the same. While the disk still refuses it, it stays owed
    // and the warning stays shown; once the disk takes it, nothing is owed.
    void anOwedFlushIsTriedAtAPassThatFailsBeforeItsStore_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("systemError");
        QTest::addColumn<QString>("userKey");
        for (const char *fault : {"offline", "500"}) {
            QTest::addRow("%s, disk full", fault) << fault << ENOSPC << "store.error.in_use.full";
            QTest::addRow("%s, read-only", fault) << fault << EROFS << "store.error.in_use.read_only";
        }
    }
    void anOwedFlushIsTriedAtAPassThatFailsBeforeItsStore()
    {
        QFETCH(QString, fault);
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        QTemporaryDir folder;
        HarvestPassScene s(folder.path());
        s.addRemoteEntries(3);
        const QString storeFolder = QFileInfo(s.context().container().path()).absolutePath();
        HarvestAPI api = s.api;
        const auto failingPass = [&] {
            if (fault == "500")
                s.harvest.failNext("GET", QStringLiteral("/v2/users/me"), FakeHarvestServer::serverError(500));
            awaitTask(s.p().runSync(api, false));
        };
        {
            const FailingFileSync refusing(storeFolder, systemError);
            s.pass();
            QVERIFY(HarvestConfig{s.profile()}.importFlushOwed());
            if (fault == "offline")
                api.setBaseURL(QUrl(QStringLiteral("https://harvest.invalid/v2")));
            failingPass();
            QCOMPARE(s.p().status(), text(fault == "offline" ? "sync.status.offline" : "sync.status.failed"));
            const QString told = s.p().lastError().value_or(QString());
            QVERIFY2(told.contains(localizedText(userKey)), qPrintable(told));
            QVERIFY(HarvestConfig{s.profile()}.importFlushOwed());
        }
        failingPass();
        QVERIFY(!HarvestConfig{s.profile()}.importFlushOwed());
        QVERIFY2(!s.p().lastError().value_or(QString()).contains(localizedText(userKey)),
                 qPrintable(s.p().lastError().value_or(QString())));
    }

    // The disk refuses a first import's flush, and the settings file refuses the mark that it is
    // owed: the user is told that once the application quits nothing asks the disk again. Once the
    // disk takes the flush, neither is told.
    void anOwedFlushWhoseMarkIsNotWrittenIsTold_data() { addDiskRefusalRows(); }
    void anOwedFlushWhoseMarkIsNotWrittenIsTold()
    {
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        QTemporaryDir folder;
        HarvestPassScene s(folder.path());
        s.addRemoteEntries(3);
        // A settings file whose folder is a file: every change is kept, none written.
        QFile blocker(folder.filePath(QStringLiteral("settings")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SettingsFileDefaults unwritable(blocker.fileName() + QStringLiteral("/settings.json"), Log::io());
        for (const QString &key : s.f.defaults.standard.keys())
            QVERIFY(!unwritable.setValue(key, s.f.defaults.standard.value(key)));
        setDefaultsOverride(&s.f.defaults.app, &unwritable);
        const auto restore = qScopeGuard([&s] { setDefaultsOverride(&s.f.defaults.app, &s.f.defaults.standard); });
        const QString notNoted = localizedText(QStringLiteral("sync.error.flush_not_noted"), {appDisplayName()});
        {
            const FailingFileSync refusing(QFileInfo(s.context().container().path()).absolutePath(), systemError);
            s.pass();
            const QString told = s.p().lastError().value_or(QString());
            QVERIFY2(told.contains(localizedText(userKey)), qPrintable(told));
            QVERIFY2(told.contains(notNoted), qPrintable(told));
        }
        s.pass();
        const QString told = s.p().lastError().value_or(QString());
        QVERIFY2(!told.contains(notNoted) && !told.contains(localizedText(userKey)), qPrintable(told));
        QVERIFY(!HarvestConfig{s.profile()}.importFlushOwed());
    }

    // A first import at which Harvest refuses an entry, a duplicate repair is deferred and the disk
    // refuses the flush: each of the three is told, on the error line and on the import sheet.
    void aFirstImportWithARefusalADeferredRepairAndAnUnflushedDiskTellsAllThree_data() { addDiskRefusalRows(); }
    void aFirstImportWithARefusalADeferredRepairAndAnUnflushedDiskTellsAllThree()
    {
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        QTemporaryDir folder;
        HarvestPassScene s(folder.path());
        auto repair = std::make_shared<ScriptedRepair>();
        repair->isRepairPending = true;
        s.p().setDuplicateRepair(repair);
        s.addRemoteEntries(3);
        const auto mine = s.addEntry(15, 0, 16, 0, QStringLiteral("Mine"));
        QVERIFY(mine);
        const auto local = s.f.project(QStringLiteral("Local only"));
        mine->setProject(local);
        mine->setTask(s.f.task(QStringLiteral("Notes"), local));
        QVERIFY(s.f.model.save());
        {
            const FailingFileSync refusing(QFileInfo(s.context().container().path()).absolutePath(), systemError);
            s.pass();
        }
        const auto import = s.p().initialImport();
        QVERIFY(import && import->isFailed());
        const QString sheet = std::get<SyncInitialImport::Failed>(import->phase).message;
        const QStringList parts{HarvestSyncError(HarvestSyncError::Case::unmappedProjectOrTask).localizedDescription(),
                                HarvestSyncError(HarvestSyncError::Case::repairDeferred).localizedDescription(),
                                localizedText(userKey)};
        for (const QString &told : {s.p().lastError().value_or(QString()), sheet}) {
            for (const QString &part : parts)
                QVERIFY2(told.contains(part), qPrintable(told + QStringLiteral(" lacks ") + part));
        }
        QCOMPARE(s.p().status(), text("sync.harvest.status.repair_pending"));
    }

    // A first import Harvest fails after it stored (its push forbidden) while the disk refuses the
    // flush: the flush is tried and stays owed, and the disk's refusal is told with Harvest's.
    void aFirstImportHarvestFailsAfterItsStoreOwesTheRefusedFlush_data() { addDiskRefusalRows(); }
    void aFirstImportHarvestFailsAfterItsStoreOwesTheRefusedFlush()
    {
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        QTemporaryDir folder;
        HarvestPassScene s(folder.path());
        s.addRemoteEntries(3);
        QVERIFY(s.addEntry(15, 0, 16, 0, QStringLiteral("Mine")));
        s.harvest.failNext("POST", QStringLiteral("/v2/time_entries"), FakeHarvestServer::forbidden(), -1);
        {
            const FailingFileSync refusing(QFileInfo(s.context().container().path()).absolutePath(), systemError);
            s.pass();
        }
        QVERIFY(HarvestConfig{s.profile()}.importFlushOwed());
        const auto import = s.p().initialImport();
        QVERIFY(import && import->isFailed());
        const QString sheet = std::get<SyncInitialImport::Failed>(import->phase).message;
        for (const QString &told : {s.p().lastError().value_or(QString()), sheet})
            QVERIFY2(told.contains(localizedText(userKey)), qPrintable(told));
    }

    // A first import at which Harvest refuses an entry while the store's write-ahead log is cut under
    // the application: the import's flush refuses the cut log, and Harvest's refusal is still told
    // beside it, on the error line and on the import sheet.
    void aFirstImportWhoseFlushMeetsACutLogStillTellsHarvestsRefusal()
    {
        QTemporaryDir folder;
        HarvestPassScene s(folder.path());
        const QString refusal = QStringLiteral("Project is archived");
        const QStringList told = toldAtAFirstImportWithARefusalAndACutLog(s, refusal);
        for (const QString &text : told)
            QVERIFY2(text.contains(refusal), qPrintable(text));
    }

    // The same pass: the user reads that the profile's data file is damaged, in the words of a
    // damaged store, not the store's own log line.
    void aFirstImportWhoseFlushMeetsACutLogTellsTheDamageInTheUsersWords()
    {
        QTemporaryDir folder;
        HarvestPassScene s(folder.path());
        const QStringList told = toldAtAFirstImportWithARefusalAndACutLog(s, QStringLiteral("Project is archived"));
        for (const QString &text : told)
            QVERIFY2(text.contains(localizedText(QStringLiteral("store.error.in_use.damaged"))), qPrintable(text));
    }

    // The disk takes the owed flush again at a pass where Harvest refuses an entry: that pass flushes
    // the import, so nothing is owed any more, and only the refusal is told.
    void anOwedFlushTheDiskTakesAtAPassWhereHarvestRefusesAnEntryIsOwedNoMore_data() { addDiskRefusalRows(); }
    void anOwedFlushTheDiskTakesAtAPassWhereHarvestRefusesAnEntryIsOwedNoMore()
    {
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        QTemporaryDir folder;
        HarvestPassScene s(folder.path());
        s.addRemoteEntries(3);
        {
            const FailingFileSync refusing(QFileInfo(s.context().container().path()).absolutePath(), systemError);
            s.pass();
        }
        QVERIFY(HarvestConfig{s.profile()}.importFlushOwed());

        const auto moved = s.context().fetch<StoredEntry>().front();
        const auto local = s.f.project(QStringLiteral("Local only"));
        moved->setProject(local);
        moved->setTask(s.f.task(QStringLiteral("Notes"), local));
        QVERIFY(s.f.model.save());
        s.pass();

        const QString told = s.p().lastError().value_or(QString());
        QVERIFY2(told.contains(HarvestSyncError(HarvestSyncError::Case::unmappedProjectOrTask).localizedDescription()),
                 qPrintable(told));
        QVERIFY2(!told.contains(localizedText(userKey)), qPrintable(told));
        QVERIFY(!HarvestConfig{s.profile()}.importFlushOwed());
    }

    // A first import at which Harvest refuses an entry of this device alone still saves what it pulled:
    // its flush is tried, and a refusal of the disk is told with Harvest's, on the error line and on
    // the import sheet.
    void aFirstImportHarvestRefusesAnEntryAtTellsTheDisksRefusalToo_data() { addDiskRefusalRows(); }
    void aFirstImportHarvestRefusesAnEntryAtTellsTheDisksRefusalToo()
    {
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        QTemporaryDir folder;
        HarvestPassScene s(folder.path());
        s.addRemoteEntries(3);
        const auto mine = s.addEntry(15, 0, 16, 0, QStringLiteral("Mine"));
        QVERIFY(mine);
        const auto local = s.f.project(QStringLiteral("Local only"));
        mine->setProject(local);
        mine->setTask(s.f.task(QStringLiteral("Notes"), local));
        QVERIFY(s.f.model.save());
        {
            const FailingFileSync refusing(QFileInfo(s.context().container().path()).absolutePath(), systemError);
            s.pass();
        }
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(4));
        const auto import = s.p().initialImport();
        QVERIFY(import && import->isFailed());
        const QString why = HarvestSyncError(HarvestSyncError::Case::unmappedProjectOrTask).localizedDescription();
        const QString sheet = std::get<SyncInitialImport::Failed>(import->phase).message;
        for (const QString &told : {s.p().lastError().value_or(QString()), sheet}) {
            QVERIFY2(told.contains(why), qPrintable(told));
            QVERIFY2(told.contains(localizedText(userKey)), qPrintable(told));
        }
        QVERIFY(HarvestConfig{s.profile()}.importFlushOwed());
    }

    void firstImportShowsItsPhasesAndStoresEverything()
    {
        HarvestPassScene s;
        s.addRemoteEntries(4500);
        PhaseRecorder recorded(s.p());
        const QDateTime passStart = AppClock::now();

        s.pass();

        QCOMPARE(s.count("GET", "/v2/time_entries"), 3);
        const QList<SyncInitialImport::Phase> expected{
            progress(0, 4, text("sync.harvest.initial_import.fetching_profile")),
            progress(1, 4, text("sync.harvest.initial_import.fetching_catalogue")),
            progress(2, 4, text("sync.harvest.initial_import.fetching_entries")),
            progress(2, 4, count("sync.harvest.initial_import.fetching_entries_count", 2000, 4500)),
            progress(2, 4, count("sync.harvest.initial_import.fetching_entries_count", 4000, 4500)),
            progress(2, 4, count("sync.harvest.initial_import.fetching_entries_count", 4500, 4500)),
            progress(3, 4, text("sync.harvest.initial_import.fetching_settings")),
            progress(0, 4500, count("sync.harvest.initial_import.storing", 0, 4500)),
        };
        QVERIFY(recorded.phases.size() > expected.size() + 1);
        QCOMPARE(recorded.phases.mid(0, expected.size()), expected);
        // The reconciler's reports, in order, then the outcome.
        int done = 0;
        for (qsizetype i = expected.size(); i + 1 < recorded.phases.size(); ++i) {
            const auto &storing = std::get<SyncInitialImport::Progress>(recorded.phases[i]);
            QVERIFY(storing.completed >= done);
            QCOMPARE(storing.total, 4500);
            QCOMPARE(storing.message, count("sync.harvest.initial_import.storing", storing.completed, 4500));
            done = storing.completed;
        }
        QCOMPARE(recorded.phases.last(),
                 SyncInitialImport::Phase(SyncInitialImport::Complete{text("sync.harvest.initial_import.complete")}));

        const auto state = s.state();
        QCOMPARE(state->lastFullScanAt(), std::optional(passStart));
        QCOMPARE(state->lastFullReconciliationAt(), std::optional(passStart));
        QCOMPARE(state->lastIncrementalSyncAt(), std::optional(passStart));
        QCOMPARE(s.p().lastSyncedAt(), std::optional(passStart));
        QCOMPARE(s.p().status(), connectedText());
        QVERIFY(!s.p().isSyncing() && !s.p().lastError());
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(4500));
        QCOMPARE(s.differences(), QStringList());
    }

    void listingWithoutTotalsCountsWhatItListed()
    {
        HarvestPassScene s;
        s.addRemoteEntries(3);
        s.harvest.maxPageSize = 2;
        s.harvest.listsTotals = false;
        PhaseRecorder recorded(s.p());
        s.pass();
        QVERIFY(recorded.phases.contains(
            progress(2, 4, count("sync.harvest.initial_import.fetching_entries_count", 2, 2))));
        QVERIFY(recorded.phases.contains(
            progress(2, 4, count("sync.harvest.initial_import.fetching_entries_count", 3, 3))));
    }

    void aFailedImportIsRetriedUnderItsIdAndDismissedOnlyOnceComplete()
    {
        HarvestPassScene s;
        s.addRemoteEntries(5);
        s.harvest.failNext("GET", QStringLiteral("/v2/users/me"), FakeHarvestServer::serverError(500));

        s.pass();
        const auto failed = s.p().initialImport();
        QVERIFY(failed && failed->isFailed());
        QCOMPARE(std::get<SyncInitialImport::Failed>(failed->phase).message, *s.p().lastError());
        s.p().dismissInitialImport();
        QVERIFY(s.p().initialImport());
        QVERIFY(!s.state()->lastFullReconciliationAt());

        s.pass();
        const auto complete = s.p().initialImport();
        QVERIFY(complete && complete->isComplete());
        QCOMPARE(complete->id, failed->id);
        s.p().dismissInitialImport();
        QVERIFY(!s.p().initialImport());

        // Later passes drive no import.
        s.clock.advance(600);
        s.pass();
        QVERIFY(!s.p().initialImport());
        QCOMPARE(s.differences(), QStringList());
    }

    void needsFullReconciliation_data()
    {
        QTest::addColumn<std::optional<qint64>>("incrementalAgo");
        QTest::addColumn<std::optional<qint64>>("fullScanAgo");
        QTest::addColumn<std::optional<qint64>>("fullReconciliationAgo");
        QTest::addColumn<bool>("full");
        using O = std::optional<qint64>;
        QTest::newRow("never synced incrementally") << O() << O(60) << O(60) << true;
        QTest::newRow("neither full stamp") << O(60) << O() << O() << true;
        QTest::newRow("a full scan in the future") << O(60) << O(-3600) << O() << true;
        QTest::newRow("exactly 14 days") << O(60) << O(1209600) << O() << true;
        QTest::newRow("one second less") << O(60) << O(1209599) << O() << false;
        QTest::newRow("reconciliation alone") << O(60) << O() << O(1209599) << false;
        QTest::newRow("the full scan wins") << O(60) << O(60) << O(1209600) << false;
        QTest::newRow("the full scan wins when old") << O(60) << O(1209600) << O(60) << true;
    }
    void needsFullReconciliation()
    {
        QFETCH(std::optional<qint64>, incrementalAgo);
        QFETCH(std::optional<qint64>, fullScanAgo);
        QFETCH(std::optional<qint64>, fullReconciliationAgo);
        QFETCH(bool, full);
        const QDateTime now(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);
        const auto ago = [&](const std::optional<qint64> &seconds) {
            return seconds ? std::optional(now.addSecs(-*seconds)) : std::nullopt;
        };
        auto state = StoredHarvestSyncState::init(QUuid::createUuid(), 1, QStringLiteral("A"), 2, QStringLiteral("U"));
        state->setLastIncrementalSyncAt(ago(incrementalAgo));
        state->setLastFullScanAt(ago(fullScanAgo));
        state->setLastFullReconciliationAt(ago(fullReconciliationAgo));
        QCOMPARE(HarvestSyncProvider::needsFullReconciliation(*state, now), full);
    }

    void theCatalogueIsReadEverySixHoursAndByANewProvider()
    {
        HarvestPassScene s;
        const auto assignments = [&] { return s.count("GET", "/v2/users/me/project_assignments"); };
        s.pass();
        QCOMPARE(assignments(), 1);
        s.clock.advance(21599);
        s.pass();
        QCOMPARE(assignments(), 1);
        s.clock.advance(1);
        s.pass();
        QCOMPARE(assignments(), 2);
        s.clock.advance(60);
        s.pass(true);
        QCOMPARE(assignments(), 3);

        // The time is kept in memory only: a provider built anew reads it again.
        s.build();
        s.kept = s.owner.current();
        s.clock.advance(60);
        s.pass();
        QCOMPARE(assignments(), 4);
    }

    void incrementalListingsStartBeforeTheCursor_data()
    {
        QTest::addColumn<bool>("hasRemoteCursor");
        QTest::addColumn<QString>("since");
        QTest::newRow("from the latest remote update") << true << "2025-03-10T08:55:00Z";
        QTest::newRow("from the last incremental sync") << false << "2025-03-10T09:55:00Z";
    }
    void incrementalListingsStartBeforeTheCursor()
    {
        QFETCH(bool, hasRemoteCursor);
        QFETCH(QString, since);
        HarvestPassScene s;
        s.syncedBefore(QDateTime(QDate(2025, 3, 10), QTime(10, 0), Qt::UTC));
        s.state()->setLastRemoteEntryUpdatedAt(
            hasRemoteCursor ? std::optional(QDateTime(QDate(2025, 3, 10), QTime(9, 0), Qt::UTC)) : std::nullopt);
        // Another id than users/me gives: the listing asks for the account's own.
        s.state()->setUserID(6000);
        s.f.commit();
        LogCapture log;

        s.pass();

        const auto listings = s.harvest.requestsMatching("GET", QStringLiteral("/v2/time_entries"));
        QCOMPARE(listings.size(), 1);
        QCOMPARE(listings.front().query.queryItemValue("updated_since", QUrl::FullyDecoded), since);
        QCOMPARE(listings.front().query.queryItemValue("user_id"), QStringLiteral("7001"));
        QCOMPARE(listings.front().query.queryItemValue("per_page"), QStringLiteral("2000"));
        QCOMPARE(s.state()->userID(), 7001);
        QCOMPARE(log.allText().count(QStringLiteral("user identity differs")), 1);
    }

    void aSteadyPassSendsThreeRequests()
    {
        HarvestPassScene s;
        s.addRemoteEntries(20);
        s.pass();
        s.clock.advance(600);
        const qsizetype from = s.harvest.requests().size();

        s.pass();

        const QStringList log = s.requestLog(from);
        QCOMPARE(log.size(), 3);
        QCOMPARE(log[0], QStringLiteral("GET /v2/users/me"));
        QVERIFY(log[1].startsWith(QStringLiteral("GET /v2/time_entries?per_page=2000&updated_since=")));
        QCOMPARE(log[2], QStringLiteral("GET /v2/company"));
        QCOMPARE(s.differences(), QStringList());
    }

    void theAccountSettingsGiveTheMode_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<std::optional<HarvestTimeTrackingMode>>("stored");
        QTest::addColumn<std::optional<HarvestTimeTrackingMode>>("mode");
        using M = std::optional<HarvestTimeTrackingMode>;
        const M timestamps = HarvestTimeTrackingMode::timestamps;
        const M duration = HarvestTimeTrackingMode::duration;
        // Entries as "<updated_at minute>:<timed or untimed or invalid>", in listing order.
        QTest::newRow("timestamp timers") << "true" << QStringList{} << duration << timestamps;
        QTest::newRow("duration") << "false" << QStringList{} << timestamps << duration;
        QTest::newRow("403, latest timed")
            << "403" << QStringList{"1:untimed", "5:timed", "3:untimed"} << duration << timestamps;
        QTest::newRow("403, latest untimed") << "403" << QStringList{"5:untimed", "1:timed"} << timestamps << duration;
        QTest::newRow("403, latest invalid")
            << "403" << QStringList{"1:untimed", "9:invalid"} << timestamps << duration;
        QTest::newRow("403, none valid") << "403" << QStringList{"9:invalid"} << timestamps << timestamps;
        QTest::newRow("403, none and none stored") << "403" << QStringList{} << M() << M();
        QTest::newRow("403, equal updates") << "403" << QStringList{"4:untimed", "4:timed"} << timestamps << duration;
    }
    void theAccountSettingsGiveTheMode()
    {
        QFETCH(QString, reply);
        QFETCH(QStringList, entries);
        QFETCH(std::optional<HarvestTimeTrackingMode>, stored);
        QFETCH(std::optional<HarvestTimeTrackingMode>, mode);
        HarvestPassScene s;
        s.state()->setTimeTrackingMode(stored);
        if (reply == "403")
            s.harvest.failNext("GET", QStringLiteral("/v2/company"), FakeHarvestServer::forbidden());
        else
            s.harvest.wantsTimestampTimers = reply == "true";
        QList<HarvestTimeEntry> listed;
        for (const QString &entry : entries) {
            const auto parts = entry.split(QLatin1Char(':'));
            QJsonObject object = s.harvest.entry(10, 20, QStringLiteral("2025-03-10"), QStringLiteral("9:00am"),
                                                 QStringLiteral("10:00am"));
            if (parts[1] == "untimed") {
                object.insert("started_time", QJsonValue());
                object.insert("ended_time", QJsonValue());
            }
            if (parts[1] == "invalid")
                object.insert("spent_date", "10.03.2025");
            object.insert("id", qint64(100 + listed.size()));
            object.insert("updated_at",
                          QStringLiteral("2025-03-10T08:%1:00Z").arg(parts[0].toInt(), 2, 10, QLatin1Char('0')));
            listed.append(s.wire(object));
        }
        QCOMPARE(awaitTask(s.p().fetchTimeTrackingMode(s.api, s.state(), s.harvest.token, listed)), mode);
    }

    void otherAccountSettingsFailuresFailThePass_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("401") << 401;
        QTest::newRow("500") << 500;
    }
    void otherAccountSettingsFailuresFailThePass()
    {
        QFETCH(int, status);
        HarvestPassScene s;
        s.harvest.failNext("GET", QStringLiteral("/v2/company"),
                           status == 401 ? FakeHarvestServer::unauthorized() : FakeHarvestServer::serverError(status));
        s.pass();
        QCOMPARE(s.p().status(), text("sync.status.failed"));
        QVERIFY(s.p().lastError());
        QVERIFY(!s.state()->lastIncrementalSyncAt());
    }

    // The end of a pass by its conditions; every row starts from a completed earlier sync.
    void completion_data()
    {
        QTest::addColumn<QString>("scenario");
        for (const char *row : {"repairs deferred", "cursors not allowed", "first save fails", "final save fails",
                                "no entries", "no entries, no cursor", "cursor moves back", "full pull deferred",
                                "incremental completes the full scan"})
            QTest::newRow(row) << QString::fromLatin1(row);
    }
    void completion()
    {
        QFETCH(QString, scenario);
        HarvestPassScene s;
        auto repair = std::make_shared<ScriptedRepair>();
        s.p().setDuplicateRepair(repair);
        const QDateTime earlier(QDate(2025, 3, 10), QTime(10, 0), Qt::UTC);
        const QDateTime remoteCursor(QDate(2025, 3, 10), QTime(11, 0), Qt::UTC);
        s.syncedBefore(earlier);
        s.state()->setLastRemoteEntryUpdatedAt(remoteCursor);
        s.f.commit();
        const QDateTime passStart = AppClock::now();
        // An edit waiting to be pushed.
        QVERIFY(s.addEntry(15, 0, 16, 0, QStringLiteral("Mine")));
        bool full = false;
        if (scenario == "repairs deferred")
            repair->isRepairPending = true;
        if (scenario == "cursors not allowed")
            repair->cursorsAllowed = false;
        if (scenario == "first save fails")
            s.failSavesWriting(QStringLiteral("lastIncrementalSyncAt"));
        if (scenario == "final save fails") {
            s.state()->setLastFullReconciliationAt(QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC));
            s.f.commit();
            s.failSavesWriting(QStringLiteral("lastFullReconciliationAt"));
        }
        if (scenario == "no entries, no cursor")
            s.state()->setLastRemoteEntryUpdatedAt(std::nullopt);
        // Listed from 300 s before the cursor: an entry updated in that overlap.
        if (scenario == "cursor moves back")
            s.harvest.now = QDateTime(QDate(2025, 3, 10), QTime(10, 57), Qt::UTC);
        if (scenario == "full pull deferred") {
            full = true;
            repair->isRepairPending = true;
        }
        if (scenario == "incremental completes the full scan")
            s.state()->setLastFullReconciliationAt(QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC));
        if (scenario != "no entries" && scenario != "no entries, no cursor")
            s.harvest.addEntry(s.harvest.entry(10, 20, QStringLiteral("2025-03-10"), QStringLiteral("9:00am"),
                                               QStringLiteral("10:00am"), QStringLiteral("Theirs")));
        s.f.commit();
        const auto before = s.state()->lastFullReconciliationAt();
        const auto syncedAt = s.p().lastSyncedAt();

        s.pass(full);

        const auto state = s.state();
        const bool pushed = s.count("POST", "/v2/time_entries") == 1;
        if (scenario == "repairs deferred" || scenario == "full pull deferred") {
            QCOMPARE(s.p().status(), text("sync.harvest.status.repair_pending"));
            QCOMPARE(s.p().lastError(),
                     std::optional(HarvestSyncError(HarvestSyncError::Case::repairDeferred).localizedDescription()));
            QCOMPARE(s.p().lastSyncedAt(), std::optional(passStart));
            QCOMPARE(state->lastIncrementalSyncAt(), std::optional(passStart));
            QCOMPARE(state->lastFullReconciliationAt(), before);
            QVERIFY(pushed);
            if (full) {
                QCOMPARE(state->lastFullScanAt(), std::optional(passStart));
                // The next clean pass completes the reconciliation with the scan's time.
                repair->isRepairPending = false;
                s.clock.advance(60);
                s.pass();
                QCOMPARE(s.state()->lastFullReconciliationAt(), std::optional(passStart));
            }
        } else if (scenario == "cursors not allowed") {
            QCOMPARE(state->lastIncrementalSyncAt(), std::optional(earlier));
            QCOMPARE(state->lastRemoteEntryUpdatedAt(), std::optional(remoteCursor));
            QCOMPARE(state->lastFullReconciliationAt(), before);
            QVERIFY(pushed);
            QCOMPARE(s.p().status(), connectedText());
        } else if (scenario == "first save fails") {
            QCOMPARE(state->lastIncrementalSyncAt(), std::optional(earlier));
            QCOMPARE(state->lastFullScanAt(), std::optional(earlier));
            QCOMPARE(state->lastRemoteEntryUpdatedAt(), std::optional(remoteCursor));
            QVERIFY(!pushed);
            QCOMPARE(s.p().status(), text("sync.status.failed"));
            QVERIFY(s.p().lastError());
            QCOMPARE(s.p().lastSyncedAt(), syncedAt);
        } else if (scenario == "final save fails") {
            QCOMPARE(state->lastFullReconciliationAt(), before);
            QVERIFY(pushed);
            QCOMPARE(s.p().status(), text("sync.status.failed"));
            QCOMPARE(s.p().lastSyncedAt(), syncedAt);
        } else if (scenario == "no entries") {
            QCOMPARE(state->lastRemoteEntryUpdatedAt(), std::optional(remoteCursor));
            QCOMPARE(state->lastIncrementalSyncAt(), std::optional(passStart));
        } else if (scenario == "no entries, no cursor") {
            QCOMPARE(state->lastRemoteEntryUpdatedAt(), std::optional(QDateTime::fromSecsSinceEpoch(0, Qt::UTC)));
        } else if (scenario == "cursor moves back") {
            QCOMPARE(state->lastRemoteEntryUpdatedAt(),
                     std::optional(QDateTime(QDate(2025, 3, 10), QTime(10, 57), Qt::UTC)));
        } else if (scenario == "incremental completes the full scan") {
            QCOMPARE(state->lastFullReconciliationAt(), std::optional(earlier));
            QCOMPARE(s.p().status(), connectedText());
        }
        if (s.p().status() != text("sync.status.failed"))
            QCOMPARE(s.differences(), QStringList());
    }

    // An entry edited or deleted here and then approved in Harvest before a pull showed the lock:
    // Harvest would refuse the change at every pass. The first pass gives the entry Harvest's version
    // (an edit kept for recovery, a deleted entry back) and says which entry and what became of the
    // change, after the rest of its work; with nothing else wrong it is a pass done ("Connected",
    // synced now), not a failed one. The next pass is clean.
    void aLockedEntrysChangeGivesWayOnceAndTheRestOfThePassRuns_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("edit") << false;
        QTest::newRow("deletion") << true;
    }
    void aLockedEntrysChangeGivesWayOnceAndTheRestOfThePassRuns()
    {
        QFETCH(bool, deleted);
        HarvestPassScene s;
        QUuid lockedLocalID;
        const qint64 lockedID = changedThenApproved(s, deleted, &lockedLocalID);
        QVERIFY(lockedID);
        const qint64 onlyByDay = owePassWork(s, QStringLiteral("2025-03-03"));
        const int dataVersion = s.f.model.dataVersion();
        const QDateTime passStart = AppClock::now();

        s.pass();

        QCOMPARE(s.p().status(), connectedText());
        QCOMPARE(s.p().lastSyncedAt(), std::optional(passStart));
        const QString error = s.p().lastError().value_or(QString());
        QStringList told{fullDateFormatter().format(*dateFromDayKey(QStringLiteral("2025-03-10"))),
                         QStringLiteral("Website"), timeRangeText(s.at(10, 9), s.at(10, 10)),
                         QStringLiteral("Item Approved and Locked for this Time Period")};
        if (!deleted)
            told << text("commands.debug") << text("recovery.title");
        for (const QString &part : told)
            QVERIFY2(error.contains(part), qPrintable(error + QStringLiteral(" lacks ") + part));
        QVERIFY(!s.p().hasOfflineError() && !s.p().isSyncing());
        // Told in the day view too, as news of a pass that went through, not as a failure.
        const SyncIndicatorValues shown = dayViewSync(s);
        QCOMPARE(shown.state, SyncIndicatorState::upToDate);
        QCOMPARE(shown.errorText, std::optional(error));
        passWorkWasDone(s, onlyByDay, dataVersion);
        // Harvest's version, closed to edits.
        const auto locked = s.context().fetch<StoredEntry>(FetchDescriptor(field("id") == lockedLocalID));
        QCOMPARE(locked.size(), size_t(1));
        QCOMPARE(locked.front()->notes(), std::optional<QString>("Plan"));
        const auto link = s.entryLink(lockedLocalID);
        QVERIFY(!link->isDirty() && !link->isDeletionPending() && link->isRemoteLocked()
                && !link->pendingChangesData());
        QVERIFY(!s.p().canEdit({SyncRecordKind::entry, lockedLocalID}));
        // An edit is kept for a month.
        const auto archives = s.f.model.recoverableEntries(std::nullopt, 10);
        QCOMPARE(archives.size(), size_t(deleted ? 0 : 1));
        if (!deleted) {
            QCOMPARE(archives.front()->reasonRaw(), QStringLiteral("remoteLockWithLocalChanges"));
            QCOMPARE(archives.front()->contents().notes, std::optional<QString>("Plan, reviewed"));
        }

        s.pass();

        QCOMPARE(s.p().status(), connectedText());
        QVERIFY(!s.p().lastError());
        QVERIFY(s.p().lastSyncedAt());
        QCOMPARE(dayViewSync(s).errorText, std::optional<QString>());
        for (const QByteArray method : {"PATCH", "DELETE"})
            QVERIFY(s.harvest.requestsMatching(method, QStringLiteral("/v2/time_entries/*")).isEmpty());
        QVERIFY(s.harvest.entryWithID(lockedID));
        QCOMPARE(s.context().fetchCount<StoredRecoverableEntry>(), qint64(deleted ? 0 : 1));
        QCOMPARE(s.differences(), QStringList());
    }

    // A project renamed in Harvest comes with the pass's catalogue and is stored; the push after it
    // then fails. The day's rows show the new name at once, not only after a good pass.
    void aRenameStoredBeforeThePassFailsShowsInTheDay_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::newRow("the push fails with 500") << false;
        QTest::newRow("the push goes offline") << true;
    }
    void aRenameStoredBeforeThePassFailsShowsInTheDay()
    {
        QFETCH(bool, offline);
        HarvestPassScene s;
        qint64 remoteID = 0;
        const auto entry =
            s.syncedEntry(QStringLiteral("9:00am"), QStringLiteral("10:00am"), QStringLiteral("First"), &remoteID);
        s.pass();
        QCOMPARE(s.p().status(), connectedText());
        s.f.model.selectDay(s.at(10, 12));
        DayListModel day(s.f.model);
        day.rebuild();
        QCOMPARE(day.items().size(), size_t(1));
        QCOMPARE(day.items().front().entry->title, QStringLiteral("Website"));

        s.harvest.assignments.front().projectName = QStringLiteral("Website, renamed");
        entry->setNotes(QStringLiteral("Edited here"));
        QVERIFY(s.f.model.save());
        s.harvest.failNext("GET", QStringLiteral("/v2/time_entries/") + QString::number(remoteID),
                           offline ? FakeHttpServer::Reply::drop() : FakeHarvestServer::serverError(500), 2);
        s.clock.advance(60);
        s.pass(true);
        QVERIFY(s.p().lastError() || s.p().hasOfflineError());
        QCOMPARE(s.project->name(), QStringLiteral("Website, renamed"));

        QTRY_COMPARE(day.items().front().entry->title, QStringLiteral("Website, renamed"));
    }

    // A pass that undoes a change (an edit gives way, a deleted entry comes back) and then fails at
    // the listing after its push, or goes offline there: the user is told of the undone change with
    // the failure, and the passes after it, which succeed, tell it no more.
    void anUndoneChangeIsToldOnceWhenTheListingAfterThePushFails_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("offline");
        QTest::newRow("edit, 500") << false << false;
        QTest::newRow("deletion, 500") << true << false;
        QTest::newRow("edit, offline") << false << true;
        QTest::newRow("deletion, offline") << true << true;
    }
    void anUndoneChangeIsToldOnceWhenTheListingAfterThePushFails()
    {
        QFETCH(bool, deleted);
        QFETCH(bool, offline);
        HarvestPassScene s;
        QUuid changedID;
        const qint64 lockedID = changedThenApproved(s, deleted, &changedID);
        QVERIFY(lockedID);
        owePassWork(s, QStringLiteral("2025-03-03"));
        // The push reads the locked entry; the day listing after it fails.
        const QString lockedPath = QStringLiteral("/v2/time_entries/") + QString::number(lockedID);
        s.harvest.onArrival = [&](const FakeHarvestServer::Request &request) {
            if (request.method != "GET" || request.path != lockedPath)
                return;
            s.harvest.failNext("GET", QStringLiteral("/v2/time_entries"),
                               offline ? FakeHttpServer::Reply::hang() : FakeHarvestServer::serverError(500));
            s.harvest.onArrival = nullptr;
        };
        const QString lockText = QStringLiteral("Item Approved and Locked for this Time Period");
        if (offline)
            s.api.setTimeout(std::chrono::milliseconds(2000));

        s.pass();
        s.api.setTimeout(SafeNetworkRequest::defaultTimeout);

        const QString error = s.p().lastError().value_or(QString());
        QVERIFY2(error.contains(lockText), qPrintable(error));
        QVERIFY2(error.contains(timeRangeText(s.at(10, 9), s.at(10, 10))), qPrintable(error));
        if (offline) {
            QVERIFY(s.p().hasOfflineError());
        } else {
            QCOMPARE(s.p().status(), text("sync.status.failed"));
            QVERIFY2(error.contains(QStringLiteral("500")), qPrintable(error));
            // Told with a failure, the notice does not hide it.
            QCOMPARE(dayViewSync(s).state, SyncIndicatorState::failed);
        }

        for (int pass = 0; pass < 2; ++pass) {
            s.clock.advance(60);
            s.pass();
            QCOMPARE(s.p().lastError(), std::optional<QString>());
            QCOMPARE(s.p().status(), connectedText());
        }
        QCOMPARE(s.pendingDays(), QStringList());
        QCOMPARE(s.differences(), QStringList());
    }

    // An entry made in Harvest, edited here (notes only) and approved there before the edit went:
    // the edit is kept, and the user brings it back from Recover Entries. The restored entry is the
    // user's own new one beside Harvest's locked entry, never a copy of it: no duplicate repair
    // starts, and both stay, full passes too.
    void aRestoredLockedEditStaysBesideTheLockedEntry()
    {
        HarvestPassScene s;
        QTemporaryDir journal;
        const auto repair = std::make_shared<HarvestDuplicateRepair>(s.p(), journal.filePath(QStringLiteral("Logs")));
        s.p().setDuplicateRepair(repair);
        QUuid editedID;
        const qint64 lockedID = changedThenApproved(s, false, &editedID);
        QVERIFY(lockedID);
        s.pass();
        const auto archives = s.f.model.recoverableEntries(EntryRecoveryReason::remoteLockWithLocalChanges, 10);
        QCOMPARE(archives.size(), size_t(1));
        s.f.model.restoreRecoverableEntry(archives.front());
        QVERIFY(!s.f.model.pending().errorMessage);

        passesEndClean(s);
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(s.harvest.entries().size(), 2);
        QVERIFY(s.harvest.entryWithID(lockedID));
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(2));
        QCOMPARE(
            s.context().fetchCount<StoredEntry>(FetchDescriptor(field("notes") == QStringLiteral("Plan, reviewed"))),
            qint64(1));
        QCOMPARE(s.context().fetchCount<StoredEntry>(FetchDescriptor(field("id") == editedID)), qint64(1));
        QVERIFY(repair->repairLog().loadPendingRepairs(s.profile()).isEmpty());
        QVERIFY(s.harvest.requestsMatching("DELETE", QStringLiteral("/v2/time_entries/*")).isEmpty());
        QCOMPARE(s.differences(), QStringList());
    }

    // A change kept in Recover Entries as replaced before the server confirmed it outlives a reset of
    // the profile's data, after which Harvest's entries and catalogue come back under new ids.
    // Restoring it never doubles an entry: with the entry back from Harvest the change goes onto it,
    // and with the entry deleted in Harvest meanwhile it comes back once, as the user's own, on the
    // project and task of the same names.
    void aReplacedChangeKeptThroughAResetNeverDoublesTheEntry_data()
    {
        QTest::addColumn<bool>("deletedInHarvest");
        QTest::newRow("the entry back from Harvest") << false;
        QTest::newRow("the entry deleted in Harvest") << true;
    }
    void aReplacedChangeKeptThroughAResetNeverDoublesTheEntry()
    {
        QFETCH(bool, deletedInHarvest);
        HarvestPassScene s;
        s.syncedBefore(QDateTime(QDate(2025, 3, 10), QTime(10, 0), Qt::UTC));
        qint64 remoteID = 0;
        const auto entry = s.syncedEntry("9:00am", QStringLiteral("10:00am"), "Plan", &remoteID);
        // The change as it was kept; the entry itself holds what the server confirmed.
        entry->setNotes(QStringLiteral("Plan, reviewed"));
        StoredRecoverableEntry::archiveReplacedChange(*entry, s.profile(), s.context(), AppClock::now());
        entry->setNotes(QStringLiteral("Plan"));
        s.f.commit();
        if (deletedInHarvest)
            s.harvest.deleteEntry(remoteID);

        // The reset, and the provider built again over the emptied store, as a new connection is.
        QVERIFY(s.f.model.resetLocalData());
        s.build();
        s.kept = s.owner.current();
        s.clock.advance(60);
        s.pass();
        QCOMPARE(s.p().lastError(), std::optional<QString>());
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(deletedInHarvest ? 0 : 1));
        const auto archives = s.f.model.recoverableEntries(EntryRecoveryReason::unconfirmedChangeReplaced, 10);
        QCOMPARE(archives.size(), size_t(1));
        s.f.model.restoreRecoverableEntry(archives.front());

        passesEndClean(s);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!s.f.model.pending().errorMessage);
        QCOMPARE(s.harvest.entries().size(), 1);
        QCOMPARE(s.harvest.entries().front().value("notes").toString(), QStringLiteral("Plan, reviewed"));
        QCOMPARE(s.harvest.entries().front().value("project").toObject().value("id").toInteger(), 10);
        if (!deletedInHarvest)
            QCOMPARE(s.harvest.entries().front().value("id").toInteger(), remoteID);
        const auto entries = s.context().fetch<StoredEntry>();
        QCOMPARE(entries.size(), std::size_t(1));
        QCOMPARE(entries.front()->notes(), std::optional<QString>(QStringLiteral("Plan, reviewed")));
        QVERIFY(entries.front()->project());
        QCOMPARE(entries.front()->project()->name(), QStringLiteral("Website"));
        QCOMPARE(s.differences(), QStringList());
    }

    // The same entry made twice by hand in Harvest, one copy approved: no repair could remove or
    // rewrite the approved one, so they are two entries. Both come here, and no repair waits for
    // ever, holding them back.
    void twoEqualHarvestEntriesOneApprovedAreBothKept()
    {
        MadeInHarvestScene s;
        const auto &repair = s.repair;
        const qint64 approvedID = s.made(QStringLiteral("Plan"));
        s.harvest.approveEntry(approvedID);
        s.made(QStringLiteral("Plan, again"));

        for (const bool full : {true, false}) {
            s.clock.advance(3600);
            s.pass(full);
            QCOMPARE(s.p().lastError(), std::optional<QString>());
            QCOMPARE(s.p().status(), connectedText());
        }

        QCOMPARE(s.harvest.entries().size(), 2);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(2));
        QVERIFY(repair->repairLog().loadPendingRepairs(s.profile()).isEmpty());
        QCOMPARE(s.differences(), QStringList());
    }

    // The same entry made twice by hand in Harvest, on a task archived there: the repair cannot
    // rewrite the copy it keeps; the user is told once which entry Harvest holds twice, both copies
    // come here as Harvest holds them, and the repair waits. Told, the wait is no failure: that pass
    // and the next ones, before and after the repair's turn comes and Harvest refuses again, end
    // connected with nothing more to say. Then, in Harvest, one of the two is changed so the two no
    // longer match (other times, another task) and the task is opened again: they are two entries,
    // nothing is doubled. Both come here as they are and passes end clean, instead of a repair that
    // waits for ever on copies as they once were. A change that leaves them alike (notes) still ends
    // with one entry.
    void aWaitingRepairEndsWhenItsCopiesNoLongerMatch_data()
    {
        QTest::addColumn<QJsonObject>("change");
        QTest::addColumn<bool>("fullPass");
        QTest::addColumn<int>("entriesLeft");
        QTest::newRow("other times, full pass")
            << QJsonObject{{"started_time", "9:30am"}, {"ended_time", "10:00am"}} << true << 2;
        QTest::newRow("other times") << QJsonObject{{"started_time", "9:30am"}, {"ended_time", "10:00am"}} << false
                                     << 2;
        QTest::newRow("another task") << QJsonObject{{"task", QJsonObject{{"id", 21}, {"name", "Review"}}}} << false
                                      << 2;
        QTest::newRow("notes only, still alike") << QJsonObject{{"notes", "Plan, reviewed"}} << false << 1;
    }
    void aWaitingRepairEndsWhenItsCopiesNoLongerMatch()
    {
        QFETCH(QJsonObject, change);
        QFETCH(bool, fullPass);
        QFETCH(int, entriesLeft);
        MadeInHarvestScene s;
        const auto &repair = s.repair;
        s.made(QStringLiteral("Plan"));
        const qint64 laterID = s.made(QStringLiteral("Plan, again"));
        s.harvest.setTaskArchived(20, true);
        s.pass(true);
        QVERIFY(!repair->repairLog().loadPendingRepairs(s.profile()).isEmpty());
        QCOMPARE(s.harvest.entries().size(), 2);
        // While Harvest keeps both, both are here.
        QCOMPARE(heldApart(s), QStringList());
        // Told which entry Harvest holds twice; nothing went, so nothing is offered back.
        const QString told = s.p().lastError().value_or(QString());
        QVERIFY2(told.contains(QStringLiteral("Website")) && told.contains(timeRangeText(s.at(10, 9), s.at(10, 10)))
                     && told.contains(QStringLiteral("The task is archived")),
                 qPrintable(told));
        QVERIFY(s.p().lastErrorIsNotice());
        QCOMPARE(s.p().status(), connectedText());
        const auto import = s.p().initialImport();
        QVERIFY(import && import->isComplete());
        QVERIFY(s.state()->lastFullReconciliationAt());
        QCOMPARE(s.context().fetchCount<StoredRecoverableEntry>(), qint64(0));

        // Before the repair's turn, and at it (Harvest refuses the rewrite again).
        const auto rewrites = [&] {
            return s.harvest.requestsMatching("PATCH", QStringLiteral("/v2/time_entries/*")).size();
        };
        const qsizetype refusedOnce = rewrites();
        for (const int wait : {15, 120}) {
            s.clock.advance(wait);
            s.harvest.now = s.harvest.now.addSecs(wait);
            const QDateTime passStart = AppClock::now();
            s.pass();
            QCOMPARE(s.p().lastError(), std::optional<QString>());
            QCOMPARE(s.p().status(), connectedText());
            QCOMPARE(s.p().lastSyncedAt(), std::optional(passStart));
            QCOMPARE(s.state()->lastIncrementalSyncAt(), std::optional(passStart));
            QCOMPARE(rewrites(), refusedOnce + (wait == 120 ? 1 : 0));
        }
        QCOMPARE(s.harvest.entries().size(), 2);
        QVERIFY(!repair->repairLog().loadPendingRepairs(s.profile()).isEmpty());

        s.harvest.now = s.harvest.now.addSecs(600);
        s.harvest.editEntry(laterID, change);
        s.harvest.setTaskArchived(20, false);
        s.clock.advance(3600);
        s.harvest.now = s.harvest.now.addSecs(3600);
        s.pass(fullPass);
        QCOMPARE(s.p().lastError().value_or(QString()), QString());
        QCOMPARE(s.p().status(), connectedText());
        passesEndClean(s);
        if (QTest::currentTestFailed())
            return;

        QVERIFY(repair->repairLog().loadPendingRepairs(s.profile()).isEmpty());
        QCOMPARE(s.harvest.entries().size(), entriesLeft);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(entriesLeft));
        QCOMPARE(s.differences(), QStringList());
        // One entry left: what each copy held before the repair can be brought back, and so can the
        // entry here that stood for the copy that went while Harvest refused.
        QCOMPARE(s.context().fetchCount<StoredRecoverableEntry>(), qint64(entriesLeft == 2 ? 0 : 3));
        if (entriesLeft == 2)
            QVERIFY(s.harvest.requestsMatching("DELETE", QStringLiteral("/v2/time_entries/*")).isEmpty());
    }

    // An entry sent from here, and the same entry made again by hand in Harvest, one of the two
    // closed there (locked, approved, billed): no repair can delete or rewrite the closed copy, and
    // the one made by hand is the user's own, so the two stay two entries. Each comes here linked on
    // its own, nothing is deleted, an edit of the open one reaches Harvest, and passes end clean
    // instead of "Duplicate repair pending" for ever, full ones too.
    void anEqualEntryBesideAClosedCopyIsKept_data()
    {
        QTest::addColumn<QString>("closing");
        QTest::addColumn<bool>("closingTheSentOne");
        // A repair of the pair an earlier pass deferred, still to wait an hour.
        QTest::addColumn<bool>("waiting");
        QTest::newRow("made by hand, sent one locked") << "locked" << true << false;
        QTest::newRow("made by hand, sent one approved") << "approved" << true << false;
        QTest::newRow("made by hand, sent one billed") << "billed" << true << false;
        QTest::newRow("made by hand, sent one locked, a repair waiting") << "locked" << true << true;
    }
    void anEqualEntryBesideAClosedCopyIsKept()
    {
        QFETCH(QString, closing);
        QFETCH(bool, closingTheSentOne);
        QFETCH(bool, waiting);
        SentEntryScene s;
        QVERIFY(s.send());
        const auto &repair = s.repair;
        const auto &sent = s.sent;
        const qint64 sentID = s.sentID;
        const qint64 againID =
            s.harvest.addEntry(s.harvest.entry(10, 20, QStringLiteral("2025-03-10"), QStringLiteral("9:00am"),
                                               QStringLiteral("10:00am"), QStringLiteral("Plan, again")));
        const qint64 closedID = closingTheSentOne ? sentID : againID;
        closeInHarvest(s, closing, closedID);
        if (waiting) {
            HarvestRepairLog::Event deferred;
            deferred.timestamp = QDateTime::currentDateTimeUtc();
            deferred.operationID = QUuid::createUuid();
            deferred.profileID = s.profile();
            deferred.localID = sent->id();
            deferred.phase = QStringLiteral("deferred");
            deferred.survivorID = sentID;
            deferred.records = {s.wire(sentID), s.wire(againID)};
            deferred.retry = HarvestRepairRetry{HarvestRepairSchedule::maxAttempt, AppClock::now().addSecs(3600),
                                                repair->currentLocalStates(sent->id(), {sentID, againID}, s.profile())};
            repair->repairLog().savePendingRepair(deferred);
        }

        passesEndClean(s);
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(s.harvest.entries().size(), 2);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(2));
        QCOMPARE(s.context().fetchCount<StoredEntry>(FetchDescriptor(field("id") == sent->id())), qint64(1));
        QSet<qint64> linked;
        for (const auto &link :
             s.context().fetch<StoredHarvestRecordLink>(FetchDescriptor(field("kindRaw") == QStringLiteral("entry"))))
            linked.insert(link->remoteID().value_or(0));
        QCOMPARE(linked, (QSet<qint64>{sentID, againID}));
        QVERIFY(repair->repairLog().loadPendingRepairs(s.profile()).isEmpty());
        QVERIFY(s.harvest.requestsMatching("DELETE", QStringLiteral("/v2/time_entries/*")).isEmpty());
        QCOMPARE(s.differences(), QStringList());

        // The open one is the user's to change.
        const qint64 openID = closingTheSentOne ? againID : sentID;
        const auto open = s.context().fetch<StoredHarvestRecordLink>(FetchDescriptor(field("remoteID") == openID));
        QCOMPARE(open.size(), size_t(1));
        const auto openEntry = s.p().storedEntry(open.front()->localID());
        QVERIFY(openEntry);
        QVERIFY(s.f.model.updateEntry(openEntry, openEntry->project(), openEntry->task(), QStringLiteral("Reviewed"),
                                      *openEntry->startedAt(), *openEntry->startedAt(), *openEntry->endedAt(), false));
        passesEndClean(s);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(s.harvest.entryWithID(openID)->value("notes").toString(), QStringLiteral("Reviewed"));
        QCOMPARE(s.harvest.entries().size(), 2);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(2));
    }

    // An entry sent from here twice (the answer to its create was lost), so two Harvest copies carry
    // its one reference, and Harvest closes one of them: one entry, doubled. The open copy is the
    // extra one and goes (kept for a month in Recover Entries); the entry stays here once, linked to
    // the closed copy, and both sides agree. An edit made here that the closed copy cannot take is
    // kept and told once. Two closed copies can neither go: both stay, and the user is told once which
    // entry Harvest holds twice.
    void aSentEntrysClosedCopyOutlastsItsOpenOne_data()
    {
        QTest::addColumn<QString>("closing");
        QTest::addColumn<bool>("closingTheSentOne");
        QTest::addColumn<bool>("editedHere");
        QTest::addColumn<bool>("bothClosed");
        QTest::newRow("sent one locked") << "locked" << true << false << false;
        QTest::newRow("second copy approved") << "approved" << false << false << false;
        QTest::newRow("second copy billed, an edit waiting here") << "billed" << false << true << false;
        QTest::newRow("sent one locked, an edit waiting here") << "locked" << true << true << false;
        QTest::newRow("both closed") << "approved" << false << false << true;
    }
    void aSentEntrysClosedCopyOutlastsItsOpenOne()
    {
        QFETCH(QString, closing);
        QFETCH(bool, closingTheSentOne);
        QFETCH(bool, editedHere);
        QFETCH(bool, bothClosed);
        SentEntryScene s;
        QVERIFY(s.send());
        const auto &repair = s.repair;
        const auto &sent = s.sent;
        const qint64 sentID = s.sentID;
        QJsonObject again = s.harvest.entries().front();
        again.remove("id");
        const qint64 againID = s.harvest.addEntry(again);
        closeInHarvest(s, closing, closingTheSentOne ? sentID : againID);
        if (bothClosed)
            closeInHarvest(s, QStringLiteral("locked"), closingTheSentOne ? againID : sentID);
        const qint64 closedID = closingTheSentOne ? sentID : againID;
        const qint64 openID = closingTheSentOne ? againID : sentID;
        if (editedHere)
            QVERIFY(s.f.model.updateEntry(sent, sent->project(), sent->task(), QStringLiteral("Plan, reviewed"),
                                          *sent->startedAt(), *sent->startedAt(), *sent->endedAt(), false));

        s.clock.advance(3600);
        s.harvest.now = s.harvest.now.addSecs(3600);
        s.pass(true);
        const QString told = s.p().lastError().value_or(QString());
        if (editedHere) {
            QVERIFY2(told.contains(text("recovery.title")), qPrintable(told));
            // Made on the closed copy, the edit met a lock; made on the open one, it gave way to the
            // closed copy when the open one went, and is told so.
            QVERIFY2(told.startsWith(QStringLiteral("Harvest has locked")) == closingTheSentOne, qPrintable(told));
            QVERIFY2(told.contains(QStringLiteral("went as the extra one")) != closingTheSentOne, qPrintable(told));
        } else if (bothClosed) {
            QVERIFY2(told.contains(QStringLiteral("Website"))
                         && told.contains(timeRangeText(s.at(10, 9), s.at(10, 10))),
                     qPrintable(told));
        } else {
            QCOMPARE(s.p().lastError(), std::optional<QString>());
        }
        QCOMPARE(s.p().status(), connectedText());
        QCOMPARE(dayViewSync(s).state, SyncIndicatorState::upToDate);
        passesEndClean(s);
        if (QTest::currentTestFailed())
            return;

        if (bothClosed) {
            QCOMPARE(s.harvest.entries().size(), 2);
            QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(2));
            QVERIFY(s.harvest.requestsMatching("DELETE", QStringLiteral("/v2/time_entries/*")).isEmpty());
            QVERIFY(repair->repairLog().loadPendingRepairs(s.profile()).isEmpty());
            return;
        }
        QCOMPARE(s.harvest.entries().size(), 1);
        QVERIFY(s.harvest.entryWithID(closedID));
        QVERIFY(s.harvest.requestsMatching("PATCH", QStringLiteral("/v2/time_entries/*")).isEmpty());
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(1));
        QCOMPARE(s.entryLink(sent->id())->remoteID(), std::optional(closedID));
        QVERIFY(s.entryLink(sent->id())->isRemoteLocked());
        const auto entry = s.p().storedEntry(sent->id());
        QVERIFY(entry);
        QCOMPARE(entry->notes(), std::optional<QString>("Plan"));
        QVERIFY(repair->repairLog().loadPendingRepairs(s.profile()).isEmpty());
        QCOMPARE(s.differences(), QStringList());
        // What went from Harvest, and the edit Harvest could not take, can be brought back.
        QCOMPARE(s.f.model.recoverableEntries(EntryRecoveryReason::duplicateRepair, 10).size(), size_t(1));
        QCOMPARE(s.f.model.recoverableEntries(EntryRecoveryReason::duplicateRepair, 10).front()->originalRemoteID(),
                 std::optional(QString::number(openID)));
        const auto edits = s.f.model.recoverableEntries(EntryRecoveryReason::remoteLockWithLocalChanges, 10);
        QCOMPARE(edits.size(), size_t(editedHere ? 1 : 0));
        if (editedHere)
            QCOMPARE(edits.front()->contents().notes, std::optional<QString>("Plan, reviewed"));
    }

    // An entry sent twice (the answer to its create was lost), so two Harvest copies carry its one
    // reference, and Harvest refuses to delete the extra one (its own rule, or the user's rights).
    // Harvest keeps both for now, and this profile holds both as Harvest does: the user is told once
    // which entry Harvest holds twice, and passes end connected. Once Harvest lets it, the repair
    // leaves one copy, on both sides.
    void aCopyHarvestWillNotDeleteShowsHereAsThere_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("closedCopy");
        QTest::newRow("422, both open") << 422 << false;
        QTest::newRow("403, beside a closed copy") << 403 << true;
    }
    void aCopyHarvestWillNotDeleteShowsHereAsThere()
    {
        QFETCH(int, status);
        QFETCH(bool, closedCopy);
        SentEntryScene s;
        QVERIFY(s.send());
        QJsonObject again = s.harvest.entries().front();
        again.remove("id");
        const qint64 againID = s.harvest.addEntry(again);
        if (closedCopy)
            closeInHarvest(s, QStringLiteral("approved"), againID);
        // The copy that goes: the open one beside a closed one, else the later one.
        const qint64 extraID = closedCopy ? s.sentID : againID;
        s.harvest.failNext("DELETE", QStringLiteral("/v2/time_entries/") + QString::number(extraID),
                           status == 403 ? FakeHarvestServer::forbidden() : FakeHarvestServer::unprocessable("No"), -1);

        s.clock.advance(3600);
        s.harvest.now = s.harvest.now.addSecs(3600);
        s.pass(true);
        const QString told = s.p().lastError().value_or(QString());
        QVERIFY2(told.contains(QStringLiteral("Website")) && told.contains(timeRangeText(s.at(10, 9), s.at(10, 10))),
                 qPrintable(told));
        QVERIFY(s.p().lastErrorIsNotice());
        QCOMPARE(s.p().status(), connectedText());
        QCOMPARE(s.harvest.entries().size(), 2);
        QCOMPARE(heldApart(s), QStringList());
        passesEndClean(s);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(heldApart(s), QStringList());

        s.harvest.clearFaults();
        s.clock.advance(86400);
        s.harvest.now = s.harvest.now.addSecs(86400);
        s.pass(true);
        QCOMPARE(s.p().lastError(), std::optional<QString>());
        QCOMPARE(s.harvest.entries().size(), 1);
        QCOMPARE(s.differences(), QStringList());
        QCOMPARE(heldApart(s), QStringList());
        QVERIFY(s.repair->repairLog().loadPendingRepairs(s.profile()).isEmpty());
        passesEndClean(s);
    }

    // An entry sent twice whose second copy Harvest closed without clock times (hours only): the
    // entry here cannot stand for that copy, and neither copy can go. Passes end connected instead of
    // "Duplicate repair pending" at every one; the user is told once which entry Harvest holds twice,
    // and both copies are here as Harvest holds them.
    void aClosedCopyWithoutClockTimesIsNamedOnceAndKept()
    {
        SentEntryScene s;
        QVERIFY(s.send());
        QJsonObject again = s.harvest.entries().front();
        again.remove("id");
        const qint64 againID = s.harvest.addEntry(again);
        s.harvest.editEntry(againID, {{"started_time", QJsonValue::Null}, {"ended_time", QJsonValue::Null}});
        closeInHarvest(s, QStringLiteral("approved"), againID);

        s.clock.advance(3600);
        s.harvest.now = s.harvest.now.addSecs(3600);
        s.pass(true);
        const QString told = s.p().lastError().value_or(QString());
        QVERIFY2(told.contains(QStringLiteral("Website")) && told.contains(timeRangeText(s.at(10, 9), s.at(10, 10))),
                 qPrintable(told));
        QCOMPARE(s.p().status(), connectedText());
        passesEndClean(s);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(s.harvest.entries().size(), 2);
        QVERIFY(s.harvest.requestsMatching("DELETE", QStringLiteral("/v2/time_entries/*")).isEmpty());
        QVERIFY(s.repair->repairLog().loadPendingRepairs(s.profile()).isEmpty());
        QCOMPARE(heldApart(s), QStringList());
    }

    // One edited entry refused by Harvest, the other sent: a refusal of that entry alone (422, or one
    // Harvest could not take) leaves the rest of the pass to run, whichever entry comes first, and
    // the error names the entry and why; any other status stops the push there.
    void aRefusedEntryLeavesTheRestOfThePassToRun_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("refusedFirst");
        QTest::newRow("422, refused first") << "422" << true;
        QTest::newRow("422, refused second") << "422" << false;
        QTest::newRow("project not linked to Harvest, refused first") << "unlinked" << true;
        QTest::newRow("403 stops the push") << "403" << true;
    }
    void aRefusedEntryLeavesTheRestOfThePassToRun()
    {
        QFETCH(QString, refusal);
        QFETCH(bool, refusedFirst);
        HarvestPassScene s;
        s.syncedBefore(QDateTime(QDate(2025, 3, 10), QTime(10, 0), Qt::UTC));
        qint64 firstID = 0;
        qint64 secondID = 0;
        const auto first = s.syncedEntry("9:00am", QStringLiteral("10:00am"), "Plan", &firstID);
        const auto second = s.syncedEntry("11:00am", QStringLiteral("12:00pm"), "Build", &secondID);
        first->setNotes(QStringLiteral("Plan, reviewed"));
        second->setNotes(QStringLiteral("Build, done"));
        const auto refused = refusedFirst ? first : second;
        const auto sent = refusedFirst ? second : first;
        const qint64 refusedID = refusedFirst ? firstID : secondID;
        const qint64 sentID = refusedFirst ? secondID : firstID;
        const QString refusedPath = QStringLiteral("/v2/time_entries/%1").arg(refusedID);
        QString why;
        if (refusal == "422") {
            s.harvest.failNext("PATCH", refusedPath,
                               FakeHarvestServer::unprocessable(QStringLiteral("Project is archived")));
            why = HarvestAPIError::http(422, QStringLiteral("Project is archived")).localizedDescription();
        } else if (refusal == "403") {
            s.harvest.failNext("PATCH", refusedPath, FakeHarvestServer::forbidden());
        } else {
            const auto local = s.f.project(QStringLiteral("Local only"));
            refused->setProject(local);
            refused->setTask(s.f.task(QStringLiteral("Notes"), local));
            why = HarvestSyncError(HarvestSyncError::Case::unmappedProjectOrTask).localizedDescription();
        }
        QVERIFY(s.f.model.save());
        const QString refusedTime = timeRangeText(*refused->startedAt(), refused->endedAt());
        const qint64 onlyByDay = owePassWork(s, QStringLiteral("2025-03-03"));
        const int dataVersion = s.f.model.dataVersion();

        s.pass();

        QCOMPARE(s.p().status(), text("sync.status.failed"));
        const QString error = s.p().lastError().value_or(QString());
        QVERIFY(s.entryLink(refused->id())->isDirty());
        QCOMPARE(refused->notes(), std::optional<QString>(refusedFirst ? "Plan, reviewed" : "Build, done"));
        if (refusal == "403") {
            QCOMPARE(error, HarvestAPIError::http(403, QStringLiteral("Forbidden")).localizedDescription());
            QVERIFY(s.pendingDays().contains(QStringLiteral("2025-03-03")));
            QVERIFY(s.entryLink(sent->id())->isDirty());
            return;
        }
        passWorkWasDone(s, onlyByDay, dataVersion);
        for (const QString &part : {fullDateFormatter().format(*dateFromDayKey(QStringLiteral("2025-03-10"))),
                                    refused->project()->name(), refusedTime, why})
            QVERIFY2(error.contains(part), qPrintable(error + QStringLiteral(" lacks ") + part));
        QVERIFY(!error.contains(timeRangeText(*sent->startedAt(), sent->endedAt())));
        QVERIFY(!s.entryLink(sent->id())->isDirty());
        QCOMPARE(s.harvest.entryWithID(sentID)->value("notes").toString(), *sent->notes());
        QCOMPARE(s.context().fetchCount<StoredRecoverableEntry>(), qint64(0));
    }

    void failureClasses_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("hasError");
        const QString failed = text("sync.status.failed");
        const QString offline = text("sync.status.offline");
        QTest::newRow("401 on users/me") << "401" << failed << true;
        QTest::newRow("404") << "404" << failed << true;
        QTest::newRow("422") << "422" << failed << true;
        QTest::newRow("500") << "500" << failed << true;
        QTest::newRow("503") << "503" << failed << true;
        QTest::newRow("429 twice") << "429 twice" << failed << true;
        QTest::newRow("429, then an answer") << "429" << connectedText() << false;
        QTest::newRow("a hang past the timeout") << "hang" << offline << false;
        QTest::newRow("an unresolvable host") << "unresolvable" << offline << false;
        // Refused by a host that answers: no sign of a missing network.
        QTest::newRow("a refused port") << "refused" << failed << true;
    }
    void failureClasses()
    {
        QFETCH(QString, fault);
        QFETCH(QString, status);
        QFETCH(bool, hasError);
        HarvestPassScene s;
        HarvestAPI api = s.api;
        const QString me = QStringLiteral("/v2/users/me");
        if (fault == "401")
            s.harvest.failNext("GET", me, FakeHarvestServer::unauthorized());
        if (fault == "404")
            s.harvest.failNext("GET", me, FakeHarvestServer::notFound());
        if (fault == "422")
            s.harvest.failNext("GET", me, FakeHarvestServer::unprocessable(QStringLiteral("nope")));
        if (fault == "500" || fault == "503")
            s.harvest.failNext("GET", me, FakeHarvestServer::serverError(fault.toInt()));
        if (fault == "429")
            s.harvest.failNext("GET", me, FakeHarvestServer::tooManyRequests(7));
        if (fault == "429 twice")
            s.harvest.failNext("GET", me, FakeHarvestServer::tooManyRequests(7), 2);
        if (fault == "hang") {
            api.setTimeout(std::chrono::milliseconds(200));
            s.harvest.failNext("GET", me, FakeHttpServer::Reply::hang());
        }
        if (fault == "unresolvable")
            api.setBaseURL(QUrl(QStringLiteral("https://harvest.invalid/v2")));
        if (fault == "refused") {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            api.setBaseURL(QUrl(QStringLiteral("http://127.0.0.1:%1/v2").arg(port)));
        }
        LogCapture log;

        awaitTask(s.p().runSync(api, false));

        QCOMPARE(s.p().status(), status);
        QCOMPARE(bool(s.p().lastError()), hasError);
        QCOMPARE(s.p().hasOfflineError(), status == text("sync.status.offline"));
        QVERIFY(!s.p().isSyncing());
        const auto import = s.p().initialImport();
        QVERIFY(import);
        if (status == connectedText()) {
            QCOMPARE(s.harvest.sleeps, QList<double>{7});
            QVERIFY(import->isComplete());
            QVERIFY(!log.contains(QStringLiteral("Harvest sync failed")));
        } else {
            QVERIFY(import->isFailed());
            QVERIFY(log.contains(QStringLiteral("Harvest sync failed: ")));
            QVERIFY(!log.contains(s.harvest.token));
            if (hasError)
                QCOMPARE(std::get<SyncInitialImport::Failed>(import->phase).message, *s.p().lastError());
        }
    }

    // A server that links every page of the listing to one more: the listing stops at its page limit
    // and the pass fails as for a listing that cannot be read.
    void aListingWithoutEndFailsThePass()
    {
        HarvestPassScene s;
        const qsizetype limit = HarvestAPI::maxListingPages;
        s.harvest.http().onRequest(
            "GET", QStringLiteral("/v2/time_entries"), [&](const FakeHttpServer::Request &request) {
                const qsizetype page = std::max(1, request.query.queryItemValue(QStringLiteral("page")).toInt());
                QUrlQuery query(request.query);
                query.removeAllQueryItems(QStringLiteral("page"));
                query.addQueryItem(QStringLiteral("page"), QString::number(page + 1));
                QUrl next = s.harvest.http().url(request.path);
                next.setQuery(query);
                // One page past the limit ends it: a listing without the limit would succeed.
                const QJsonObject body{
                    {"time_entries", QJsonArray()},
                    {"per_page", 2000},
                    {"links", QJsonObject{{"next", page > limit ? QJsonValue() : QJsonValue(next.toString())}}}};
                return FakeHttpServer::Reply::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
            });
        const LogCapture quiet; // three lines a page

        // Ten thousand requests: a busy machine takes minutes.
        awaitTask(s.p().runSync(s.api, false), 300000);

        QCOMPARE(s.count("GET", QStringLiteral("/v2/time_entries")), limit);
        QCOMPARE(s.p().status(), text("sync.status.failed"));
        QCOMPARE(s.p().lastError(), std::optional(text("sync.error.decoding")));
        QVERIFY(!s.p().isSyncing() && !s.state()->lastIncrementalSyncAt());
    }

    void aMissingConnectionSendsNothing_data()
    {
        QTest::addColumn<bool>("hasState");
        QTest::newRow("no stored connection") << false;
        QTest::newRow("no token") << true;
    }
    void aMissingConnectionSendsNothing()
    {
        QFETCH(bool, hasState);
        HarvestPassScene s;
        const QString statusBefore = s.p().status();
        if (hasState)
            s.setToken(std::nullopt);
        else {
            s.context().deleteRecord(s.state());
            s.f.commit();
        }
        s.pass();
        QCOMPARE(s.p().lastError(), std::optional(text("sync.harvest.error.incomplete_connection")));
        QCOMPARE(s.p().status(), statusBefore);
        QVERIFY(!s.p().isSyncing() && !s.p().initialImport());
        QVERIFY(s.harvest.requests().isEmpty());
    }

    void requestsDuringAPassGiveOneFollowUp()
    {
        HarvestPassScene s;
        s.syncedBefore(AppClock::now().addSecs(-600));
        s.harvest.onArrival = [&, asked = false](const FakeHarvestServer::Request &request) mutable {
            if (asked || request.path != "/v2/users/me")
                return;
            asked = true;
            for (const bool full : {false, true, false})
                s.p().runSync(s.api, full);
        };
        s.pass();
        QVERIFY(QTest::qWaitFor([&] { return s.count("GET", "/v2/company") == 2 && !s.p().isSyncing(); }));
        s.harvest.onArrival = nullptr;
        QTest::qWait(50);
        const auto listings = s.harvest.requestsMatching("GET", QStringLiteral("/v2/time_entries"));
        QCOMPARE(s.count("GET", "/v2/users/me"), 2);
        QCOMPARE(listings.size(), 2);
        QVERIFY(listings[0].query.hasQueryItem("updated_since"));
        QVERIFY(!listings[1].query.hasQueryItem("updated_since"));
        QVERIFY(!s.p().requestedFullReconciliation());
    }

    void aRequestBeforeAProfileSwitchIsDropped()
    {
        HarvestPassScene s;
        const QUuid first = s.profile();
        s.harvest.onArrival = [&, asked = false](const FakeHarvestServer::Request &request) mutable {
            if (asked || request.path != "/v2/users/me")
                return;
            asked = true;
            s.p().runSync(s.api, true);
            s.f.model.createProfile(QStringLiteral("Other"));
            QVERIFY(QTest::qWaitFor([&] { return s.profile() != first; }));
        };
        s.pass();
        s.harvest.onArrival = nullptr;
        QVERIFY(s.profile() != first);
        QTest::qWait(100);
        QCOMPARE(s.harvest.requests().size(), 1);
        QVERIFY(!s.p().isSyncing());
        QVERIFY(!s.p().requestedFullReconciliation());
        QCOMPARE(s.p().status(), text("sync.status.syncing"));
    }

    void aDisconnectMidPassEndsItQuietly()
    {
        HarvestPassScene s;
        s.addRemoteEntries(5);
        s.harvest.onArrival = [&](const FakeHarvestServer::Request &request) {
            if (request.path == "/v2/time_entries")
                s.p().disconnect();
        };
        s.pass();
        s.harvest.onArrival = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return !s.p().isConnected(); }));
        QCOMPARE(s.harvest.requests().size(), 3);
        QCOMPARE(s.harvest.requests().last().path, QStringLiteral("/v2/time_entries"));
        QCOMPARE(s.p().status(), text("sync.status.not_connected"));
        QVERIFY(!s.p().isSyncing() && !s.p().lastError() && !s.p().initialImport());
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(0));
        QVERIFY(!s.state()->lastIncrementalSyncAt());
    }

    void aReplacedProviderFinishesItsRequestAndWritesNothing()
    {
        HarvestPassScene s;
        s.addRemoteEntries(5);
        QPointer<HarvestSyncProvider> old(&s.p());
        auto running = std::static_pointer_cast<HarvestSyncProvider>(s.owner.current());
        s.kept.reset();
        s.harvest.onArrival = [&](const FakeHarvestServer::Request &request) {
            if (request.path == "/v2/users/me" && old && &s.provider() == old.data())
                s.build();
        };
        auto task = running->runSync(s.api, false);
        running.reset();
        QVERIFY(QTest::qWaitFor([&] { return old.isNull(); }));
        s.harvest.onArrival = nullptr;
        QCOMPARE(s.harvest.requests().size(), 1);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(0));
        QVERIFY(!s.provider().syncState()->lastIncrementalSyncAt());
    }

    // A profile switch while a pass waits: nothing reaches the new store or the old one, and only
    // a verification or a day pull counts as interrupted.
    void aProfileSwitchAtEachWait_data()
    {
        QTest::addColumn<QString>("point");
        for (const char *row : {"users/me", "assignments", "a page", "company", "a verification", "repair", "reconcile",
                                "a push", "a day pull"})
            QTest::newRow(row) << QString::fromLatin1(row);
    }
    void aProfileSwitchAtEachWait()
    {
        QFETCH(QString, point);
        HarvestPassScene s;
        auto repair = std::make_shared<ScriptedRepair>();
        s.p().setDuplicateRepair(repair);
        s.addRemoteEntries(point == "reconcile" ? 450 : 3);
        // A linked entry Harvest no longer lists: the full pass asks for it by id.
        qint64 gone = 0;
        s.syncedEntry("7:00am", QStringLiteral("7:30am"), "Old", &gone);
        s.harvest.deleteEntry(gone);
        if (point == "a page")
            s.harvest.maxPageSize = 2;
        s.addEntry(15, 0, 16, 0, QStringLiteral("Mine"));
        s.p().queuePendingDay(QStringLiteral("2025-03-10"));
        s.f.commit();
        const QUuid first = s.profile();
        // An earlier import's flush the disk refused: owed to this profile's store, no other.
        QVERIFY(HarvestConfig{first}.setImportFlushOwed(true));
        bool switched = false;
        // Asks for another pass, then switches; `wait` lets the switch end before the pass goes on.
        const auto switchNow = [&](bool wait) {
            if (switched)
                return;
            switched = true;
            s.p().runSync(s.api, false);
            s.f.model.createProfile(QStringLiteral("Other"));
            if (wait)
                QVERIFY(QTest::qWaitFor([&] { return s.profile() != first; }));
        };
        const std::map<QString, std::pair<QByteArray, QString>> paths{
            {"users/me", {"GET", "/v2/users/me"}},
            {"assignments", {"GET", "/v2/users/me/project_assignments"}},
            {"a page", {"GET", "/v2/time_entries"}},
            {"company", {"GET", "/v2/company"}},
            {"a verification", {"GET", "/v2/time_entries/" + QString::number(gone)}},
            {"a push", {"POST", "/v2/time_entries"}}};
        qsizetype listings = 0;
        s.harvest.onArrival = [&](const FakeHarvestServer::Request &request) {
            if (request.method == "GET" && request.path == "/v2/time_entries" && request.query.hasQueryItem("from"))
                ++listings;
            if (point == "a day pull" && listings == 1)
                switchNow(true);
            const auto found = paths.find(point);
            if (found != paths.end() && request.method == found->second.first && request.path == found->second.second)
                switchNow(true);
        };
        if (point == "repair")
            repair->during = [&] { switchNow(true); };
        QObject::connect(&s.p(), &SyncProvider::stateChanged, &s.p(), [&] {
            const auto import = s.p().initialImport();
            if (point == "reconcile" && import && std::holds_alternative<SyncInitialImport::Progress>(import->phase)
                && std::get<SyncInitialImport::Progress>(import->phase).total == 450
                && std::get<SyncInitialImport::Progress>(import->phase).completed >= 100)
                switchNow(false);
        });

        s.pass(true);
        QVERIFY(QTest::qWaitFor([&] { return s.profile() != first; }));
        s.harvest.onArrival = nullptr;
        QTest::qWait(50);

        QVERIFY(switched);
        QVERIFY(!s.p().isSyncing());
        QVERIFY(!s.p().requestedFullReconciliation());
        const bool interrupted = point == "a verification" || point == "a day pull";
        const auto import = s.p().initialImport();
        QVERIFY(import);
        if (interrupted) {
            QCOMPARE(import->phase, SyncInitialImport::Phase(SyncInitialImport::Failed{
                                        text("sync.initial_import.interrupted", {text("sync.provider.harvest")})}));
        } else {
            QVERIFY(std::holds_alternative<SyncInitialImport::Progress>(import->phase));
        }
        QVERIFY(!s.p().lastError() && !s.p().hasOfflineError());
        // Nothing went to the new store, and nothing more to the old one.
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(0));
        QVERIFY(!s.context().hasChanges());
        QVERIFY(!s.p().syncState());
        // The flush of the new store does not settle what the old one owes.
        QVERIFY(HarvestConfig{first}.importFlushOwed());
        QVERIFY(!HarvestConfig{s.profile()}.importFlushOwed());
    }

    void aClockSetBackMakesTheNextPassFull()
    {
        HarvestPassScene s;
        s.pass();
        s.clock.advance(-3 * 86400);
        s.pass();
        s.clock.advance(600);
        s.pass();
        const auto listings = s.harvest.requestsMatching("GET", QStringLiteral("/v2/time_entries"));
        QCOMPARE(listings.size(), 3);
        QVERIFY(!listings[1].query.hasQueryItem("updated_since"));
        QVERIFY(listings[2].query.hasQueryItem("updated_since"));
    }

    void anAppClockAheadOfTheServerStillSeesLaterRemoteEdits()
    {
        HarvestPassScene s;
        // The server's clock runs two hours behind the application's.
        s.harvest.now = AppClock::now().addSecs(-7200);
        const qint64 id =
            s.harvest.addEntry(s.harvest.entry(10, 20, QStringLiteral("2025-03-09"), QStringLiteral("9:00am"),
                                               QStringLiteral("10:00am"), QStringLiteral("Before")));
        s.pass();
        s.clock.advance(600);
        s.harvest.now = s.harvest.now.addSecs(600);
        s.harvest.editEntry(id, {{"notes", "After"}});
        s.clock.advance(600);
        s.pass();
        QCOMPARE(s.context().fetch<StoredEntry>().front()->notes(), std::optional<QString>("After"));
        QCOMPARE(s.differences(), QStringList());
    }

    void theHarvestUsersZoneIsFollowed()
    {
        HarvestPassScene s;
        s.pass();
        QCOMPARE(s.state()->userTimeZoneIdentifier(), std::optional<QString>("Europe/Berlin"));
        s.harvest.me.timezone = QStringLiteral("Eastern Time (US & Canada)");
        s.clock.advance(600);
        s.pass();
        QCOMPARE(s.state()->userTimeZoneIdentifier(), std::optional<QString>("America/New_York"));
        QCOMPARE(s.p().harvestZone(), QTimeZone("America/New_York"));
        s.harvest.me.timezone = QStringLiteral("Atlantis Standard Time");
        s.clock.advance(600);
        s.pass();
        QVERIFY(!s.state()->userTimeZoneIdentifier());
    }

    // A week of use on both sides, store and Harvest equal after every pass.
    void aScriptedWeek()
    {
        HarvestPassScene s;
        s.addRemoteEntries(30);
        s.pass();
        QCOMPARE(s.differences(), QStringList());
        const auto next = [&](int hours) {
            s.clock.advance(hours * 3600);
            s.harvest.now = s.harvest.now.addSecs(hours * 3600);
        };

        // Monday: two local entries, one running then stopped.
        next(1);
        QVERIFY(s.addEntry(8, 0, 9, 0, QStringLiteral("Standup")));
        s.pass();
        QCOMPARE(s.differences(), QStringList());

        // Tuesday: a local edit, a remote edit and a remote deletion.
        next(24);
        auto locals = s.context().fetch<StoredEntry>(FetchDescriptor(field("notes") == QStringLiteral("Standup")));
        QCOMPARE(locals.size(), size_t(1));
        locals.front()->setNotes(QStringLiteral("Standup, long"));
        QVERIFY(s.f.model.save());
        const auto remote = s.harvest.entries();
        s.harvest.editEntry(remote[0].value("id").toInteger(), {{"notes", "Edited in Harvest"}});
        s.harvest.deleteEntry(remote[1].value("id").toInteger());
        s.pass();
        QCOMPARE(s.differences(), QStringList());

        // Wednesday: an approval, a move to another user and a local deletion.
        next(24);
        s.harvest.approveEntry(remote[2].value("id").toInteger());
        FakeHarvestServer::User grace{7002, QStringLiteral("Grace"), QStringLiteral("Hopper"),
                                      QStringLiteral("grace@example.com"), QStringLiteral("Europe/Berlin")};
        s.harvest.otherUsers.append(grace);
        s.harvest.moveEntryToUser(remote[3].value("id").toInteger(), grace);
        auto deleted =
            s.context().fetch<StoredEntry>(FetchDescriptor(field("notes") == QStringLiteral("Standup, long")));
        QVERIFY(s.f.model.deleteEntry(deleted.front()));
        s.pass();
        QCOMPARE(s.differences(), QStringList());

        // A week later: the full pass.
        next(24 * 5);
        s.pass();
        QCOMPARE(s.differences(), QStringList());
        QVERIFY(!s.p().lastError());
    }
};

TICKWELL_TEST(HarvestSyncPassTest)
#include "HarvestSyncPassTest.moc"
