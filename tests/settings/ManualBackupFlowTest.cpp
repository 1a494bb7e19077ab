/*
 * Exercises ManualBackupFlow, which exports a backup to a chosen file and restores one after a
 * confirmation. A restore goes through chooseRestore(), which asks for a file and reads it, then
 * confirmRestore() or cancelRestore(), and ends in a summary or in an error on the app model. Most
 * cases use a recording service and a stub file chooser; those about the file's contents or a
 * failing write use the real BackupService on a temporary folder. Reading, writing and restoring
 * finish later, so tests wait for canRestore(), for the confirmation or for the returned task
 * before they look at results.
 */
#include "AppModelFixture.h"
#include "AwaitTask.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "RecordingBackupService.h"
#include "StandInScene.h"
#include "StubFileChooser.h"
#include "TestRegistry.h"
#include "backup/BackupIO.h"
#include "backup/BackupService.h"
#include "backup/Gzip.h"
#include "platform/LocalizedText.h"
#include "settings/ManualBackupFlow.h"
#include "text/UuidText.h"
#include "time/DateFormatter.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A fixed moment, so that dates in backups and summaries do not depend on the day the tests run.
const QDateTime now(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC);

// The order of the members matters: the flow keeps working with the model, the service and the
// chooser, so it is built last and destroyed first. The clock comes before the app, so the model
// is already created at the fixed time.
struct Scene {
    explicit Scene(LaunchEnvironment launch = {}) : app(AppModel::Options{std::move(launch)}) {}

    FixedClock clock{now};
    AppModelFixture app;
    RecordingBackupService backups;
    StubFileChooser chooser;
    ManualBackupFlow flow{app.model, backups, chooser};

    // Failures are reported on the app model, not kept in the flow, which is why they can outlive
    // it.
    std::optional<QString> error() const { return app.model.pending().errorMessage; }
    // Chooses the file and waits until it was read (or refused).
    void choose(const QString &path)
    {
        // The answer is set before the question is asked, since the stub replies with whatever it
        // holds then. While a file is being read canRestore() is false, so its return to true
        // marks the end of the reading, whether that succeeded or not.
        chooser.answer = path;
        flow.chooseRestore();
        QTRY_VERIFY(flow.canRestore());
    }
};

