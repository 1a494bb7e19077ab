#include "DesktopUser.h"
#include "EarlierUser.h"
#include "TestRegistry.h"
#include "model/StoreCoordinator.h"
#include "model/StoreRegistry.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/TevraSchema.h"
#include "platform/LocalizedText.h"
#include "platform/SettingsFileDefaults.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "prefs/BundleInfo.h"
#include "prefs/Log.h"
#include "prefs/Preferences.h"
#include "text/UuidText.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

namespace {

QString wizardTitle()
{
    return localizedText(QStringLiteral("onboarding.title"), {appDisplayName()});
}

QString mainWindowTitle()
{
    return appDisplayName();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The settings file as JSON text, as any reader sees it.
QJsonObject settingsObject(const QString &path)
{
    return QJsonDocument::fromJson(readFile(path)).object();
}

// The project and task names in the active profile's store, "project: task" sorted.
QStringList storedTaskNames(const StoreRegistry &registry)
{
    const QString path = *StoreCoordinator::defaultAppDataDirectory() + QStringLiteral("/Stores/")
        + uuidUpper(registry.activeID) + QStringLiteral(".store");
    StoreContainer container(tevraSchemaV3(), path);
    StoreContext &context = container.mainContext();
    QStringList names;
    for (const auto &project : context.fetch<StoredProject>())
        names << project->name();
    for (const auto &task : context.fetch<StoredTask>())
        names << task->project()->name() + QStringLiteral(": ") + task->name();
    names.sort();
    return names;
}

} // namespace

class FirstRunProcessTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDesktop> m_desktop;

