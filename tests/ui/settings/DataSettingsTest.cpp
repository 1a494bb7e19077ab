/*
 * Exercises the data settings tab: the automatic backup schedule, the failure line, manual backup
 * and restore, and clearing the database. Scene joins an app model under a fixed clock with a
 * backup service that records calls instead of doing the work, so tests click a button and then
 * read what the service was asked to do. File choosing is either stubbed out or left to the real
 * Qt dialog. Alerts open without blocking the click, so a test can fetch the open one from the tab
 * and answer it.
 */
#include "AppModelFixture.h"
#include "AwaitTask.h"
#include "FixedClock.h"
#include "RecordingBackupService.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "settings/BackupFileChooser.h"
#include "settings/DataSettingsModel.h"
#include "settings/ManualBackupFlow.h"
#include "text/UuidText.h"
#include "ui/settings/DataSettings.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedPicker.h"

#include <QCheckBox>
#include <QDir>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The time the clock is pinned to, so that recorded runs can be compared for equality.
const QDateTime now(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC);

// Answers at once that no file was chosen, so a test that clicks a backup or restore button by the
// way opens no file dialog.
struct NoChooser final : BackupFileChooser {
    void chooseExportFile(const QString &, Answer answer) override { answer(std::nullopt); }
    void chooseRestoreFile(const QString &, Answer answer) override { answer(std::nullopt); }
};

struct Scene {
    // With none, the tab gets the NoChooser stub. With desktop it gets a null chooser, and then
    // opens the QFileDialog that the restore dialog tests look for among its children.
    enum class Dialogs { none, desktop };

    explicit Scene(LaunchEnvironment launch = {}, Dialogs dialogs = Dialogs::none)
        : app(AppModel::Options{std::move(launch)})
    {
        tab = std::make_unique<DataSettings>(app.model, backups,
                                             dialogs == Dialogs::none ? std::make_unique<NoChooser>() : nullptr);
        tab->resize(540, 900);
        // The tests use isVisible, which is true only when the parents are on screen as well, so
        // the tab has to be shown before anything is checked.
        tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(tab.get()));
    }
    template <typename T = QWidget>
    T *find(const QString &name) const
    {
        return tab->findChild<T *>(name);
    }

    // The clock comes first so the app model is built under the fixed time. The tab comes last and
    // is destroyed first, because it works on the model and the backup service above it.
    FixedClock clock{now};
    AppModelFixture app;
    RecordingBackupService backups;
    std::unique_ptr<DataSettings> tab;
};

// Describes a launch whose environment carries the restore content itself. With it, a click on
// restore needs no file to be chosen.
LaunchEnvironment withFixture()
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("TICKWELL_RESTORE_FIXTURE_JSON"), QStringLiteral("{}"));
    return LaunchEnvironment{{}, environment};
}

} // namespace

class DataSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void theSwitchShowsAndHidesTheSchedule()
    {
        Scene s;
        auto *enabled = s.find<QCheckBox>(QStringLiteral("pref.automaticBackupsEnabled"));
        auto *frequency = s.find<ThemedPicker>(QStringLiteral("pref.automaticBackupInterval"));
        QVERIFY(enabled && frequency);
        QVERIFY(enabled->isChecked());
        QVERIFY(frequency->isVisible());
        // A real click, so the test covers the way from the switch to the preference and back to
        // the visible schedule.
        enabled->click();
        QVERIFY(!s.app.prefs.automaticBackupsEnabled());
        QVERIFY(!frequency->isVisible());
        // Backing up by hand does not depend on the schedule, so its button stays when the
        // schedule is hidden.
        QVERIFY(s.find(QStringLiteral("settings.data.backUpNow"))->isVisible());
    }

    // The failure line follows the run that failed: it names that run's profiles, not those of the
    // tab's opening.
    void theFailureLineNamesTheProfileThatFailed()
    {
        Scene s;
        auto *failure = s.find<QLabel>(QStringLiteral("settings.data.failure.text"));
        QVERIFY(failure && !failure->isVisible());
        const StoreProfile &active = s.app.model.store().registry().activeProfile();
        // Both values are written after the tab has opened, so the line can only appear if the tab
        // follows the preferences. Profiles are recorded by ID in the text form of uuidUpper; the
        // tab must turn that back into a name.
        s.app.prefs.setLastAutomaticBackupFailedProfileIDs({uuidUpper(active.id)});
        s.app.prefs.setLastAutomaticBackupFailedAt(now);
        QVERIFY(failure->isVisible());
        // The name is expected in the quotation marks of the current locale, so the test does not
        // depend on the language of the machine.
        QVERIFY2(failure->text().contains(QLocale().quoteString(active.name)), qPrintable(failure->text()));
    }

    void backUpNowRunsAtOnce()
    {
        Scene s;
        s.find<ThemedButton>(QStringLiteral("settings.data.backUpNow"))->click();
        // Comparing the whole list checks two things: the backup ran exactly once, and it was
        // given the time of the fixed clock.
        QCOMPARE(s.backups.automaticRuns, QList<QDateTime>{now});
    }

    void restoreIsDisabledWhileConnected()
    {
        Scene s;
        auto *restore = s.find<ThemedButton>(QStringLiteral("settings.data.restore"));
        QVERIFY(restore->isEnabled());
        QVERIFY(!s.find(QStringLiteral("settings.data.restoreUnavailable"))->isVisible());
        // The fake's answers are changed before the signal goes out, so the tab finds the new
        // values when it reacts to stateChanged.
        s.backups.restoreAvailable = false;
        s.app.provider().connected = true;
        emit s.app.provider().stateChanged();
        QVERIFY(!restore->isEnabled());
        QVERIFY(s.find(QStringLiteral("settings.data.restoreUnavailable"))->isVisible());
        // A connection blocks restoring only; making a backup must stay possible.
        QVERIFY(s.find<ThemedButton>(QStringLiteral("settings.data.backUp"))->isEnabled());
    }

    void theRestoreDialogOpensInTheBackupsFolder()
    {
        QTemporaryDir data;
        const QString backups = data.filePath(QStringLiteral("Backups"));
        QVERIFY(QDir().mkpath(backups));
        Scene s({}, Scene::Dialogs::desktop);
        // The folder is set after the tab was built, so the dialog must take it later than in the
        // tab's constructor.
        s.backups.backupsDirectoryValue = backups;
        // Opens the dialog twice, so the second opening is also shown to start in the backups
        // folder after a rejected one.
        for (int opening = 0; opening < 2; ++opening) {
            s.find<ThemedButton>(QStringLiteral("settings.data.restore"))->click();
            QFileDialog *dialog = nullptr;
            // The assignment inside the macro is repeated on each try, so dialog holds the found
            // pointer once the wait ends.
            QTRY_VERIFY((dialog = s.tab->findChild<QFileDialog *>(QStringLiteral("settings.data.restoreDialog"))));
            QCOMPARE(dialog->directory().absolutePath(), QDir(backups).absolutePath());
            dialog->reject();
            // Waits until the rejected dialog is gone. Otherwise the second round could find the
            // old one under the same name.
            QTRY_VERIFY(!s.tab->findChild<QFileDialog *>(QStringLiteral("settings.data.restoreDialog")));
        }
    }

    // Automatic backups differ in the date and time near the end of their names: the dialog shows
    // every name whole.
    void theRestoreDialogShowsBackupNamesWhole()
    {
        QTemporaryDir data;
        const QString backups = data.filePath(QStringLiteral("Backups"));
        QVERIFY(QDir().mkpath(backups));
        const QStringList names{QStringLiteral("Tickwell Backup 2026-03-08 120016 v8.json.gz"),
                                QStringLiteral("Tickwell Backup 2026-03-09 120016 v8.json.gz"),
                                QStringLiteral("Tickwell Personal Backup 2026-03-10 v8.json")};
        for (const QString &name : names) {
            // Opening for writing is enough to create an empty file; only the names matter here.
            QFile file(QDir(backups).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The dialog starts as Qt's own settings left it; these start empty, as on a first run.
        const QString config = data.filePath(QStringLiteral("config"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
        // The settings path holds for the whole process. The guard puts it back even when a failed
        // check returns early, so later tests do not read from a deleted temporary folder.
        const auto restorePath = qScopeGuard([] {
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                               QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        });
        Scene s({}, Scene::Dialogs::desktop);
        s.backups.backupsDirectoryValue = backups;
        s.find<ThemedButton>(QStringLiteral("settings.data.restore"))->click();
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = s.tab->findChild<QFileDialog *>(QStringLiteral("settings.data.restoreDialog"))));
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QAbstractItemView *view = nullptr;
        // The files are listed in a list or a detail view, whichever is shown.
        for (const QString &name : {QStringLiteral("listView"), QStringLiteral("treeView")}) {
            // listView and treeView are the object names Qt gives the two views inside its own
            // file dialog. Both can exist at once, so the visible one is taken.
            auto *candidate = dialog->findChild<QAbstractItemView *>(name);
            if (candidate && candidate->isVisible())
                view = candidate;
        }
        QVERIFY(view);
        // Qt's file model reads the folder in the background, so the three rows may arrive after
        // the dialog is on screen.
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 3);
        for (int row = 0; row < 3; ++row) {
            const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
            QVERIFY(names.contains(index.data().toString()));
            // The width the view itself asks for to show the name uncut. If it asks for 350 px and
            // the row's rectangle is 200 px wide, the name is cut and the test fails.
            const int needed = view->sizeHintForIndex(index).width();
            // The rectangle is measured again on each try, since the view may be laid out or
            // widened after the rows arrive.
            QTRY_VERIFY2(view->visualRect(index).width() >= needed,
                         qPrintable(QStringLiteral("%1: %2 px of %3").arg(index.data().toString()).arg(view->visualRect(index).width()).arg(needed)));
        }
        dialog->reject();
    }

    void theClearAlertDefaultsToCancel()
    {
        Scene s;
        s.find<ThemedButton>(QStringLiteral("settings.data.clearDatabase"))->click();
        // Fetched straight after the click: the alert is already open and the click has returned,
        // so the alert runs no loop of its own.
        QMessageBox *alert = s.tab->openAlert();
        QVERIFY(alert);
        QCOMPARE(alert->defaultButton()->text(), localizedText(QStringLiteral("common.cancel")));
        QTest::keyClick(alert, Qt::Key_Escape);
        QTRY_VERIFY(!s.tab->openAlert());
        // Cancelling has to reset the model's question too, not just close the window. The empty
        // list of safety copies shows that clearing never started.
        QVERIFY(!s.tab->data().isConfirmingClear());
        QVERIFY(s.backups.safetyCopies.isEmpty());
    }

    // Follows a restore from start to end: the click leads to the confirmation, its action button
    // runs the restore, and the summary alert replaces the question.
    void theFixtureGoesStraightToTheConfirmationThenTheSummary()
    {
        Scene s(withFixture());
        // Renamed before the click, so the question has to use the current name of the active
        // profile.
        s.app.model.renameProfile(s.app.model.activeProfileID(), QStringLiteral("Client Work"));
        s.backups.summary = {0, 3, 1};
        s.find<ThemedButton>(QStringLiteral("settings.data.restore"))->click();
        QMessageBox *confirm = s.tab->openAlert();
        QVERIFY(confirm);
        QCOMPARE(confirm->objectName(), QStringLiteral("settings.data.restoreAlert"));
        // The question names the profile whose data the backup replaces.
        QVERIFY2(confirm->informativeText().contains(QStringLiteral("“Client Work”")),
                 qPrintable(confirm->informativeText()));
        confirm->findChild<QPushButton *>(QStringLiteral("settings.data.restore.action"))->click();
        // The confirmation may still be the open alert for a moment, so the wait checks the object
        // name and not just that some alert is there.
        QTRY_VERIFY(s.tab->openAlert()
                    && s.tab->openAlert()->objectName() == QStringLiteral("settings.data.summaryAlert"));
        // The bytes are those withFixture put into the environment, handed to the service once and
        // unchanged.
        QCOMPARE(s.backups.restoredBytes, QList<QByteArray>{"{}"});
        // The expected text comes from the same function and the same summary, so this checks that
        // the service's result reaches the alert and leaves the wording free to change.
        QCOMPARE(s.tab->openAlert()->informativeText(), ManualBackupFlow::summaryText(s.backups.summary));
    }

    void theTimerRunsOnlyWhileShown()
    {
        Scene s;
        QVERIFY(s.tab->data().isTicking());
        // Hiding must stop the timer within the call, so that a settings tab nobody sees does not
        // keep waking the application.
        s.tab->hide();
        QVERIFY(!s.tab->data().isTicking());
    }
};

TICKWELL_TEST(DataSettingsTest)
#include "DataSettingsTest.moc"
