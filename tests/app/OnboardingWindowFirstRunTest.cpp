#include "AwaitTask.h"
#include "EarlierUser.h"
#include "FakeKeychain.h"
#include "FixedClock.h"
#include "QuietServiceFactory.h"
#include "TemporaryXdgTree.h"
#include "TestRegistry.h"
#include "WindowFirstRun.h"
#include "app/AppComposition.h"
#include "app/OnboardingHost.h"
#include "core/AppModel.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/SyncConfig.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/OnboardingSession.h"
#include "platform/LocalizedText.h"
#include "platform/SettableColorSchemeSource.h"
#include "platform/store/StoreContext.h"
#include "prefs/Preferences.h"
#include "sync/SyncProvider.h"
#include "ui/day/DayListView.h"
#include "ui/day/MenuContentView.h"
#include "ui/onboarding/EntryStyleStepView.h"
#include "ui/onboarding/GoalStepView.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/onboarding/WeekdayPill.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>

namespace {

QStringList taskNames(StoreContext &context)
{
    QStringList names;
    for (const auto &task : context.fetch<StoredTask>())
        names << task->project()->name() + QStringLiteral(": ") + task->name();
    names.sort();
    return names;
}

} // namespace

class OnboardingWindowFirstRunTest : public QObject
{
    Q_OBJECT

private slots:
    // Local storage, the classic window, a weekly goal and "Client work" with the first and third
    // task rows, by keys alone; Finish closes the wizard and opens the projects window.
    void aNewUserFinishesByKeys()
    {
        WindowFirstRun run;
        run.start();
        QVERIFY(run.wizardIsActive());
        QCOMPARE(run.wizard()->parentWidget(), run.main.get());
        QCOMPARE(run.focusName(), QStringLiteral("onboarding.local"));

        run.press(Qt::Key_Space);
        run.press(Qt::Key_Return);
        QCOMPARE(run.focusName(), QStringLiteral("onboarding.entry.quick"));
        run.press(Qt::Key_Down);
        run.press(Qt::Key_Space);
        QVERIFY(!run.composition->prefs().alwaysPreferQuickEntry());
        run.press(Qt::Key_Return);
        // No hot-key step with the classic window: the goal comes next.
        QVERIFY(qobject_cast<GoalStepView *>(run.wizard()->currentPage()));
        auto *goal = static_cast<GoalStepView *>(run.wizard()->currentPage());
        // Tab to the goal mode, open it, choose weekly.
        run.press(Qt::Key_Tab);
        QVERIFY(goal->isAncestorOf(QApplication::focusWidget()));
        run.press(Qt::Key_Space);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
        QTRY_COMPARE(run.composition->prefs().goalMode(), GoalMode::weekly);
        // The offscreen platform hands the focus back to no window when a popup closes.
        run.wizard()->activateWindow();
        QVERIFY(run.wizardIsActive());

        run.wizard()->rightButton()->setFocus(Qt::TabFocusReason);
        run.press(Qt::Key_Return);
        run.press(Qt::Key_Return);
        run.press(Qt::Key_Return);
        QCOMPARE(run.focusName(), QStringLiteral("onboarding.project.name"));
        run.type(QStringLiteral("Client work"));
        run.press(Qt::Key_Tab);
        run.type(QStringLiteral("Design"));
        run.press(Qt::Key_Tab);
        run.press(Qt::Key_Tab);
        run.type(QStringLiteral("Development"));
        run.press(Qt::Key_Return);
        QCOMPARE(run.focusName(), QStringLiteral("onboarding.finish"));
        run.press(Qt::Key_Return);

        QTRY_VERIFY(!run.wizard());
        QVERIFY(!run.composition->model().shouldShowOnboarding());
        QTRY_VERIFY(run.recorded.log.contains(QStringLiteral("windows.open.projects")));
        StoreContext &context = run.composition->model().store().context();
        QCOMPARE(taskNames(context),
                 (QStringList{QStringLiteral("Client work: Design"), QStringLiteral("Client work: Development")}));
    }

    // A first start on a desktop whose keychain does not answer, with the settings of an older
    // own-server connection: the wizard shows at once; the connection becomes the new profile's
    // once the keychain answers, while the wizard stays.
    void theWizardDoesNotWaitForTheKeychain()
    {
        WindowFirstRun run;
        // A port nothing listens on: the provider's first pass ends at once, on this machine.
        run.tree.openSettings().setValue(QStringLiteral("sync.baseURL"), QStringLiteral("http://127.0.0.1:9"));
        run.keychain.items.insert({SyncConfig::keychainService(), QStringLiteral("api-token")},
                                  QStringLiteral("old-token"));
        run.keychain.holdJobs = true;
        run.start();
        QVERIFY(run.wizardIsActive());
        AppModel &model = run.composition->model();
        QCOMPARE(model.profiles().value(0).kind, SyncProviderKind::local);

        auto takeOver = model.takeOverLegacyConnection();
        QVERIFY(run.keychain.pendingJobs() > 0);
        run.keychain.holdJobs = false;
        run.keychain.releaseJobs();
        awaitTask(std::move(takeOver));
        QCOMPARE(model.profiles().value(0).kind, SyncProviderKind::tevraServer);
        QVERIFY(SyncConfig{model.activeProfileID()}.hasServerConnection());
        QCOMPARE(model.syncProvider()->kind(), SyncProviderKind::tevraServer);
        QVERIFY(run.wizardIsActive());
    }