    // Waits for the wizard's window to show and take the input focus, within the time a user waits.
    static void verifyWizardHasTheFocus(const TestDesktop &desktop)
    {
        QVERIFY2(QTest::qWaitFor([&] { return desktop.windowsTitled(wizardTitle()).size() == 1; }, appearsWithinMs),
                 "the wizard did not show within 10 s");
        const QString wizard = desktop.windowsTitled(wizardTitle()).value(0);
        QVERIFY2(QTest::qWaitFor([&] { return desktop.focusedWindow() == wizard; }, settleMs),
                 qPrintable(QStringLiteral("the wizard %1 has not the input focus, %2 has")
                                .arg(wizard, desktop.focusedWindow())));
    }
    // Local storage, then the classic window: the choice is stored at once, the sign the keys landed.
    static bool chooseLocalAndClassic(const TestDesktop &desktop)
    {
        desktop.press({QStringLiteral("space"), QStringLiteral("Return"), QStringLiteral("Down"),
                       QStringLiteral("space")});
        const QString settingsFile = SettingsFileDefaults::suiteFolder() + QStringLiteral("/settings.json");
        return QTest::qWaitFor(
            [&] {
                SettingsFileDefaults stored(settingsFile, Log::io());
                return stored.value(QStringLiteral("alwaysPreferQuickEntry")) == QVariant(false);
            },
            settleMs);
    }
    // On the goal page Tab and Space open the goal mode's picker, a popup window of its own.
    static bool openGoalPicker(const TestDesktop &desktop, const NewUser &user)
    {
        const int before = desktop.windowCount(user.pid());
        desktop.press({QStringLiteral("Tab"), QStringLiteral("space")});
        return QTest::qWaitFor([&] { return desktop.windowCount(user.pid()) > before; }, settleMs);
    }

private slots:
    // One desktop for the test's runs: the watcher keeps its bus connection for the process.
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QFAIL("xdotool and Xvfb are needed (scripts/install-deps)");
        m_desktop = std::make_unique<TestDesktop>();
        QVERIFY2(m_desktop->isReady(), "no X server or session bus");
    }
    void cleanupTestCase() { m_desktop.reset(); }

    // The wizard by keys alone on a real X server: local, classic, a weekly goal, "Client work" with
    // the first and third task rows, Finish; the next start opens the main window.
    void aNewUserFinishesTheWizard()
    {
        const TestDesktop &desktop = *m_desktop;
        NewUser user(desktop);
        QVERIFY(user.launch());
        verifyWizardHasTheFocus(desktop);
        if (QTest::currentTestFailed())
            return;

        QVERIFY(chooseLocalAndClassic(desktop));
        desktop.press({QStringLiteral("Return")});
        QVERIFY2(openGoalPicker(desktop, user), "no goal picker: not on the goal page");
        const int withPicker = desktop.windowCount(user.pid());
        desktop.press({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
        QVERIFY(QTest::qWaitFor([&] { return desktop.windowCount(user.pid()) < withPicker; }, settleMs));
        // Goal, appearance and menu bar continue; the project page takes the name, then the task rows.
        desktop.press({QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return")});
        desktop.type(QStringLiteral("Client work"));
        desktop.press({QStringLiteral("Tab")});
        desktop.type(QStringLiteral("Design"));
        desktop.press({QStringLiteral("Tab"), QStringLiteral("Tab")});
        desktop.type(QStringLiteral("Development"));
        // Continue to the summary, then Finish: the projects window opens, the wizard goes.
        desktop.press({QStringLiteral("Return"), QStringLiteral("Return")});
        const QString projects = localizedText(QStringLiteral("window.projects.title"));
        QVERIFY2(QTest::qWaitFor([&] { return desktop.windowsTitled(projects).size() == 1; }, settleMs),
                 "the projects window did not open");
        QVERIFY(QTest::qWaitFor([&] { return desktop.windowsTitled(wizardTitle()).isEmpty(); }, settleMs));
        QCOMPARE(user.terminate(), 0);

        const Preferences &stored = user.settings();
        const auto registry = StoreRegistry::load();
        QVERIFY(registry);
        QCOMPARE(stored.onboardedProfileIDs(), QStringList{uuidUpper(registry->activeID)});
        QCOMPARE(storedTaskNames(*registry),
                 (QStringList{QStringLiteral("Client work"), QStringLiteral("Client work: Design"),
                              QStringLiteral("Client work: Development")}));

        QVERIFY(user.launch());
        QVERIFY2(QTest::qWaitFor([&] { return desktop.windowsTitled(mainWindowTitle()).size() == 1; },
                                 appearsWithinMs),
                 "the main window did not show");
        QVERIFY(desktop.windowsTitled(wizardTitle()).isEmpty());
        // Ended while the start-up's background work is still under way.
        QCOMPARE(user.terminate(), 0);
    }

    // Ended by the session on the goal page: the entry style is kept, the wizard shows again.
    void endingHalfWayShowsTheWizardAgain()
    {
        const TestDesktop &desktop = *m_desktop;
        NewUser user(desktop);
        QVERIFY(user.launch());
        verifyWizardHasTheFocus(desktop);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(chooseLocalAndClassic(desktop));
        desktop.press({QStringLiteral("Return")});
        QVERIFY2(openGoalPicker(desktop, user), "no goal picker: not on the goal page");
        QCOMPARE(user.terminate(), 0);
        QVERIFY(!user.settings().alwaysPreferQuickEntry());

        const qsizetype trayIcons = desktop.trayIconCount();
        QVERIFY(user.launch());
        verifyWizardHasTheFocus(desktop);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(QTest::qWaitFor([&] { return desktop.trayIconCount() > trayIcons; }, settleMs));
        QCOMPARE(user.terminate(), 0);
    }

    // Settings that could not be read: an alert says so, and where the copy is, before the wizard;
    // the wizard runs on the profile recovered from its store, and after it the registry holds
    // that one profile, its entry still in its store, the copy as it was.
    void damagedSettingsAreToldBeforeTheWizard_data()
    {
        QTest::addColumn<EarlierUser::Damage>("damage");
        QTest::newRow("truncated") << EarlierUser::Damage::truncated;
        QTest::newRow("random bytes") << EarlierUser::Damage::randomBytes;
        QTest::newRow("wrong types") << EarlierUser::Damage::wrongTypes;
        QTest::newRow("larger than 1 MB") << EarlierUser::Damage::oversized;
    }

    void damagedSettingsAreToldBeforeTheWizard()
    {
        QFETCH(EarlierUser::Damage, damage);
        const TestDesktop &desktop = *m_desktop;
        NewUser user(desktop);
        const QByteArray written = EarlierUser::write(user.tree(), damage);
        QVERIFY(!written.isEmpty());
        QVERIFY(user.launch());
        const QString noticeTitle = localizedText(QStringLiteral("settings_file.reset.title"));
        QVERIFY2(QTest::qWaitFor([&] { return desktop.windowsTitled(noticeTitle).size() == 1; }, appearsWithinMs),
                 "no notice within 10 s");
        QVERIFY(desktop.windowsTitled(wizardTitle()).isEmpty());
        const QString notice = desktop.windowsTitled(noticeTitle).value(0);
        QVERIFY(QTest::qWaitFor([&] { return desktop.focusedWindow() == notice; }, settleMs));
        desktop.press({QStringLiteral("Return")});
        verifyWizardHasTheFocus(desktop);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(desktop.windowsTitled(noticeTitle).isEmpty());

        // Local, classic, then on through goal, appearance and menu bar to a first project and Finish.
        QVERIFY(chooseLocalAndClassic(desktop));
        desktop.press({QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return"),
                       QStringLiteral("Return")});
        desktop.type(QStringLiteral("Client work"));
        desktop.press({QStringLiteral("Return"), QStringLiteral("Return")});
        QVERIFY2(QTest::qWaitFor([&] { return desktop.windowsTitled(wizardTitle()).isEmpty(); }, settleMs),
                 "the wizard did not finish");
        QVERIFY(QTest::qWaitFor([&] { return desktop.windowsTitled(mainWindowTitle()).size() == 1; }, settleMs));
        QCOMPARE(user.terminate(), 0);

        const Preferences &stored = user.settings();
        const auto registry = StoreRegistry::load();
        QVERIFY(registry);
        QCOMPARE(registry->profiles.size(), 1);
        QCOMPARE(registry->activeID, EarlierUser::profileID);
        QCOMPARE(stored.onboardedProfileIDs(), QStringList{uuidUpper(EarlierUser::profileID)});
        QCOMPARE(storedTaskNames(*registry), QStringList{QStringLiteral("Client work")});
        {
            StoreContainer store(tevraSchemaV3(), EarlierUser::storePath(user.tree()));
            const auto entries = store.mainContext().fetch<StoredEntry>();
            QCOMPARE(entries.size(), size_t(1));
            QCOMPARE(entries.front()->id(), EarlierUser::entryID);
        }
        const QString settingsFile = user.tree().settingsFile();
        if (damage == EarlierUser::Damage::wrongTypes) {
            QCOMPARE(SettingsFileDefaults(settingsFile, Log::io()).value(QLatin1String(StoreRegistry::damagedCopyKey)),
                     QVariant(QStringLiteral("Work")));
        } else {
            QFile copy(settingsFile + QStringLiteral(".damaged"));
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QVERIFY(copy.readAll() == written);
        }
    }

    // The settings file damaged while the application runs, as a half-written sync or hand edit
    // leaves it, then a view switch: the running application writes every setting it holds in the
    // file's place, keeps the damaged file beside it and says so once; the next start opens the
    // same profile, without the wizard.
    void settingsDamagedWhileRunningAreWrittenAgain()
    {
        const TestDesktop &desktop = *m_desktop;
        NewUser user(desktop);
        QVERIFY(!EarlierUser::write(user.tree(), EarlierUser::Damage::none).isEmpty());
        QVERIFY(user.launch());
        QVERIFY2(QTest::qWaitFor([&] { return desktop.windowsTitled(mainWindowTitle()).size() == 1; }, appearsWithinMs),
                 "the main window did not show");
        // No window manager gives it the focus: the keys go where the user would have clicked.
        const QString main = desktop.windowsTitled(mainWindowTitle()).value(0);
        // Asked again until it holds: on a busy machine the window can still be unmapped at the first ask.
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (desktop.focusedWindow() == main)
                    return true;
                desktop.xdotool({QStringLiteral("windowfocus"), main});
                return desktop.focusedWindow() == main;
            },
            settleMs));

        const QString settingsFile = user.tree().settingsFile();
        const QJsonObject held = settingsObject(settingsFile);
        QVERIFY(held.contains(QStringLiteral("storeRegistry")) && held.contains(QStringLiteral("hasOnboarded")));
        const QByteArray damaged = readFile(settingsFile).left(40);
        QVERIFY(writeFile(settingsFile, damaged));
        desktop.press({QStringLiteral("ctrl+2")});
        const QString noticeTitle = localizedText(QStringLiteral("settings_file.replaced.title"));
        QVERIFY2(QTest::qWaitFor([&] { return desktop.windowsTitled(noticeTitle).size() == 1; }, settleMs),
                 "no notice");
        const QString notice = desktop.windowsTitled(noticeTitle).value(0);
        QVERIFY(QTest::qWaitFor([&] { return desktop.focusedWindow() == notice; }, settleMs));
        desktop.press({QStringLiteral("Return")});
        QVERIFY(QTest::qWaitFor([&] { return desktop.windowsTitled(noticeTitle).isEmpty(); }, settleMs));
        QCOMPARE(user.terminate(), 0);

        const QJsonObject written = settingsObject(settingsFile);
        for (auto it = held.begin(); it != held.end(); ++it)
            QVERIFY2(written.contains(it.key()), qPrintable(it.key()));
        QCOMPARE(written.value(QStringLiteral("storeRegistry")), held.value(QStringLiteral("storeRegistry")));
        QCOMPARE(written.value(QStringLiteral("mainWindowViewMode")), QJsonValue(QStringLiteral("week")));
        QCOMPARE(readFile(settingsFile + QStringLiteral(".damaged")), damaged);

        const qsizetype trayIcons = desktop.trayIconCount();
        QVERIFY(user.launch());
        QVERIFY2(QTest::qWaitFor([&] { return desktop.windowsTitled(mainWindowTitle()).size() == 1; }, appearsWithinMs),
                 "the main window did not show");
        QVERIFY(QTest::qWaitFor([&] { return desktop.trayIconCount() > trayIcons; }, settleMs));
        QVERIFY(desktop.windowsTitled(wizardTitle()).isEmpty());
        QVERIFY(desktop.windowsTitled(localizedText(QStringLiteral("settings_file.reset.title"))).isEmpty());
        QCOMPARE(user.terminate(), 0);
        QVERIFY(user.settings().hasOnboarded());
        const auto registry = StoreRegistry::load();
        QVERIFY(registry);
        QCOMPARE(registry->activeID, EarlierUser::profileID);
    }
};

TICKWELL_TEST(FirstRunProcessTest)
#include "FirstRunProcessTest.moc"