// Gives an empty path when the file cannot be opened or not every byte is accepted. The file is
// closed, and so flushed, when it goes out of scope on return, before the caller uses the path.
QString written(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

class ManualBackupFlowTest : public QObject
{
    Q_OBJECT

private slots:
    // The first export finds no answer in the chooser, which is a cancelled dialog: a name was
    // suggested, but the service is not asked to write. The second one passes on exactly the path
    // that was chosen.
    void exportWritesTheChosenFileOnly()
    {
        Scene s;
        s.flow.exportBackup();
        QCOMPARE(s.chooser.suggestedNames, QStringList{s.backups.fileName});
        QVERIFY(s.backups.exportedPaths.isEmpty());
        s.chooser.answer = QStringLiteral("/tmp/out.json");
        s.flow.exportBackup();
        QCOMPARE(s.backups.exportedPaths, QStringList{QStringLiteral("/tmp/out.json")});
    }

    void anExportWithoutClientsAndProjectsLeavesThemOut()
    {
        FixedClock clock{now};
        AppModelFixture app;
        app.project(QStringLiteral("Site"));
        app.entry(now.addSecs(-3600), 1800);
        app.commit();
        // Projects that can merely be read here are left out of an export. The project still
        // exists in the store, so its absence from the file comes from this setting and not from
        // missing data.
        app.provider().capabilitiesValue.projects = FeatureAccess::readOnly;
        BackupService service(app.model);
        StubFileChooser chooser;
        ManualBackupFlow flow(app.model, service, chooser);
        QTemporaryDir folder;
        chooser.answer = folder.filePath(QStringLiteral("export.json"));
        flow.exportBackup();
        // Encoded and written on the backup writer.
        QTRY_VERIFY(QFile::exists(*chooser.answer));
        QFile file(*chooser.answer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Decoded from the file itself, to check what was really written. Projects and clients are
        // absent rather than empty lists, and the flag says so, while the entry is still there.
        const BackupIO::Backup backup = BackupIO::decoder().decodeBackup(file.readAll());
        QVERIFY(!backup.includesProjectsAndClients);
        QVERIFY(!backup.projects);
        QVERIFY(!backup.clients);
        QCOMPARE(backup.entries.size(), 1);
        QVERIFY(!app.model.pending().errorMessage);
    }

    void aFailedExportIsReported()
    {
        FixedClock clock{now};
        AppModelFixture app;
        BackupService service(app.model);
        StubFileChooser chooser;
        ManualBackupFlow flow(app.model, service, chooser);
        QTemporaryDir folder;
        // The folder named missing is never created, so opening the file for writing has to fail.
        chooser.answer = folder.filePath(QStringLiteral("missing/export.json"));
        // Set up before the export, so that it is listening when the failure is logged.
        LogCapture log;
        flow.exportBackup();
        QTRY_VERIFY(app.model.pending().errorMessage.has_value());
        const auto error = app.model.pending().errorMessage;
        QVERIFY(error.has_value());
        // Formatting the text with an empty argument gives its fixed beginning. What follows is
        // the system's reason, which differs between platforms.
        QVERIFY(error->startsWith(localizedText(QStringLiteral("settings.data.error.write"), {QString()})));
        QVERIFY(log.contains(QStringLiteral("Backup export failed")));
    }

    void aGzipBackupRestoresLikeAPlainOne_data()
    {
        QTest::addColumn<bool>("gzip");
        QTest::newRow("plain") << false;
        QTest::newRow("gzip") << true;
    }
    void aGzipBackupRestoresLikeAPlainOne()
    {
        QFETCH(bool, gzip);
        FixedClock clock{now};
        AppModelFixture app;
        BackupService service(app.model);
        StubFileChooser chooser;
        ManualBackupFlow flow(app.model, service, chooser);
        BackupIO::Backup backup;
        backup.exportedAt = now;
        BackupIO::Entry entry;
        entry.spentDate = QStringLiteral("2025-06-14");
        entry.seconds = 60;
        // The backup lists no projects; the project is known by this name on the entry alone, and
        // the restore has to create it.
        entry.projectName = QStringLiteral("Replacement");
        backup.entries = {entry};
        const QByteArray json = BackupIO::encoder().encode(backup);
        QTemporaryDir folder;
        // Both rows use the name b.json, so compression has to be recognized from the contents and
        // not from a file ending.
        chooser.answer = written(folder, QStringLiteral("b.json"), gzip ? Gzip::compress(json) : json);
        flow.chooseRestore();
        QTRY_VERIFY(flow.isConfirmingRestore());
        awaitTask(flow.confirmRestore());
        // The second number counts projects and the third entries: the one entry, and the project
        // made from its name. Both rows must give the same summary.
        QCOMPARE(flow.restoreSummary(), ManualBackupFlow::summaryText({0, 1, 1}));
        QVERIFY(!app.model.pending().errorMessage);
    }

    void theFixtureTextSkipsTheDialog_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("a document") << QStringLiteral("{\"format\":\"tevra-backup\"}");
        QTest::newRow("empty") << QString();
    }
    void theFixtureTextSkipsTheDialog()
    {
        QFETCH(QString, value);
        QProcessEnvironment environment;
        // The variable's text takes the place of the file's contents. No dialog is opened, but the
        // confirmation is still asked for.
        environment.insert(QStringLiteral("TICKWELL_RESTORE_FIXTURE_JSON"), value);
        Scene s(LaunchEnvironment{{}, environment});
        // The refusal is prepared in the service, so an error at the end shows that the flow
        // handed the text over instead of judging it itself.
        s.backups.restoreError = AppError(QStringLiteral("backup.error.unrecognized"), {QStringLiteral("Tickwell")});
        s.flow.chooseRestore();
        QCOMPARE(s.chooser.restoreQuestions, 0);
        QVERIFY(s.flow.isConfirmingRestore());
        awaitTask(s.flow.confirmRestore());
        // The service receives the bytes exactly as given, with no parsing or trimming on the way.
        QCOMPARE(s.backups.restoredBytes, QList<QByteArray>{value.toUtf8()});
        // The service is the one to refuse what it cannot read, even nothing at all.
        QVERIFY(s.error().has_value());
        QVERIFY(!s.flow.restoreSummary());
    }

    // The question names the profile a restore replaces, under its name of the moment.
    void theRestoreQuestionNamesTheActiveProfile()
    {
        Scene s;
        for (const QString &name : {QStringLiteral("Work"), QStringLiteral("Personal")}) {
            // Renamed twice, so that a name remembered from the first question would show up in
            // the second.
            s.app.model.renameProfile(s.app.model.activeProfileID(), name);
            QCOMPARE(ManualBackupFlow::restoreQuestion(s.app.model),
                     localizedText(QStringLiteral("settings.data.restore.message"), {name}));
        }
        QVERIFY(ManualBackupFlow::restoreQuestion(s.app.model).contains(QStringLiteral("“Personal”")));
    }

    // On a stand-in store the restore replaces what the user added there too: the question says what.
    // The profile's settings changed there are kept, and not named.
    // No copy is made of a stand-in: the user is told so at once, not after choosing where it goes.
    void anExportOfTheStandInIsRefusedBeforeTheFileIsAskedFor()
    {
        StandInScene s;
        QVERIFY(s.model().addProject(QStringLiteral("Site"), nullptr, std::nullopt, true));
        BackupService service(s.model());
        StubFileChooser chooser;
        ManualBackupFlow flow(s.model(), service, chooser);
        QTemporaryDir folder;
        // An answer lies ready on purpose: if the flow did ask, a file could be written and the
        // checks below would catch it, as well as the question itself.
        chooser.answer = folder.filePath(QStringLiteral("export.json"));
        LogCapture log;
        flow.exportBackup();
        QTRY_VERIFY(s.model().pending().errorMessage.has_value());
        QVERIFY(!QFile::exists(*chooser.answer));
        // The suggested name is recorded when the chooser is asked, so an empty list means the
        // refusal came before the dialog.
        QVERIFY2(chooser.suggestedNames.isEmpty(),
                 qPrintable(QStringLiteral("a file was asked for first: %1").arg(chooser.suggestedNames.join(u", "))));
    }

    void theRestoreQuestionNamesWhatTheStandInLoses()
    {
        StandInScene s;
        s.model().installPreferenceCallbacks();
        s.model().applyActiveProfileSettings();
        s.model().prefs().setWeeklyGoalHours(20);
        QVERIFY(!s.model().standInWork().isEmpty());
        QCOMPARE(ManualBackupFlow::restoreQuestion(s.model()),
                 localizedText(QStringLiteral("settings.data.restore.message"), {QStringLiteral("Broken")}));
        // A project and a task would be lost, so from here on the question has to go further than
        // its usual text.
        const auto project = s.model().addProject(QStringLiteral("Site"), nullptr, std::nullopt, true);
        QVERIFY(project);
        QVERIFY(s.model().addTask(project.value(), QStringLiteral("Walls")));
        const QString question = ManualBackupFlow::restoreQuestion(s.model());
        QVERIFY2(question.startsWith(
                     localizedText(QStringLiteral("settings.data.restore.message"), {QStringLiteral("Broken")})),
                 qPrintable(question));
        // The additions are counted by kind and appended; the usual question still comes first.
        QVERIFY2(question.contains(QStringLiteral("1 project and 1 task")), qPrintable(question));
    }

    void cancellingTheDialogOrTheConfirmationRestoresNothing()
    {
        Scene s;
        QTemporaryDir folder;
        // The chooser holds no answer yet, so this dialog is cancelled: it was shown once and
        // nothing is left to confirm.
        s.flow.chooseRestore();
        QCOMPARE(s.chooser.restoreQuestions, 1);
        QVERIFY(!s.flow.isConfirmingRestore());
        s.choose(written(folder, QStringLiteral("b.json"), "{}"));
        QVERIFY(s.flow.isConfirmingRestore());
        s.flow.cancelRestore();
        QVERIFY(!s.flow.isConfirmingRestore());
        // Confirming after a cancel must find nothing to restore. It still returns a task that can
        // be awaited, and the service receives no bytes.
        awaitTask(s.flow.confirmRestore());
        QVERIFY(s.backups.restoredBytes.isEmpty());
        QVERIFY(!s.error());
    }

    // Never the folder the application was started from: the active profile's own backups once there
    // are any, else the folder of every profile's (named by profile ids), else home.
    void theDialogOpensInTheProfilesBackupsFolderOrHome_data()
    {
        // The words in made and expected are keys into the test's table of folders, since the real
        // paths exist only while it runs. An empty made creates nothing.
        QTest::addColumn<bool>("dataFolder");
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the profile's backups made") << true << "own"
                                                    << "own";
        // Making another profile's folder also makes Backups above it, so there is something to
        // look at, just nothing under the active profile's id.
        QTest::newRow("only another profile's") << true << "other"
                                                << "backups";
        QTest::newRow("none made yet") << true << ""
                                       << "home";
        // Here the service has no backups folder to offer, so home is the one place left.
        QTest::newRow("in-memory stores") << false << ""
                                          << "home";
    }
    void theDialogOpensInTheProfilesBackupsFolderOrHome()
    {
        QFETCH(bool, dataFolder);
        QFETCH(QString, made);
        QFETCH(QString, expected);
        Scene s;
        QTemporaryDir data;
        const QString backups = data.filePath(QStringLiteral("Backups"));
        // A profile's folder carries its id in upper case. The other one uses a fresh id, which
        // belongs to no profile.
        const QHash<QString, QString> folders{
            {QStringLiteral("own"), backups + QLatin1Char('/') + uuidUpper(s.app.model.activeProfileID())},
            {QStringLiteral("other"), backups + QLatin1Char('/') + uuidUpper(QUuid::createUuid())},
            {QStringLiteral("backups"), backups},
            {QStringLiteral("home"), QDir::homePath()}};
        if (dataFolder)
            s.backups.backupsDirectoryValue = backups;
        if (!made.isEmpty())
            QVERIFY(QDir().mkpath(folders[made]));
        s.flow.chooseRestore();
        // Asked a second time because the choice of folder must not depend on an earlier dialog.
        // The chooser has no answer, so both are cancelled and the second can follow directly.
        s.flow.chooseRestore();
        QCOMPARE(s.chooser.restoreFolders, QStringList({folders[expected], folders[expected]}));
    }

    void anUnreadableFileIsReportedWithoutConfirmation()
    {
        Scene s;
        QTemporaryDir folder;
        LogCapture log;
        // The file was never created. choose() returns all the same, because a failed read makes
        // canRestore() true again.
        s.choose(folder.filePath(QStringLiteral("gone.json")));
        // With no contents there is nothing to confirm, so the error takes the place of the
        // question.
        QVERIFY(!s.flow.isConfirmingRestore());
        QVERIFY(s.error().has_value());
        QVERIFY(s.error()->startsWith(localizedText(QStringLiteral("settings.data.error.read"), {QString()})));
        QVERIFY(log.contains(QStringLiteral("Couldn't read the chosen backup file")));
    }

    void aFileLargerThanAnyBackupIsRefusedUnread()
    {
        Scene s;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("huge.json"));
        {
            // The inner scope closes the file before it is chosen.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Sparse: nothing is written but the size.
            QVERIFY(file.resize(BackupServing::maximumDocumentSize + 1));
        }
        s.choose(path);
        QVERIFY(!s.flow.isConfirmingRestore());
        // Two texts nested: the general one about reading, with the size refusal as its reason.
        // The number shown is the limit and not the size of the chosen file.
        QCOMPARE(s.error(),
                 localizedText(QStringLiteral("settings.data.error.read"),
                               {localizedText(QStringLiteral("backup.error.file_too_large"),
                                              {QLocale().formattedDataSize(BackupServing::maximumDocumentSize)})}));
    }

    void theSummaryNamesEntriesThenProjects_data()
    {
        // In the keys the first word stands for the entries and the second for the projects, so 1
        // entry with 3 projects takes one_many.
        QTest::addColumn<qint64>("entries");
        QTest::addColumn<qint64>("projects");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("damagedFilesKept");
        QTest::addColumn<QDateTime>("backupMadeAt");
        QTest::addColumn<bool>("settingsCarried");
        QTest::newRow("1, 1") << qint64(1) << qint64(1) << QStringLiteral("settings.data.restore.summary.one_one")
                              << QStringList() << QDateTime() << false;
        QTest::newRow("1, 3") << qint64(1) << qint64(3) << QStringLiteral("settings.data.restore.summary.one_many")
                              << QStringList() << QDateTime() << false;
        // Zero takes the plural form. The date is known here but no damaged file was kept, so the
        // summary must not mention it.
        QTest::newRow("0, 0") << qint64(0) << qint64(0) << QStringLiteral("settings.data.restore.summary.many_many")
                              << QStringList() << now << false;
        // Two files were set aside, but the sentence names the first, the store itself, and leaves
        // out its companion.
        QTest::newRow("2, 1, a damaged store set aside")
            << qint64(2) << qint64(1) << QStringLiteral("settings.data.restore.summary.many_one")
            << QStringList{QStringLiteral("/data/A.store.damaged"), QStringLiteral("/data/A.store-wal.damaged")}
            << QDateTime() << false;
        QTest::newRow("a damaged store set aside, the backup's date known")
            << qint64(2) << qint64(1) << QStringLiteral("settings.data.restore.summary.many_one")
            << QStringList{QStringLiteral("/data/A.store.damaged")} << now.addDays(-2) << false;
        QTest::newRow("the goal and working days carried from the damaged store")
            << qint64(2) << qint64(1) << QStringLiteral("settings.data.restore.summary.many_one")
            << QStringList{QStringLiteral("/data/A.store.damaged")} << now.addDays(-2) << true;
    }
    // The counts, where a damaged store file went, and that the profile's goal and working days were
    // not part of the backup, unless they were carried over from the damaged store.
    void theSummaryNamesEntriesThenProjects()
    {
        QFETCH(qint64, entries);
        QFETCH(qint64, projects);
        QFETCH(QString, key);
        QFETCH(QStringList, damagedFilesKept);
        QFETCH(QDateTime, backupMadeAt);
        QFETCH(bool, settingsCarried);
        Scene s;
        QTemporaryDir folder;
        // Projects stand before entries in this structure, while the sentence names entries first.
        // The leading 5 must not appear in the text.
        s.backups.summary = {5, projects, entries, damagedFilesKept, backupMadeAt};
        s.backups.summary.settingsCarried = settingsCarried;
        s.choose(written(folder, QStringLiteral("b.json"), "{}"));
        awaitTask(s.flow.confirmRestore());
        // Up to three sentences in a fixed order: the counts, the damaged file, the settings left
        // as they were. With 2 entries, 1 project, a damaged file, a known date and carried
        // settings it ends after the second.
        QStringList sentences{localizedText(key, {QString::number(entries), QString::number(projects)})};
        // What was entered after the backup may still be read from the damaged file.
        if (!damagedFilesKept.isEmpty() && backupMadeAt.isValid())
            sentences << localizedText(QStringLiteral("settings.data.restore.damaged_kept_since"),
                                       {fullDateFormatter().format(backupMadeAt),
                                        shortTimeFormatter().format(backupMadeAt),
                                        QStringLiteral("/data/A.store.damaged")});
        else if (!damagedFilesKept.isEmpty())
            sentences << localizedText(QStringLiteral("settings.data.restore.damaged_kept"),
                                       {QStringLiteral("/data/A.store.damaged")});
        if (!settingsCarried)
            sentences << localizedText(QStringLiteral("settings.data.restore.settings_not_restored"));
        // Compared as a whole, so the order, the single spaces between sentences and the absence
        // of others are checked together.
        QCOMPARE(s.flow.restoreSummary(), sentences.join(QLatin1Char(' ')));
        s.flow.dismissSummary();
        QVERIFY(!s.flow.restoreSummary());
    }

    // The same error is used in both rows; just the flag the service gives with it differs. That
    // flag decides whether the error's text stands alone or is put into the general sentence about
    // a failed restore.
    void aFailureShowsItsOwnTextOnlyWhenItHasOne_data()
    {
        QTest::addColumn<bool>("ownText");
        QTest::newRow("a restore error") << true;
        QTest::newRow("any other") << false;
    }
    void aFailureShowsItsOwnTextOnlyWhenItHasOne()
    {
        QFETCH(bool, ownText);
        Scene s;
        QTemporaryDir folder;
        const AppError error(QStringLiteral("backup.error.save_failed"), {});
        s.backups.restoreError = error;
        s.backups.restoreErrorOwnText = ownText;
        s.choose(written(folder, QStringLiteral("b.json"), "{}"));
        // Started after the file was chosen, so the message it finds comes from the restore and
        // not from the reading.
        LogCapture log;
        awaitTask(s.flow.confirmRestore());
        const QString expected =
            ownText ? error.localizedDescription()
                    : localizedText(QStringLiteral("settings.data.error.restore"), {error.localizedDescription()});
        QCOMPARE(s.error(), expected);
        // A failed restore leaves no summary, so the user does not see counts next to an error.
        QVERIFY(!s.flow.restoreSummary());
        QVERIFY(log.contains(QStringLiteral("Backup restore failed")));
    }

    void restoreIsUnavailableWhileConnectedOrRestoring()
    {
        Scene s;
        QTemporaryDir folder;
        // While the service does not offer a restore, chooseRestore() returns before the dialog is
        // opened.
        s.backups.restoreAvailable = false;
        QVERIFY(!s.flow.canRestore());
        s.flow.chooseRestore();
        QCOMPARE(s.chooser.restoreQuestions, 0);
        s.backups.restoreAvailable = true;
        // Keeps the restore open until releaseRestore(), so that the state during it can be looked
        // at. Reading the file is not held, so choose() still finishes.
        s.backups.holdsRestore = true;
        s.choose(written(folder, QStringLiteral("b.json"), "{}"));
        // Attached after the file was chosen, so what it counts comes from the restore that starts
        // next.
        QSignalSpy changed(&s.flow, &ManualBackupFlow::changed);
        auto restoring = s.flow.confirmRestore();
        // A running restore blocks another one, and the change is announced at once so that the
        // button can be disabled.
        QVERIFY(!s.flow.canRestore());
        QVERIFY(!changed.isEmpty());
        s.backups.releaseRestore();
        // The task is handed over by move, as the local variable is not needed any more. When it
        // ends, restoring is possible again and the summary is there.
        awaitTask(std::move(restoring));
        QVERIFY(s.flow.canRestore());
        QVERIFY(s.flow.restoreSummary().has_value());
    }

    void theWindowMayCloseWhileARestoreRuns()
    {
        FixedClock clock{now};
        AppModelFixture app;
        RecordingBackupService backups;
        backups.holdsRestore = true;
        backups.restoreError = AppError(QStringLiteral("backup.error.save_failed"), {});
        StubFileChooser chooser;
        // Created on the heap so that it can be deleted in mid-restore. The model, the service and
        // the chooser are locals that outlive it, and the rest of the restore may rely on them but
        // not on the flow.
        auto *flow = new ManualBackupFlow(app.model, backups, chooser);
        QTemporaryDir folder;
        chooser.answer = written(folder, QStringLiteral("b.json"), "{}");
        flow->chooseRestore();
        QTRY_VERIFY(flow->isConfirmingRestore());
        auto restoring = flow->confirmRestore();
        // The restore has begun and is being held, so what comes after the release runs without
        // the flow and must not touch it.
        delete flow;
        backups.releaseRestore();
        awaitTask(std::move(restoring));
        // The failure still reaches the model.
        QVERIFY(app.model.pending().errorMessage.has_value());
    }
};

TICKWELL_TEST(ManualBackupFlowTest)
#include "ManualBackupFlowTest.moc"
