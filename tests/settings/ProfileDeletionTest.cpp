/*
 * Checks the deletion of a profile at two levels. With a FakeDeleter, ProfileDeletion runs against
 * a scripted answer that can be held back, so its state can be seen halfway through; with a
 * FileScene it runs on an AppModel with a registry, a store file and a backup folder. In both
 * cases deleteProfile returns a task that awaitTask runs to its end, and the outcome shows either
 * as the finished signal or as an error message.
 */
#include "AwaitTask.h"
#include "BackupServiceScene.h"
#include "TestRegistry.h"
#include "model/TevraSchema.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"
#include "prefs/BundleInfo.h"
#include "prefs/Preferences.h"
#include "settings/DataSettingsModel.h"
#include "settings/ProfileDeletion.h"
#include "text/UuidText.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// The percent sign in the name is there on purpose: it would expose a title that treats the name
// as a format pattern.
const StoreProfile work{QUuid::createUuid(), QStringLiteral("Work 100%"), SyncProviderKind::local, {}, std::nullopt};

// The ways a deletion can end: the deleter returns true, returns false, or throws an AppError.
enum class Answer { deleted, refused, throws };

// A deleter that answers as told once `release` fires (at once without a hold).
struct FakeDeleter : QObject {
    Q_OBJECT

public:
    Answer answer = Answer::deleted;
    bool holds = false;
    // Filled before any hold, so a call is on record even while its answer is still out.
    QList<std::pair<QUuid, bool>> calls;

    ProfileDeletion::Deleter function()
    {
        // The lambda keeps a bare pointer to the fake, so the fake must outlive the tasks it
        // started. The tests therefore declare it ahead of the deletion.
        return [this](QUuid id, bool deleteBackups) -> QCoro::Task<bool> {
            calls.append({id, deleteBackups});
            if (holds)
                co_await qCoro(this, &FakeDeleter::release);
            // The answer is read after the hold, so what counts is its value at the time of
            // release.
            if (answer == Answer::throws)
                throw AppError(QStringLiteral("error.file.remove"), {QStringLiteral("/data/x")},
                               QStringLiteral("disk full"));
            co_return answer == Answer::deleted;
        };
    }

signals:
    void release();
};

// A second profile "Work" with its store file and a backup folder, and the backup service bound to
// the model for its folders.
struct FileScene {
    FileScene()
    {
        // Starts from the services already in place and swaps just the two for backups, so the
        // others stay bound.
        AppModelServices bound = s.app.services.all();
        bound.backups = &s.service;
        bound.backupFolders = &s.service;
        s.app.model.setServices(bound);
        StoreRegistry &registry = s.store().registry();
        // The profile goes straight into the registry, past the model, which is why copyRegistry
        // has to follow: without it the model would not list the second profile.
        registry.profiles.append(work);
        registry.write();
        s.app.model.copyRegistry();
        // The container is a temporary, opened and closed in this one statement. It is needed for
        // the store file it leaves behind, which the deletion must then remove.
        StoreContainer(tevraSchemaV3(), *s.store().storeURL(work));
    }
    QString folder() const { return s.profileFolder(work.id); }
    void writeBackup()
    {
        QDir().mkpath(folder());
        // A file inside makes sure that deleting the backups copes with a folder that is not
        // empty.
        QFile backup(QDir(folder()).filePath(QStringLiteral("old.gz")));
        QVERIFY(backup.open(QIODevice::WriteOnly));
        backup.write("backup");
    }

    BackupServiceScene s;
};

} // namespace

Q_DECLARE_METATYPE(Answer)

class ProfileDeletionTest : public QObject
{
    Q_OBJECT

private slots:
    void theTitleShowsTheNameAsTyped()
    {
        FakeDeleter deleter;
        ProfileDeletion deletion(work, deleter.function());
        QVERIFY(deletion.title().contains(QStringLiteral("Work 100%")));
    }