    // Classic entry and Saturday chosen, then the application quits half-way: the next start shows
    // the wizard from the first step, nothing of the run chosen, every choice kept on its page.
    void quittingHalfWayStartsOverWithTheChoicesKept()
    {
        WindowFirstRun run;
        run.start();
        QVERIFY(run.wizardIsActive());
        run.press(Qt::Key_Space);
        run.press(Qt::Key_Return);
        run.press(Qt::Key_Down);
        run.press(Qt::Key_Space);
        run.press(Qt::Key_Return);
        auto *goal = qobject_cast<GoalStepView *>(run.wizard()->currentPage());
        QVERIFY(goal);
        for (int press = 0; press < 5; ++press)
            run.press(Qt::Key_Right);
        run.press(Qt::Key_Space);
        QCOMPARE(run.composition->prefs().hiddenWeekdays(), QSet<int>{1});

        run.start();
        QVERIFY(run.wizardIsActive());
        OnboardingView *wizard = run.wizard();
        QCOMPARE(wizard->progressBadge()->text(), localizedText(QStringLiteral("onboarding.progress.start")));
        QVERIFY(!wizard->rightButton()->isEnabled());
        QCOMPARE(run.focusName(), QStringLiteral("onboarding.local"));
        run.press(Qt::Key_Space);
        run.press(Qt::Key_Return);
        auto *entry = qobject_cast<EntryStyleStepView *>(wizard->currentPage());
        QVERIFY(entry);
        QVERIFY(!run.composition->prefs().alwaysPreferQuickEntry());
        QCOMPARE(run.focusName(), QStringLiteral("onboarding.entry.classic"));
        run.press(Qt::Key_Return);
        goal = qobject_cast<GoalStepView *>(wizard->currentPage());
        QVERIFY(goal);
        QVERIFY(goal->pills().at(5)->isChecked());
        QVERIFY(!run.wizard()->model()->visibleSteps().contains(OnboardingStep::hotkey));
    }

    // Settings that could not be read: the user is told first, with where the copy is; the wizard
    // then runs on the profile recovered from its store, and once finished the day shows its entry
    // and no second profile exists beside it.
    void damagedSettingsAreToldAndTheRecoveredProfileIsKept_data()
    {
        QTest::addColumn<EarlierUser::Damage>("damage");
        QTest::addColumn<QString>("copyNamed");
        QTest::newRow("truncated") << EarlierUser::Damage::truncated << QStringLiteral("settings.json.damaged");
        QTest::newRow("larger than 1 MB") << EarlierUser::Damage::oversized << QStringLiteral("settings.json.damaged");
        QTest::newRow("registry of a wrong type")
            << EarlierUser::Damage::wrongTypes << QString::fromLatin1(StoreRegistry::damagedCopyKey);
    }

    void damagedSettingsAreToldAndTheRecoveredProfileIsKept()
    {
        QFETCH(EarlierUser::Damage, damage);
        QFETCH(QString, copyNamed);
        WindowFirstRun run;
        QVERIFY(!EarlierUser::write(run.tree, damage).isEmpty());
        run.start();
        QTRY_COMPARE(run.content->currentDialogKind(), std::optional(ContentDialog::settingsReset));
        auto *notice = qobject_cast<QMessageBox *>(run.content->currentDialog());
        QVERIFY(notice);
        QVERIFY2(notice->informativeText().contains(copyNamed), qPrintable(notice->informativeText()));
        QVERIFY2(notice->informativeText().contains(run.tree.settingsFile()), qPrintable(notice->informativeText()));
        QTest::keyClick(notice, Qt::Key_Return);

        // Told once: the wizard comes next, on the recovered profile.
        QVERIFY(run.wizardIsActive());
        QCOMPARE(run.composition->model().activeProfileID(), EarlierUser::profileID);
        run.press(Qt::Key_Space);
        run.press(Qt::Key_Return);
        run.press(Qt::Key_Down);
        run.press(Qt::Key_Space);
        run.press(Qt::Key_Return);
        for (int page = 0; page < 8 && run.wizard(); ++page) {
            run.wizard()->rightButton()->setFocus(Qt::TabFocusReason);
            run.press(Qt::Key_Return);
        }
        QTRY_VERIFY(!run.wizard());
        QVERIFY(!run.content->currentDialog());
        QVERIFY(!run.composition->model().pending().settingsReset);

        QVERIFY(run.content->dayList()->entryRow(EarlierUser::entryID));
        const auto registry = StoreRegistry::load();
        QVERIFY(registry);
        QCOMPARE(registry->profiles.size(), 1);
        QCOMPARE(registry->activeID, EarlierUser::profileID);
        QCOMPARE(run.composition->model().profiles().size(), 1);
    }
};

TICKWELL_TEST(OnboardingWindowFirstRunTest)
#include "OnboardingWindowFirstRunTest.moc"
