/*
 * Checks how the app model renames, removes and generates profiles, comparing the registry in
 * memory, its saved copy, the store files, the backup folders and the preferences. Tests that need
 * real files build a FileScene, while the others use a bare AppModelFixture under a fixed clock.
 * Removal is a task that must be awaited for its result. A profile switch only runs from the event
 * loop, so a test requests it, calls runQueuedSwitches and then looks at the active profile.
 */
#include "AppModelFixture.h"
#include "AwaitTask.h"
#include "FakeKeychain.h"
#include "FixedClock.h"
#include "TemporaryHome.h"
#include "TestRegistry.h"
#include "backup/BackupService.h"
#include "model/StoredProfileSettings.h"
#include "model/StoredProject.h"
#include "model/TevraSchema.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"
#include "prefs/ProfileLastSeen.h"
#include "text/UuidText.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

// The model queues a switch instead of making it inside the call, so assertions about the active
// profile, its caches or its preferences hold only after this has run. One pass is enough for
// several queued switches, as the test with two demos shows.
void runQueuedSwitches()
{
    QCoreApplication::processEvents();
}

// Keeps the registry's order, which the tests rely on when they skip the leading profiles with
// mid().
QStringList profileNames(const AppModel &model)
{
    QStringList names;
    for (const StoreProfile &profile : model.store().registry().profiles)
        names << profile.name;
    return names;
}

// A profile store in a file, a second profile "Work" with its store file and a backup, and the
// backup service with its one writer bound to the model.
struct FileScene {
    // The order matters: the services are bound first, then the profile is registered, and only
    // then can its store path and backup folder be asked for by its id.
    FileScene()
    {
        AppModelServices bound = f.services.all();
        // A copy of the fixture's services with just the two backup entries replaced, so the other
        // fakes stay in place. It has no effect until setServices hands it over.
        bound.backups = &backups;
        bound.backupFolders = &backups;
        f.model.setServices(bound);
        work = StoreProfile{QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::local, noon, std::nullopt};
        StoreRegistry &registry = f.model.store().registry();
        registry.profiles.append(work);
        registry.write();
        // The model keeps its own profile list beside the registry. The registry was edited
        // directly here, so the list is brought level by hand.
        f.model.copyRegistry();
        // The temporary container creates the store file and is destroyed at the end of the
        // statement, so this scene holds no open connection to the file that a test may remove.
        StoreContainer(tevraSchemaV3(), storeFile());
        QDir().mkpath(backupFolder());
        QFile backup(backupFolder() + QStringLiteral("/old.gz"));
        QVERIFY(backup.open(QIODevice::WriteOnly));
        backup.write("backup");
    }

    // This and backupFolder() dereference an optional without checking it, so they need a store
    // kept in files, which is what the fixture below is given.
    QString storeFile() const { return *f.model.store().storeURL(work); }
    QString backupFolder() const { return *backups.backupFolder(work.id); }
    // Whether the writer still writes automatic backups into the folder.
    bool writerWritesInto(const QString &folder)
    {
        // One folder with no further content is passed, so a count of 1 means that the writer
        // accepted it and any other count means that it did not.
        return backups.fileWriter()
                   .writeAutomaticBackups({{folder, {}}}, QStringLiteral("Tickwell"), noon, std::nullopt)
                   .result()
                   .written
               == 1;
    }

    // Members are built in this order and destroyed in reverse. The clock is fixed before anything
    // reads the time, the home exists before the fixture makes a store in it, and the backup
    // service, which refers to the model, goes before the model does.
    FixedClock clock{noon};
    TemporaryHome home;
    AppModelFixture f{[this] { return home.makeStore(); }, {LaunchEnvironment{}}};
    BackupService backups{f.model};
    StoreProfile work;
};

// The cases in which deleteProfile answers false and leaves everything as it was.
enum class Refusal { active, unknown, onlyProfile, alreadyRemoving };

} // namespace

// Needed for the enum to travel through QTest's data columns, and it has to stand outside the
// namespace.
Q_DECLARE_METATYPE(Refusal)