    void outcomes_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<QString>("message");
        QTest::newRow("deleted") << Answer::deleted << true << QString();
        QTest::newRow("refused") << Answer::refused << false
                                 << localizedText(QStringLiteral("settings.profiles.delete.unavailable"));
        // The expected text is built from an AppError without the "disk full" that the fake passes
        // along, so that detail must not turn up in the message.
        QTest::newRow("throws")
            << Answer::throws << false
            << localizedText(
                   QStringLiteral("settings.profiles.delete.error"),
                   {AppError(QStringLiteral("error.file.remove"), {QStringLiteral("/data/x")}).localizedDescription()});
    }
    void outcomes()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, finished);
        QFETCH(QString, message);
        FakeDeleter deleter;
        deleter.answer = answer;
        // The hold keeps the task suspended, so the checks below see a deletion that is really
        // under way.
        deleter.holds = true;
        ProfileDeletion deletion(work, deleter.function());
        QSignalSpy done(&deletion, &ProfileDeletion::finished);
        deletion.setDeletesBackups(true);
        auto task = deletion.deleteProfile();
        QVERIFY(deletion.isDeleting());
        QVERIFY(!deletion.canDismiss());
        // Nothing changes while it runs.
        deletion.setDeletesBackups(false);
        QVERIFY(deletion.deletesBackups());
        // A signal is not remembered, so it may be sent only once the deleter is waiting for it.
        // Sent before deleteProfile, it would be lost and the task would not end.
        emit deleter.release();
        awaitTask(std::move(task));
        // The choice made before the start is the one passed on; the attempt to turn it off midway
        // has no effect.
        QCOMPARE(deleter.calls, (QList<std::pair<QUuid, bool>>{{work.id, true}}));
        QVERIFY(!deletion.isDeleting());
        QCOMPARE(done.size(), finished ? 1 : 0);
        QCOMPARE(deletion.errorMessage().value_or(QString()), message);
    }

    void aRetryClearsTheMessage()
    {
        FakeDeleter deleter;
        deleter.answer = Answer::refused;
        ProfileDeletion deletion(work, deleter.function());
        awaitTask(deletion.deleteProfile());
        QVERIFY(deletion.errorMessage());
        deleter.holds = true;
        deleter.answer = Answer::throws;
        auto retry = deletion.deleteProfile();
        // The old message must go as soon as the retry starts, not when its answer comes, so the
        // check stands before the release.
        QVERIFY(!deletion.errorMessage());
        emit deleter.release();
        awaitTask(std::move(retry));
        QVERIFY(deletion.errorMessage());
        QVERIFY(deletion.canDismiss());
    }

    void theSheetMayGoWhileItRuns()
    {
        FakeDeleter deleter;
        deleter.holds = true;
        // Created on the heap so that it can be destroyed while its task is suspended. The task
        // must then run to its end without touching the deleted object.
        auto *deletion = new ProfileDeletion(work, deleter.function());
        auto task = deletion->deleteProfile();
        delete deletion;
        emit deleter.release();
        awaitTask(std::move(task));
        QCOMPARE(deleter.calls.size(), 1);
    }

    void backupsStayUnlessAsked_data()
    {
        QTest::addColumn<bool>("deleteBackups");
        QTest::addColumn<bool>("hasFolder");
        QTest::newRow("kept") << false << true;
        QTest::newRow("deleted") << true << true;
        // Asking to delete backups that do not exist is no error: the deletion must still finish
        // without a message.
        QTest::newRow("no folder") << true << false;
    }
    void backupsStayUnlessAsked()
    {
        QFETCH(bool, deleteBackups);
        QFETCH(bool, hasFolder);
        FileScene scene;
        if (hasFolder)
            scene.writeBackup();
        ProfileDeletion deletion(scene.s.app.model, work);
        QSignalSpy done(&deletion, &ProfileDeletion::finished);
        deletion.setDeletesBackups(deleteBackups);
        awaitTask(deletion.deleteProfile());
        QCOMPARE(done.size(), 1);
        QVERIFY(!deletion.errorMessage());
        // The scene starts with two profiles, so the active one is left.
        QCOMPARE(scene.s.app.model.profiles().size(), 1);
        QVERIFY(!QFile::exists(*scene.s.store().storeURL(work)));
        // The folder is there afterwards only if it was there before and was not to be deleted:
        // true for "kept", false for the other two rows.
        QCOMPARE(QFileInfo::exists(scene.folder()), hasFolder && !deleteBackups);
    }

    // A failed backup kept for the profile deleted is told no more: the line names the other profiles
    // whose backup failed, and goes when it told that profile's alone.
    void aDeletedProfilesBackupFailureGoesWithIt_data()
    {
        QTest::addColumn<bool>("activeFailedToo");
        QTest::newRow("its failure alone") << false;
        QTest::newRow("beside the active profile's") << true;
    }
    void aDeletedProfilesBackupFailureGoesWithIt()
    {
        QFETCH(bool, activeFailedToo);
        FileScene scene;
        Preferences &prefs = scene.s.app.prefs;
        const StoreProfile active = scene.s.app.model.profiles().first();
        QStringList failed{uuidUpper(work.id)};
        if (activeFailedToo)
            failed.prepend(uuidUpper(active.id));
        prefs.setLastAutomaticBackupFailedProfileIDs(failed);
        prefs.setLastAutomaticBackupFailedAt(sceneNow);
        // Built before the deletion and read again after it, so the failure line has to follow the
        // change in the same object.
        DataSettingsModel data(scene.s.app.model, scene.s.service);
        QVERIFY(data.showsFailure());

        ProfileDeletion deletion(scene.s.app.model, work);
        awaitTask(deletion.deleteProfile());
        QVERIFY(!deletion.errorMessage());
        // With the deleted profile's failure alone the list has nothing left to tell and the line
        // goes. With both, it stays and names just the active profile.
        QCOMPARE(data.showsFailure(), activeFailedToo);
        if (activeFailedToo)
            QCOMPARE(data.failureText(), localizedText(QStringLiteral("settings.data.automatic_backup_failed.named"),
                                                       {QLocale().quoteString(active.name), appDisplayName()}));
    }

    void theActiveProfileIsRefused()
    {
        FileScene scene;
        const StoreProfile active = scene.s.app.model.profiles().first();
        ProfileDeletion deletion(scene.s.app.model, active);
        awaitTask(deletion.deleteProfile());
        // The model refuses by answering false, not by throwing, so the text is the same as for
        // the "refused" row of outcomes.
        QCOMPARE(deletion.errorMessage(), localizedText(QStringLiteral("settings.profiles.delete.unavailable")));
        QCOMPARE(scene.s.app.model.profiles().size(), 2);
    }
};

TICKWELL_TEST(ProfileDeletionTest)
#include "ProfileDeletionTest.moc"