// Renaming and removing profiles, and the demonstration and stress-test profiles.
class AppModelProfilesTest : public QObject
{
    Q_OBJECT

private slots:
    void renameTrimsAndIgnoresAnEmptyName()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        const QUuid id = f.model.activeProfileID();
        f.model.renameProfile(id, QStringLiteral("  Consulting\n"));
        QCOMPARE(f.model.profiles().first().name, QStringLiteral("Consulting"));
        // A space and a tab trim to nothing, so the call changes nothing and the earlier name
        // stays.
        f.model.renameProfile(id, QStringLiteral(" \t"));
        QCOMPARE(f.model.profiles().first().name, QStringLiteral("Consulting"));
        // Reads the registry back from where it is saved, to show that the rename was written and
        // not just kept in memory.
        QCOMPARE(StoreRegistry::load()->profiles.first().name, QStringLiteral("Consulting"));
    }

    // Reconnecting a profile under its own name keeps the name; another profile's name is not taken.
    void syncRenameKeepsTheProfilesOwnName()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        f.model.renameProfile(f.model.activeProfileID(), QStringLiteral("Acme"));
        // The active profile already holds "Acme". If its own name counted as taken, it would come
        // out as "Acme 2".
        f.model.updateProfileInRegistry(QStringLiteral("Acme"));
        QCOMPARE(f.model.profiles().first().name, QStringLiteral("Acme"));
        f.model.addSyncProfile(QUuid::createUuid(), QStringLiteral("Beta"), SyncProviderKind::harvest);
        // "Beta" now belongs to the other profile, so the active one gets the first free number,
        // "Beta 2".
        f.model.updateProfileInRegistry(QStringLiteral("Beta"));
        QCOMPARE(f.model.profiles().first().name, QStringLiteral("Beta 2"));
    }

    void removalRefusals_data()
    {
        QTest::addColumn<Refusal>("refusal");
        QTest::newRow("active profile") << Refusal::active;
        QTest::newRow("unknown id") << Refusal::unknown;
        QTest::newRow("only profile") << Refusal::onlyProfile;
        QTest::newRow("already being removed") << Refusal::alreadyRemoving;
    }

    void removalRefusals()
    {
        QFETCH(Refusal, refusal);
        FileScene s;
        QUuid id = s.work.id;
        switch (refusal) {
        case Refusal::active:
            id = s.f.model.activeProfileID();
            break;
        case Refusal::unknown:
            id = QUuid::createUuid();
            break;
        case Refusal::onlyProfile:
            // Takes the active profile out of the registry and leaves Work alone in it. Work is
            // not the active profile, so the refusal has to come from its being the last one.
            s.f.model.store().registry().profiles.removeFirst();
            break;
        case Refusal::alreadyRemoving:
            // Puts the id among the removals in progress without starting one, so no real task can
            // interfere.
            s.f.model.setDeletingProfileIDs({id});
            break;
        }
        // Both are copies taken before the call, so a change made to the model's own objects would
        // show in the comparisons below.
        const auto registry = s.f.model.store().registry();
        const auto deleting = s.f.model.deletingProfileIDs();
        // A refusal is an ordinary false result. An error is kept for a removal that was started
        // and failed, as in failedRemovalKeepsTheProfileAndItsBackups.
        QCOMPARE(awaitTask(s.f.model.deleteProfile(id, true)), false);
        QCOMPARE(s.f.model.store().registry(), registry);
        QCOMPARE(s.f.model.deletingProfileIDs(), deleting);
        QVERIFY(QFile::exists(s.storeFile()));
        QVERIFY(QFile::exists(s.backupFolder() + QStringLiteral("/old.gz")));
    }

    void removalTakesTheStoreAndTheBackups()
    {
        FileScene s;
        s.f.prefs.markProfileOnboarded(s.work.id);
        // The reminder preferences work on one loaded profile at a time, so Work is loaded before
        // the setting is written under its key.
        s.f.prefs.inactivityReminder().load(s.work.id);
        s.f.prefs.inactivityReminder().setEnabled(true);
        // Proves that the key exists beforehand. Without this, its absence after the removal would
        // prove nothing.
        QVERIFY(s.f.defaults.app.contains(InactivityReminderPreferences::storageKey(s.work.id)));
        ProfileLastSeen::note(s.work.id, noon);

        QVERIFY(awaitTask(s.f.model.deleteProfile(s.work.id, true)));
        QCOMPARE(profileNames(s.f.model).size(), 1);
        // The model's list and the registry must shrink together, and the next check covers the
        // saved copy.
        QCOMPARE(s.f.model.profiles(), s.f.model.store().registry().profiles);
        QCOMPARE(StoreRegistry::load()->profiles.size(), 1);
        QVERIFY(!QFile::exists(s.storeFile()));
        QVERIFY(!QFileInfo::exists(s.backupFolder()));
        QVERIFY(!s.f.prefs.onboardedProfileIDs().contains(uuidUpper(s.work.id)));
        QVERIFY(!s.f.defaults.app.contains(InactivityReminderPreferences::storageKey(s.work.id)));
        QVERIFY(!s.f.defaults.app.contains(ProfileLastSeen::storageKey(s.work.id)));
        QVERIFY(s.f.model.deletingProfileIDs().isEmpty());
        // The writer must also have let go of the folder, or a later automatic backup would bring
        // back what was just deleted.
        QVERIFY(!s.writerWritesInto(s.backupFolder()));
    }

    void keptBackupsGetNoMoreAutomaticBackups()
    {
        FileScene s;
        // With false as the second argument the backup files stay, yet the writer stops using the
        // folder just as it does when they are deleted.
        QVERIFY(awaitTask(s.f.model.deleteProfile(s.work.id, false)));
        QVERIFY(QFile::exists(s.backupFolder() + QStringLiteral("/old.gz")));
        QVERIFY(!s.writerWritesInto(s.backupFolder()));
    }

    // A store file that cannot be removed (a folder in its place: permissions do not stop root)
    // leaves the profile registered and switchable, with its backups in use.
    void failedRemovalKeepsTheProfileAndItsBackups()
    {
        FileScene s;
        QVERIFY(QFile::remove(s.storeFile()));
        // Making "inside" turns the store's path into a folder that is not empty, so removing it
        // as a file fails.
        QVERIFY(QDir().mkpath(s.storeFile() + QStringLiteral("/inside")));

        const AppError error = awaitError<AppError>(s.f.model.deleteProfile(s.work.id, true));
        QCOMPARE(error.key(), QStringLiteral("profiles.error.delete_failed"));
        // The profile must come out of the failure registered and no longer marked as being
        // deleted, or the later switch to it would be refused.
        QVERIFY(s.f.model.store().registry().profile(s.work.id));
        QVERIFY(s.f.model.deletingProfileIDs().isEmpty());
        QVERIFY(QFile::exists(s.backupFolder() + QStringLiteral("/old.gz")));
        QVERIFY(s.writerWritesInto(s.backupFolder()));

        // Must be announced before the switch runs, because QTest only accepts messages it was
        // told of in advance. The folder at the store's path cannot be opened, but the profile
        // still becomes the active one.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Store failed to open")));
        s.f.model.switchProfile(s.work.id);
        runQueuedSwitches();
        QCOMPARE(s.f.model.activeProfileID(), s.work.id);
    }

    void secondRemovalIsRefusedAndNoSwitchReachesTheProfile()
    {
        FileScene s;
        {
            // The first removal waits for the keychain until released, however fast the backup writer is.
            FakeKeychain keychain;
            keychain.holdJobs = true;
            auto first = s.f.model.deleteProfile(s.work.id, false);
            // The id is marked before deleteProfile returns, not when its task finishes, which is
            // what lets the next two calls be turned away.
            QCOMPARE(s.f.model.deletingProfileIDs(), QSet<QUuid>{s.work.id});
            QCOMPARE(awaitTask(s.f.model.deleteProfile(s.work.id, true)), false);
            s.f.model.switchProfile(s.work.id);
            // Waits in the event loop until the removal has reached the keychain, so the switch
            // requested above gets its chance to run while the removal is still under way.
            QTRY_VERIFY(keychain.pendingJobs() > 0);
            // Holding is turned off before the release, so that a job arriving afterwards is not
            // held with nobody left to release it.
            keychain.holdJobs = false;
            keychain.releaseJobs();
            QVERIFY(awaitTask(std::move(first)));
        }
        // The fake keychain ended with the block above, so the home's own credential store is put
        // in its place before more events run.
        setCredentialStoreOverride(&s.home.credentials);
        runQueuedSwitches();
        QVERIFY(s.f.model.activeProfileID() != s.work.id);
        // Still at its starting value, so no switch has loaded other data in the meantime.
        QCOMPARE(s.f.model.dataVersion(), 0);
        // The first call asked to keep the backups and the refused second one to delete them. The
        // file's survival shows that the second had no effect.
        QVERIFY(QFile::exists(s.backupFolder() + QStringLiteral("/old.gz")));
    }

    void inMemoryRemovalSkipsTheBackups()
    {
        FixedClock clock(noon);
        // Built without a store factory, unlike FileScene. The backup service is bound all the
        // same, so the removal has to cope with a profile that has no backup folder.
        AppModelFixture f;
        BackupService backups(f.model);
        AppModelServices bound = f.services.all();
        bound.backups = &backups;
        bound.backupFolders = &backups;
        f.model.setServices(bound);
        f.model.addSyncProfile(QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::local);
        QVERIFY(awaitTask(f.model.deleteProfile(f.model.profiles().last().id, true)));
        QCOMPARE(f.model.profiles().size(), 1);
    }

    void generatedProfileNamesAreUnique_data()
    {
        QTest::addColumn<QString>("userProfile");
        QTest::addColumn<QStringList>("demos");
        QTest::newRow("two demos") << QString() << QStringList{QStringLiteral("Demo"), QStringLiteral("Demo 2")};
        // The user already owns "Demo 2", so the first demo takes "Demo" and the second skips to
        // "Demo 3".
        QTest::newRow("a user's Demo 2") << QStringLiteral("Demo 2")
                                         << QStringList{QStringLiteral("Demo"), QStringLiteral("Demo 3")};
    }

    // A generated profile's name counts as taken from its request, before its switch has run and
    // registered it.
    void generatedProfileNamesAreUnique()
    {
        QFETCH(QString, userProfile);
        QFETCH(QStringList, demos);
        FixedClock clock(noon);
        AppModelFixture f;
        f.model.renameProfile(f.model.activeProfileID(), QStringLiteral("Personal"));
        if (!userProfile.isEmpty())
            f.model.createProfile(userProfile);
        // Both requests come before any switch has run. If only registered names counted, the two
        // would both be called "Demo".
        f.model.createDemoProfile();
        f.model.createDemoProfile();
        runQueuedSwitches();
        // Skips "Personal" and, where there is one, the user's own profile, leaving the demos in
        // the order they were requested.
        QCOMPARE(profileNames(f.model).mid(userProfile.isEmpty() ? 1 : 2), demos);
        // One generation for each switch: two for the demos, and a third when createProfile was
        // called as well.
        QCOMPARE(f.model.storeGeneration(), userProfile.isEmpty() ? 2 : 3);
    }

    void demoProfileIsOnboardedAndFilled()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        f.model.createDemoProfile();
        runQueuedSwitches();
        const QUuid demo = f.model.store().registry().profiles.last().id;
        QCOMPARE(f.model.activeProfileID(), demo);
        QVERIFY(f.model.prefs().onboardedProfileIDs().contains(uuidUpper(demo)));
        QCOMPARE(f.model.caches().projects().size(), size_t(1));
        // The sample data must already be saved, not left as pending changes in the context.
        QVERIFY(!f.context().hasChanges());
    }

    // A demo whose data cannot be saved says so instead of leaving an empty profile without a word.
    void failedDemoSaveIsRolledBackAndShown()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        f.sampleData.refuseSaving = true;
        f.model.renameProfile(f.model.activeProfileID(), QStringLiteral("Personal"));
        f.model.createDemoProfile();
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Creating sample data failed")));
        runQueuedSwitches();
        const QUuid demo = f.model.store().registry().profiles.last().id;
        // The switch itself is not undone. The user stands in the new, empty profile and is told
        // why it is empty.
        QCOMPARE(f.model.activeProfileID(), demo);
        QVERIFY(f.model.pending().errorMessage);
        // The message is built with an empty reason and compared as a beginning, so the test does
        // not depend on the wording of the underlying error.
        QVERIFY(f.model.pending().errorMessage->startsWith(
            localizedText(QStringLiteral("store.error.save_named"), {QStringLiteral("Demo"), QString()})));
        QVERIFY(f.model.caches().projects().empty());
        QVERIFY(!f.context().hasChanges());
    }

    // A generated profile is whole in its data file once it is made, as a restored one is: the file
    // copied alone, or its log lost, still holds it.
    void aGeneratedProfileIsWholeInItsFileAlone_data()
    {
        QTest::addColumn<bool>("stressTest");
        QTest::newRow("demo") << false;
        QTest::newRow("stress test") << true;
    }
    void aGeneratedProfileIsWholeInItsFileAlone()
    {
        QFETCH(bool, stressTest);
        FileScene s;
        // Starts from the services bound to the model, not from the fixture's, so that the backup
        // service set by FileScene stays bound.
        AppModelServices services = s.f.model.services();
        services.sampleData = &s.f.sampleData;
        s.f.model.setServices(services);
        if (stressTest)
            s.f.model.createStressTestProfile();
        else
            s.f.model.createDemoProfile();
        runQueuedSwitches();
        // The generated profile is registered once its switch goes ahead.
        const StoreProfile generated = s.f.model.store().registry().profiles.last();
        QCOMPARE(s.f.model.activeProfileID(), generated.id);
        QCOMPARE(s.f.model.caches().projects().size(), size_t(1));
        const QString path = *s.f.model.store().storeURL(generated);
        const QString alone = QDir(s.home.path()).filePath(QStringLiteral("alone.store"));
        // Only the store file itself is copied, without any log beside it. A project still waiting
        // in the log would be missing from the count below.
        QVERIFY(QFile::copy(path, alone));
        StoreContainer copy(tevraSchemaV3(), alone);
        QCOMPARE(copy.mainContext().fetchCount<StoredProject>(), qint64(1));
    }

    void stressTestProfileHasItsGoalAndSelectsTheGeneratedDay()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        // The day before the fixed clock's date, so a selection left on today would fail the last
        // check.
        f.sampleData.stressTestDay = QDateTime(QDate(2026, 3, 9), QTime(0, 0)).toUTC();
        f.model.createStressTestProfile();
        runQueuedSwitches();
        const StoreProfile profile = f.model.store().registry().profiles.last();
        QCOMPARE(profile.name, localizedText(QStringLiteral("profile.stress_test_name")));
        QCOMPARE(f.model.activeProfileID(), profile.id);
        QVERIFY(f.model.prefs().onboardedProfileIDs().contains(uuidUpper(profile.id)));
        QCOMPARE(f.prefs.goalMode(), GoalMode::daily);
        QCOMPARE(f.prefs.weeklyGoalHours(), 38.0);
        QCOMPARE(f.prefs.workDaysPerWeek(), 5);
        QCOMPARE(f.model.selectedDate(), f.sampleData.stressTestDay);
    }

    void failedStressTestDataIsShownWithTheBaseName()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        // Occupies the base name, so the generated profile has to be registered under another one.
        // The error is still expected to show the base name.
        f.model.addSyncProfile(QUuid::createUuid(), localizedText(QStringLiteral("profile.stress_test_name")),
                               SyncProviderKind::local);
        f.sampleData.stressTestError = QStringLiteral("disk full");
        const QDateTime selected = f.model.selectedDate();
        f.model.createStressTestProfile();
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Creating stress-test data failed")));
        runQueuedSwitches();
        QCOMPARE(f.model.pending().errorMessage,
                 std::optional(localizedText(
                     QStringLiteral("store.error.save_named"),
                     {localizedText(QStringLiteral("profile.stress_test_name")), QStringLiteral("disk full")})));
        // The day is selected only when the data was created, so after a failure the earlier
        // selection stands.
        QCOMPARE(f.model.selectedDate(), selected);
        QVERIFY(f.model.caches().projects().empty());
        QVERIFY(!f.context().hasChanges());
    }
};

// Registers the class with the test runner. The moc output is included below because a Q_OBJECT
// class defined in a source file needs it in the same unit.
TICKWELL_TEST(AppModelProfilesTest)
#include "AppModelProfilesTest.moc"
