#include "AwaitTask.h"
#include "HeldThreadPool.h"
#include "StandInScene.h"
#include "StoreFileDamage.h"
#include "core/StandInWorkNote.h"
#include "TestRegistry.h"
#include "model/StoredEntry.h"
#include "model/StoredProfileSettings.h"
#include "model/StoredProject.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "platform/store/StoreDamageNote.h"
#include "prefs/AppDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QDir>
#include <thread>

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

// What a user can add, one step each, through the model's own operations.
void add(StandInScene &s, const QString &step)
{
    AppModel &model = s.model();
    const auto project = [&model] {
        const auto projects = model.fetchProjectsByName();
        return projects.empty() ? nullptr : projects.front();
    };
    if (step == QLatin1String("project")) {
        QVERIFY(model.addProject(QStringLiteral("Site"), nullptr, std::nullopt, true));
    } else if (step == QLatin1String("task")) {
        QVERIFY(model.addTask(project(), QStringLiteral("Build")));
    } else if (step == QLatin1String("client")) {
        QVERIFY(model.addClient(QStringLiteral("Acme"), std::nullopt));
    } else if (step == QLatin1String("entry")) {
        QVERIFY(model.addEntry(project(), nullptr, QStringLiteral("Walls"), noon, noon.addSecs(-7200),
                               noon.addSecs(-3600), false));
    } else if (step == QLatin1String("timer")) {
        QVERIFY(model.startTimer(project(), nullptr, std::nullopt));
    } else if (step == QLatin1String("break")) {
        QVERIFY(model.addBreak(noon.addSecs(-600), noon.addSecs(-300), BreakKind::lunch, std::nullopt));
    } else if (step == QLatin1String("day off")) {
        model.setDayOff(noon.addDays(1), 3600 * 4);
    } else if (step == QLatin1String("favourite")) {
        const auto owner = project();
        QVERIFY(owner && !owner->tasks().empty());
        model.toggleFavorite(owner->id(), owner->tasks().front()->id());
    } else if (step == QLatin1String("goal")) {
        model.prefs().setWeeklyGoalHours(20);
    } else if (step == QLatin1String("delete entries")) {
        for (const auto &entry : model.store().context().fetch<StoredEntry>())
            QVERIFY(model.deleteEntry(entry));
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// The goal set to 30 last, then a kill: that change is in the log beside the store at `path`, whose
// projects' page is then scrambled.
void setGoalLastThenScrambleProjects(const QString &path)
{
    const QByteArray logged =
        StoreFileDamage::committedLog(path, QStringLiteral("UPDATE StoredProfileSettings SET weeklyGoalHours = 30"));
    StoreFileDamage::scrambleRootPage(path, QStringLiteral("StoredProject"), 11);
    QFile log(path + QStringLiteral("-wal"));
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write(logged);
}

// A goal of 20 with a project, the goal set to 30 in the log, the projects' page scrambled.
void goalLoggedThenDamaged(const QString &path, const QUuid &profileID)
{
    StoreFileDamage::writeStore(path, [&profileID](StoreContext &context) {
        auto settings = StoredProfileSettings::init(profileID);
        settings->setWeeklyGoalHours(20);
        context.insert(settings);
        context.insert(
            StoredProject::init(QUuid::createUuid(), QStringLiteral("Site"), std::nullopt, nullptr, true, std::nullopt));
    });
    setGoalLastThenScrambleProjects(path);
}

// Writes the broken profile's file empty beside a log holding `log`.
std::function<void(const QString &, const QUuid &)> emptiedBesideLog(const QByteArray &log)
{
    return [log](const QString &path, const QUuid &) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QFile wal(path + QStringLiteral("-wal"));
        QVERIFY(wal.open(QIODevice::WriteOnly));
        wal.write(log);
    };
}

// From the good profile into the damaged one, whose settings read waits until `held` lets it go.
bool intoDamagedWithItsReadHeld(StandInScene &s, std::optional<HeldThreadPool> &held)
{
    AppModel &model = s.model();
    model.installPreferenceCallbacks();
    model.switchProfile(s.good.id);
    if (!QTest::qWaitFor([&] { return model.activeProfileID() == s.good.id; }))
        return false;
    held.emplace();
    model.switchProfile(s.broken.id);
    return QTest::qWaitFor([&] { return model.activeProfileID() == s.broken.id; })
           && model.store().isReadingSettingsLeft();
}

} // namespace

// A profile on its stand-in store: what the user added there is known, and a quit or a switch that
// would lose it asks first.
class AppModelStandInTest : public QObject
{
    Q_OBJECT

private slots:
    void whatTheStandInHoldsIsWhatTheUserAdded_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("lost");
        QTest::newRow("nothing yet") << QStringList{} << QString();
        QTest::newRow("a project") << QStringList{QStringLiteral("project")} << QStringLiteral("1 project");
        QTest::newRow("an entry on a new project") << QStringList{QStringLiteral("project"), QStringLiteral("entry")}
                                                   << QStringLiteral("1 entry and 1 project");
        QTest::newRow("a running timer") << QStringList{QStringLiteral("project"), QStringLiteral("timer")}
                                         << QStringLiteral("1 entry and 1 project");
        QTest::newRow("one of each")
            << QStringList{QStringLiteral("client"),  QStringLiteral("project"),  QStringLiteral("task"),
                           QStringLiteral("entry"),   QStringLiteral("entry"),    QStringLiteral("break"),
                           QStringLiteral("day off"), QStringLiteral("favourite")}
            << QStringLiteral("2 entries, 1 break, 1 day off, 1 project, 1 task, 1 client and 1 favourite");
        QTest::newRow("entries added and deleted again")
            << QStringList{QStringLiteral("project"), QStringLiteral("entry"), QStringLiteral("delete entries")}
            << QStringLiteral("1 project");
        QTest::newRow("a goal") << QStringList{QStringLiteral("goal")} << QStringLiteral("your settings changes");
        QTest::newRow("a project and a goal") << QStringList{QStringLiteral("goal"), QStringLiteral("project")}
                                              << QStringLiteral("1 project and your settings changes");
    }
    void whatTheStandInHoldsIsWhatTheUserAdded()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, lost);
        StandInScene s;
        // As the launch does: the settings record the stand-in makes then is none of the user's work.
        s.model().installPreferenceCallbacks();
        s.model().applyActiveProfileSettings();
        QVERIFY(s.model().storeIsStandIn());
        QCOMPARE(s.model().standInProfileName(), QStringLiteral("Broken"));
        QSignalSpy changed(&s.model(), &AppModel::standInChanged);
        for (const QString &step : std::as_const(steps)) {
            const qsizetype before = changed.size();
            add(s, step);
            // Every save the user makes there changes what the bar and the tray say.
            QVERIFY2(changed.size() > before, qPrintable(step));
        }
        const StandInWork work = s.model().standInWork();
        QCOMPARE(work.isEmpty(), lost.isEmpty());
        QCOMPARE(work.description(), lost);
    }

    // Only a stand-in loses anything: the same steps in a store that opened leave nothing to lose.
    void aStoreThatOpenedHoldsNothingToLose()
    {
        StandInScene s;
        s.model().switchProfile(s.good.id);
        QCoreApplication::processEvents();
        QCOMPARE(s.model().activeProfileID(), s.good.id);
        add(s, QStringLiteral("project"));
        add(s, QStringLiteral("entry"));
        QVERIFY(!s.model().standInProfileName());
        QVERIFY(s.model().standInWork().isEmpty());
        QVERIFY(awaitTask(s.model().confirmLeavingStandIn(StandInLeave::quit())));
        QVERIFY(s.leave.asked.isEmpty());
    }

    // Every way to another profile asks before the stand-in's work goes, naming it and the profile
    // left for; "Cancel" keeps the user where they were with everything they added.
    void aSwitchAwayFromWorkOnTheStandInAsksFirst_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("added");
        QTest::addColumn<bool>("leaving");
        for (const char *command : {"switch", "new profile", "demo profile", "stress-test profile"}) {
            QTest::addRow("%s, nothing added", command) << QString::fromLatin1(command) << false << false;
            QTest::addRow("%s, work added, stay", command) << QString::fromLatin1(command) << true << false;
            QTest::addRow("%s, work added, leave", command) << QString::fromLatin1(command) << true << true;
        }
    }
    void aSwitchAwayFromWorkOnTheStandInAsksFirst()
    {
        QFETCH(QString, command);
        QFETCH(bool, added);
        QFETCH(bool, leaving);
        StandInScene s;
        AppModel &model = s.model();
        if (added) {
            add(s, QStringLiteral("project"));
            add(s, QStringLiteral("entry"));
        }
        s.leave.answer = leaving;
        const qsizetype profilesBefore = model.profiles().size();
        QString target;
        if (command == QLatin1String("switch")) {
            target = s.good.name;
            model.switchProfile(s.good.id);
        } else if (command == QLatin1String("new profile")) {
            target = QStringLiteral("Side job");
            (void)model.createProfile(target);
        } else if (command == QLatin1String("demo profile")) {
            target = QStringLiteral("Demo");
            model.createDemoProfile();
        } else {
            target = QStringLiteral("Stress Test");
            model.createStressTestProfile();
        }
        QCoreApplication::processEvents();
        model.copyRegistry();

        QCOMPARE(s.leave.asked.size(), added ? 1 : 0);
        const bool switched = !added || leaving;
        if (added) {
            const StandInLeave::Question &question = s.leave.asked.front();
            QVERIFY2(question.message.contains(QStringLiteral("“Broken”")), qPrintable(question.message));
            QVERIFY2(question.message.contains(QStringLiteral("“%1").arg(target)), qPrintable(question.message));
            QVERIFY2(question.message.contains(QStringLiteral("1 entry and 1 project")), qPrintable(question.message));
        }
        if (switched) {
            QVERIFY(model.activeProfileID() != s.broken.id);
            QCOMPARE(model.store().registry().activeProfile().name.startsWith(target), true);
        } else {
            QCOMPARE(model.activeProfileID(), s.broken.id);
            QVERIFY(model.storeIsStandIn());
            QCOMPARE(model.standInWork().description(), QStringLiteral("1 entry and 1 project"));
            // A profile made by hand is there to switch to later; a generated one is not made at all.
            QCOMPARE(model.profiles().size(), profilesBefore + (command == QLatin1String("new profile") ? 1 : 0));
            if (added && command.endsWith(QLatin1String("profile")) && command != QLatin1String("new profile")) {
                // The name it held while asked about is free again: asked for once more, it is offered.
                if (command == QLatin1String("demo profile"))
                    model.createDemoProfile();
                else
                    model.createStressTestProfile();
                QTRY_COMPARE(s.leave.asked.size(), qsizetype(2));
                const QString message = s.leave.asked.back().message;
                QVERIFY2(message.contains(QStringLiteral("“%1”").arg(target)), qPrintable(message));
            }
        }
    }

    // One question at a time: a question due while another is open (a switch whose turn comes during
    // the quit's question, a quit asked for during a switch's) waits for that answer, then asks about
    // what the stand-in holds by then; once the user agreed to quit, nothing is switched to.
    void aQuestionDueWhileAnotherIsOpenWaitsForItsAnswer_data()
    {
        QTest::addColumn<bool>("quitFirst");
        QTest::addColumn<bool>("firstLeaves");
        QTest::newRow("the quit's question open, Cancel") << true << false;
        QTest::newRow("the quit's question open, Quit Anyway") << true << true;
        QTest::newRow("a switch's question open, Cancel") << false << false;
        QTest::newRow("a switch's question open, Switch Anyway") << false << true;
    }
    void aQuestionDueWhileAnotherIsOpenWaitsForItsAnswer()
    {
        QFETCH(bool, quitFirst);
        QFETCH(bool, firstLeaves);
        StandInScene s;
        AppModel &model = s.model();
        add(s, QStringLiteral("project"));
        s.leave.holding = true;
        std::optional<bool> quitting;
        const auto askToQuit = [&model, &quitting] {
            QCoro::connect(model.confirmLeavingStandIn(StandInLeave::quit()), &model,
                           [&quitting](bool given) { quitting = given; });
        };
        const auto asksToSwitch = [](const StandInLeave::Question &question) {
            return question.message.contains(QStringLiteral("“Good”"));
        };
        if (quitFirst)
            askToQuit();
        model.switchProfile(s.good.id);
        QTRY_COMPARE(s.leave.asked.size(), qsizetype(1));
        if (!quitFirst)
            askToQuit();
        QTest::qWait(30);
        QCOMPARE(s.leave.asked.size(), qsizetype(1));
        QCOMPARE(asksToSwitch(s.leave.asked.front()), !quitFirst);

        s.leave.give(firstLeaves);
        QTest::qWait(30);
        // Left by a switch, the stand-in holds nothing more to ask about; left by a quit, the
        // application ends.
        QCOMPARE(s.leave.asked.size(), qsizetype(firstLeaves ? 1 : 2));
        if (!firstLeaves) {
            QCOMPARE(asksToSwitch(s.leave.asked.back()), quitFirst);
            QVERIFY2(s.leave.asked.back().message.contains(QStringLiteral("1 project")),
                     qPrintable(s.leave.asked.back().message));
            s.leave.give(true);
        }
        QTRY_VERIFY(quitting.has_value());
        QCOMPARE(*quitting, !(quitFirst && !firstLeaves));
        QTRY_COMPARE(model.activeProfileID(), quitFirst != firstLeaves ? s.good.id : s.broken.id);
        QTest::qWait(30);
        QCOMPARE(model.activeProfileID(), quitFirst != firstLeaves ? s.good.id : s.broken.id);
    }

    // A second damage: the profile switched to from a stand-in cannot be opened either. The work left
    // behind was asked about by its own profile's name; the new stand-in starts with nothing to lose,
    // and what is added there next is asked about under the second profile's name.
    void aSwitchIntoAnotherDamagedProfileFollowsTheNewStandIn()
    {
        StandInScene s;
        AppModel &model = s.model();
        add(s, QStringLiteral("project"));
        add(s, QStringLiteral("entry"));
        QFile damaged(s.storePath(s.good));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(8192, '\x33'));
        damaged.close();
        s.leave.answer = true;
        QSignalSpy changed(&model, &AppModel::standInChanged);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Store failed to open")));
        model.switchProfile(s.good.id);
        QCoreApplication::processEvents();

        QCOMPARE(s.leave.asked.size(), 1);
        QVERIFY2(s.leave.asked.front().message.contains(QStringLiteral("“Broken”")),
                 qPrintable(s.leave.asked.front().message));
        QCOMPARE(model.activeProfileID(), s.good.id);
        QVERIFY(model.storeIsStandIn());
        QVERIFY(!changed.isEmpty());
        QCOMPARE(model.standInProfileName(), s.good.name);
        QVERIFY(model.standInWork().isEmpty());
        // Once the settings its file holds are read, on a worker.
        QTRY_VERIFY(model.pending().storeRecovery);

        add(s, QStringLiteral("project"));
        s.leave.answer = false;
        QVERIFY(!awaitTask(model.confirmLeavingStandIn(StandInLeave::quit())));
        QCOMPARE(s.leave.asked.size(), 2);
        const QString second = s.leave.asked.back().message;
        QVERIFY2(second.contains(QStringLiteral("“Good”")) && second.endsWith(QStringLiteral(": 1 project.")),
                 qPrintable(second));
        // The first damaged file is where it was, untouched by the switch.
        QFile first(s.storePath(s.broken));
        QVERIFY(first.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), QByteArray(8192, '\x5a'));
    }

    // A launch into a file emptied beside its log shows the stand-in at once, while a worker keeps
    // copies of the log: the recovery alert, which names them, waits for them, and so does a switch
    // away, with the event loop turning meanwhile.
    void theAlertAndASwitchWaitForTheCopiesOfALog_data()
    {
        QTest::addColumn<bool>("switchAway");
        QTest::newRow("the alert") << false;
        QTest::newRow("a switch away") << true;
    }
    void theAlertAndASwitchWaitForTheCopiesOfALog()
    {
        QFETCH(bool, switchAway);
        const QByteArray log = QByteArray(8192, '\x5a') + "log";
        HeldThreadPool held;
        StandInScene s(noon, emptiedBesideLog(log));
        AppModel &model = s.model();
        const QString copy = s.storePath(s.broken) + QStringLiteral("-wal.damaged");
        QVERIFY(model.storeIsStandIn());
        QCOMPARE(model.standInProfileName(), s.broken.name);
        QVERIFY(!model.pending().storeRecovery);
        if (switchAway) {
            s.leave.answer = true;
            model.switchProfile(s.good.id);
        }
        QTest::qWait(50);
        QCOMPARE(model.activeProfileID(), s.broken.id);
        QVERIFY(!model.pending().storeRecovery);
        QVERIFY(!QFile::exists(copy));

        held.release();
        if (switchAway) {
            QTRY_COMPARE(model.activeProfileID(), s.good.id);
            QVERIFY(!model.storeIsStandIn());
            QTest::qWait(20);
            QVERIFY(!model.pending().storeRecovery);
        } else {
            QTRY_VERIFY(model.pending().storeRecovery);
            const QString told = model.pending().storeRecovery->message;
            QVERIFY2(told.contains(QFileInfo(copy).fileName()), qPrintable(told));
        }
        QFile kept(copy);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), log);
    }

    // A switch into a damaged profile reads the settings its file still holds from a copy of the file
    // and its log made on a worker: the model answers and events are handled while that copy is slow,
    // and the settings follow once it is read.
    void aSwitchReadsTheSettingsLeftInADamagedFileOffTheUIThread()
    {
        StandInScene s(noon, goalLoggedThenDamaged);
        AppModel &model = s.model();
        model.installPreferenceCallbacks();
        model.switchProfile(s.good.id);
        QTRY_COMPARE(model.activeProfileID(), s.good.id);
        model.prefs().setWeeklyGoalHours(12);
        QCOMPARE(model.activeProfileSettings()->weeklyGoalHours(), 12.0);
        const QByteArray damaged = StoreFileDamage::fileBytes(s.storePath(s.broken));

        HeldThreadPool held;
        model.switchProfile(s.broken.id);
        bool handled = false;
        QTimer::singleShot(0, &model, [&handled] { handled = true; });
        QTRY_VERIFY(handled);
        QTest::qWait(30);
        QCOMPARE(model.activeProfileID(), s.broken.id);
        QVERIFY(model.storeIsStandIn());
        QCOMPARE(model.prefs().weeklyGoalHours(), 12.0);

        held.release();
        QTRY_COMPARE(model.prefs().weeklyGoalHours(), 30.0);
        QCOMPARE(model.activeProfileSettings()->weeklyGoalHours(), 30.0);
        QVERIFY(model.pending().storeRecovery);
        QVERIFY(model.standInWork().isEmpty());
        QCOMPARE(StoreFileDamage::fileBytes(s.storePath(s.broken)), damaged);
    }

    // A switch away asked for while nothing was added waits its turn (for the copies of a log, or
    // for the switch before it, still reading the damaged file it went into): work added on the
    // stand-in meanwhile is asked about before it is left, and stays when the user says Stay.
    void workAddedWhileASwitchAwayWaitsIsAskedAbout_data()
    {
        QTest::addColumn<bool>("behindARead");
        QTest::addColumn<bool>("toSampleData");
        QTest::newRow("waiting for the copies of a log") << false << false;
        QTest::newRow("behind a switch reading a damaged file") << true << false;
        QTest::newRow("sample data, waiting for the copies of a log") << false << true;
        QTest::newRow("sample data, behind a switch reading a damaged file") << true << true;
    }
    void workAddedWhileASwitchAwayWaitsIsAskedAbout()
    {
        QFETCH(bool, behindARead);
        QFETCH(bool, toSampleData);
        std::optional<HeldThreadPool> held;
        if (!behindARead)
            held.emplace();
        StandInScene s(noon, behindARead ? std::function(goalLoggedThenDamaged)
                                         : emptiedBesideLog(QByteArray(8192, '\x5a') + "log"));
        AppModel &model = s.model();
        if (behindARead) {
            model.switchProfile(s.good.id);
            QTRY_COMPARE(model.activeProfileID(), s.good.id);
            held.emplace();
            model.switchProfile(s.broken.id);
            QTRY_COMPARE(model.activeProfileID(), s.broken.id);
            QVERIFY(model.store().isReadingSettingsLeft());
        }
        QVERIFY(model.storeIsStandIn());
        QVERIFY(model.standInWork().isEmpty());
        s.leave.answer = false;
        if (toSampleData)
            model.createDemoProfile();
        else
            model.switchProfile(s.good.id);
        QTest::qWait(30);
        QCOMPARE(model.activeProfileID(), s.broken.id);
        add(s, QStringLiteral("project"));

        held->release();
        QTRY_VERIFY(!model.store().isReadingSettingsLeft() && !model.store().isKeepingCopies());
        QTest::qWait(50);
        QCOMPARE(model.activeProfileID(), s.broken.id);
        QCOMPARE(model.fetchProjectsByName().size(), size_t(1));
        QCOMPARE(s.leave.asked.size(), qsizetype(1));
        held.reset();
    }

    // A setting changed in the moment a switch into a damaged profile still reads what its file holds
    // is a change of that profile's: the goals shown until then, the previous profile's, are not
    // saved into it, and the previous profile keeps its own.
    void aSettingChangedWhileASwitchReadsKeepsEachProfilesGoal()
    {
        StandInScene s(noon, goalLoggedThenDamaged);
        AppModel &model = s.model();
        model.installPreferenceCallbacks();
        model.switchProfile(s.good.id);
        QTRY_COMPARE(model.activeProfileID(), s.good.id);
        model.prefs().setWeeklyGoalHours(12);

        std::optional<HeldThreadPool> held(std::in_place);
        model.switchProfile(s.broken.id);
        QTRY_COMPARE(model.activeProfileID(), s.broken.id);
        QVERIFY(model.store().isReadingSettingsLeft());
        // Were the change to wait for the read on this thread, the read ends a moment later.
        std::thread releasing([&held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            held->release();
        });
        model.prefs().setWorkDaysPerWeek(4);
        releasing.join();
        QTRY_VERIFY(model.pending().storeRecovery);
        QTRY_VERIFY(!model.store().isReadingSettingsLeft());
        QCoreApplication::processEvents();

        QCOMPARE(model.activeProfileSettings()->weeklyGoalHours(), 30.0);
        QCOMPARE(model.prefs().weeklyGoalHours(), 30.0);
        // The change itself is the new profile's, kept over what its file held.
        QCOMPARE(model.activeProfileSettings()->workDaysPerWeek(), 4);
        QCOMPARE(model.prefs().workDaysPerWeek(), 4);
        held.reset();
        s.leave.answer = true;
        model.switchProfile(s.good.id);
        QTRY_COMPARE(model.activeProfileID(), s.good.id);
        QCOMPARE(model.prefs().weeklyGoalHours(), 12.0);
        QVERIFY(model.prefs().workDaysPerWeek() != 4);
    }

    // A setting changed while a switch reads the damaged file it went into, then a switch away asked
    // for before the read ends: the change is the stand-in's work by the time that switch's turn
    // comes, so it is asked about, and Stay keeps it.
    void aSettingHeldThroughAReadIsAskedAboutByTheSwitchQueuedBehind()
    {
        StandInScene s(noon, goalLoggedThenDamaged);
        AppModel &model = s.model();
        std::optional<HeldThreadPool> held;
        QVERIFY(intoDamagedWithItsReadHeld(s, held));
        model.prefs().setWorkDaysPerWeek(4);
        s.leave.answer = false;
        model.switchProfile(s.good.id);
        QTest::qWait(30);
        held->release();
        QTRY_VERIFY(!model.store().isReadingSettingsLeft());
        QTest::qWait(50);

        QCOMPARE(s.leave.asked.size(), qsizetype(1));
        QCOMPARE(model.activeProfileID(), s.broken.id);
        QCOMPARE(model.prefs().workDaysPerWeek(), 4);
        held.reset();
    }

    // A setting changed while a switch still reads the damaged file it went into is held until the
    // read ends: a quit meanwhile asks about it as the stand-in's work (Cancel keeps it for when the
    // read ends), and the session's end or a kill leaves it noted for the next launch.
    void aSettingHeldThroughAReadIsToldByAQuitMeanwhile_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("a quit, Cancel") << QStringLiteral("quit");
        QTest::newRow("the session ends") << QStringLiteral("session end");
        QTest::newRow("a kill") << QStringLiteral("kill");
    }
    void aSettingHeldThroughAReadIsToldByAQuitMeanwhile()
    {
        QFETCH(QString, end);
        StandInScene s(noon, goalLoggedThenDamaged);
        AppModel &model = s.model();
        std::optional<HeldThreadPool> held;
        QVERIFY(intoDamagedWithItsReadHeld(s, held));
        model.prefs().setWorkDaysPerWeek(4);
        const QString told = QStringLiteral("your settings changes");
        if (end == QLatin1String("quit")) {
            s.leave.answer = false;
            QVERIFY(!awaitTask(model.confirmLeavingStandIn(StandInLeave::quit())));
            QCOMPARE(s.leave.asked.size(), qsizetype(1));
            QVERIFY2(s.leave.asked.front().message.contains(told), qPrintable(s.leave.asked.front().message));
        } else {
            const bool bySystem = end == QLatin1String("session end");
            if (bySystem)
                model.noteStandInWorkLostUnasked();
            // Ended here: what the next launch folds from the note the session left.
            StandInWorkNote note(appDefaults());
            note.foldAtRisk();
            const QList<StandInWorkNote::Piece> lost = note.lost();
            QCOMPARE(lost.size(), qsizetype(1));
            QCOMPARE(lost.front().profileID, s.broken.id);
            QCOMPARE(lost.front().work, told);
            QCOMPARE(lost.front().end, bySystem ? StandInWorkNote::End::system : StandInWorkNote::End::crash);
        }

        held->release();
        QTRY_VERIFY(!model.store().isReadingSettingsLeft());
        QTRY_COMPARE(model.activeProfileSettings()->workDaysPerWeek(), 4);
        QCOMPARE(model.prefs().workDaysPerWeek(), 4);
        QCOMPARE(model.prefs().weeklyGoalHours(), 30.0);
        QCOMPARE(model.standInWork().description(), told);
        held.reset();
    }

    // That change went onto the stand-in of the profile switched into: a quit asks before it is lost,
    // as it does for a setting changed once the read was done.
    void aSettingChangedWhileASwitchReadsIsAskedAboutBeforeAQuit()
    {
        StandInScene s(noon, goalLoggedThenDamaged);
        AppModel &model = s.model();
        std::optional<HeldThreadPool> held;
        QVERIFY(intoDamagedWithItsReadHeld(s, held));
        model.prefs().setWorkDaysPerWeek(4);
        held->release();
        QTRY_VERIFY(model.pending().storeRecovery);
        QTRY_VERIFY(!model.store().isReadingSettingsLeft());
        QCoreApplication::processEvents();
        QCOMPARE(model.activeProfileSettings()->workDaysPerWeek(), 4);

        s.leave.answer = false;
        const bool quits = awaitTask(model.confirmLeavingStandIn(StandInLeave::quit()));
        QCOMPARE(s.leave.asked.size(), qsizetype(1));
        QVERIFY(!quits);
        held.reset();
    }

    // Erasing everything while copies of a damaged store's log are still being made waits for them
    // without holding the event loop, then erases them with the rest.
    void anEraseWaitsForTheCopiesOfALogOffTheUIThread()
    {
        const QByteArray log = QByteArray(8192, '\x5a') + "log";
        std::optional<HeldThreadPool> held(std::in_place);
        StandInScene s(noon, emptiedBesideLog(log));
        AppModel &model = s.model();
        QVERIFY(model.store().isKeepingCopies());
        // The copies end once the event below is handled; were the wait to hold the UI thread, they
        // would still end, late.
        QSemaphore handledMark;
        std::thread copying([&held, &handledMark] {
            handledMark.tryAcquire(1, 5000);
            held->release();
        });
        auto erasing = model.eraseAllData();
        std::optional<bool> logThereWhenHandled;
        const QString wal = s.storePath(s.broken) + QStringLiteral("-wal");
        QTimer::singleShot(0, &model, [&] {
            logThereWhenHandled = QFile::exists(wal);
            handledMark.release();
        });
        QTRY_VERIFY(logThereWhenHandled);
        copying.join();
        QVERIFY(*logThereWhenHandled);
        QVERIFY(model.hasErasedAllData());
        awaitTask(std::move(erasing));
        QVERIFY(!QFile::exists(wal));
        QVERIFY(!QDir(s.home.storesFolder()).exists());
        held.reset();
    }

    // The question stays open while the quick entry and the tray still work: what the user adds
    // meanwhile goes too once they answer Leave, so a leave must have named all that goes then.
    void workAddedWhileTheQuestionIsOpenIsNamedBeforeItGoes_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("quit") << "quit";
        QTest::newRow("switch") << "switch";
    }
    void workAddedWhileTheQuestionIsOpenIsNamedBeforeItGoes()
    {
        QFETCH(QString, command);
        StandInScene s;
        AppModel &model = s.model();
        add(s, QStringLiteral("project"));
        add(s, QStringLiteral("entry"));
        s.leave.holding = true;
        std::optional<QCoro::Task<bool>> quitting;
        if (command == QLatin1String("quit"))
            quitting.emplace(model.confirmLeavingStandIn(StandInLeave::quit()));
        else
            model.switchProfile(s.good.id);
        QCoreApplication::processEvents();
        QCOMPARE(s.leave.asked.size(), 1);

        add(s, QStringLiteral("entry"));
        const QString goesNow = model.standInWork().description();
        QCOMPARE(goesNow, QStringLiteral("2 entries and 1 project"));
        // Later questions are answered Leave at once, as the first one is now.
        s.leave.holding = false;
        s.leave.answer = true;
        s.leave.give(true);
        const bool left = quitting ? awaitTask(std::move(*quitting)) : [&] {
            // The switch runs from queued events, a few turns of the loop; no time passes.
            for (int turn = 0; turn < 8; ++turn)
                QCoreApplication::processEvents();
            return model.activeProfileID() == s.good.id;
        }();
        QVERIFY(left || model.standInWork().description() == goesNow);
        if (left)
            QVERIFY2(s.leave.asked.back().message.contains(goesNow),
                     qPrintable(QStringLiteral("left after being told only: ") + s.leave.asked.back().message));
    }

    // Leaving the stand-in for another profile is not the only command there: removing another
    // profile leaves the stand-in and its work where they are, and asks nothing.
    void removingAnotherProfileAsksNothing()
    {
        StandInScene s;
        add(s, QStringLiteral("project"));
        QVERIFY(awaitTask(s.model().deleteProfile(s.good.id, true)));
        s.model().copyRegistry();
        QVERIFY(s.leave.asked.isEmpty());
        QCOMPARE(s.model().profiles().size(), 1);
        QCOMPARE(s.model().activeProfileID(), s.broken.id);
        QCOMPARE(s.model().standInWork().description(), QStringLiteral("1 project"));
    }

    // The profile's store file was cut to 0 bytes and it has backups: whether they hold records is
    // read beside the launch, which runs on the stand-in meanwhile. They hold none, so the file is a
    // new profile's and opens as such once the read answers. Work the user added on the stand-in
    // before that stays there, to be asked about as any stand-in's work, the file untouched.
    void anEmptiedStoreWhoseBackupsHoldNoneOpensAsNewOnceRead_data()
    {
        QTest::addColumn<bool>("workAdded");
        QTest::newRow("nothing added meanwhile") << false;
        QTest::newRow("a project added meanwhile") << true;
    }
    void anEmptiedStoreWhoseBackupsHoldNoneOpensAsNewOnceRead()
    {
        QFETCH(bool, workAdded);
        FixedClock clock(noon);
        TemporaryHome home;
        const StoreProfile work = StandInScene::profile(QStringLiteral("Work"), noon);
        const QString path = home.storesFolder() + QLatin1Char('/') + uuidUpper(work.id) + QStringLiteral(".store");
        QSemaphore answer;
        StoreCoordinator::Options options{false, home.appData(), 0};
        options.hasBackups = [](const QString &, const QUuid &) { return true; };
        options.backupsHoldRecords = [&answer](const QString &, const QUuid &) {
            answer.tryAcquire(1, 10'000);
            return false;
        };
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Store failed to open")));
        AppModelFixture app(
            [&] {
                QDir().mkpath(home.storesFolder());
                QFile file(path);
                if (file.open(QIODevice::WriteOnly))
                    file.close();
                StoreRegistry{{work}, work.id}.write();
                return std::make_unique<StoreCoordinator>(options);
            },
            AppModel::Options{LaunchEnvironment{}});
        AppModel &model = app.model;
        model.adoptStoreOpenError();
        QVERIFY(model.storeIsStandIn());
        QVERIFY(model.pending().storeRecovery);
        if (workAdded)
            QVERIFY(model.addProject(QStringLiteral("Site"), nullptr, std::nullopt, true));
        answer.release();
        QThreadPool::globalInstance()->waitForDone();

        if (workAdded) {
            for (int turn = 0; turn < 3; ++turn)
                QCoreApplication::processEvents();
            QVERIFY(model.storeIsStandIn());
            QCOMPARE(model.standInWork().description(), QStringLiteral("1 project"));
            QCOMPARE(QFileInfo(path).size(), 0);
            return;
        }
        QTRY_VERIFY(!model.storeIsStandIn());
        QVERIFY(!model.pending().storeRecovery);
        QVERIFY(!model.store().container().isInMemory());
        QVERIFY(model.addProject(QStringLiteral("Site"), nullptr, std::nullopt, true));
        QCOMPARE(model.fetchProjectsByName().size(), size_t(1));
    }

    // A profile with goals and no records yet: its backups hold none. Its file emptied while another
    // profile was open, a switch back stands in while the backups are read, then opens the file as a
    // new profile's. The goals read from that file earlier in the session, which the stand-in had,
    // stay the profile's rather than falling back to the defaults without a word.
    void anEmptiedStoreOpenedAsNewKeepsTheGoalsItHad()
    {
        FixedClock clock(noon);
        TemporaryHome home;
        const StoreProfile work = StandInScene::profile(QStringLiteral("Work"), noon);
        const StoreProfile side = StandInScene::profile(QStringLiteral("Side"), noon);
        const QString sidePath = home.storesFolder() + QLatin1Char('/') + uuidUpper(side.id) + QStringLiteral(".store");
        // Only the emptied file's profile has backups, which hold no records.
        bool sideEmptied = false;
        StoreCoordinator::Options options{false, home.appData(), 0};
        options.hasBackups = [&](const QString &, const QUuid &id) { return sideEmptied && id == side.id; };
        options.backupsHoldRecords = [](const QString &, const QUuid &) { return false; };
        AppModelFixture app(
            [&] {
                QDir().mkpath(home.storesFolder());
                StoreRegistry{{work, side}, work.id}.write();
                return std::make_unique<StoreCoordinator>(options);
            },
            AppModel::Options{LaunchEnvironment{}});
        AppModel &model = app.model;
        model.installPreferenceCallbacks();
        model.applyActiveProfileSettings();
        model.switchProfile(side.id);
        QCoreApplication::processEvents();
        QCOMPARE(model.activeProfileID(), side.id);
        model.prefs().setWeeklyGoalHours(20);
        model.switchProfile(work.id);
        QCoreApplication::processEvents();
        QCOMPARE(model.activeProfileID(), work.id);
        QCOMPARE(model.prefs().weeklyGoalHours(), 38.0);
        QTRY_COMPARE(model.store().retiredContainerCount(), qsizetype(0));
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(sidePath + suffix);
        QFile emptied(sidePath);
        QVERIFY(emptied.open(QIODevice::WriteOnly));
        emptied.close();
        sideEmptied = true;

        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Store failed to open")));
        model.switchProfile(side.id);
        QCoreApplication::processEvents();
        QCOMPARE(model.activeProfileID(), side.id);
        QTRY_VERIFY(!model.storeIsStandIn());

        QVERIFY(!model.pending().storeRecovery);
        QCOMPARE(model.prefs().weeklyGoalHours(), 20.0);
        QCOMPARE(model.activeProfileSettings()->weeklyGoalHours(), 20.0);
    }

    // A profile whose file is found damaged at a switch back into it stands in with the goals read
    // from that file earlier in the session, not the defaults, and owes nothing yet.
    void aProfileDamagedLaterStandsInWithTheGoalsItHad()
    {
        StandInScene s;
        AppModel &model = s.model();
        model.installPreferenceCallbacks();
        model.applyActiveProfileSettings();
        model.switchProfile(s.good.id);
        QCoreApplication::processEvents();
        QCOMPARE(model.activeProfileID(), s.good.id);
        model.prefs().setWeeklyGoalHours(20);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Store failed to open")));
        model.switchProfile(s.broken.id);
        QCoreApplication::processEvents();
        QCOMPARE(model.activeProfileID(), s.broken.id);
        // Nothing was ever read from the first damaged file (its read ends on a worker).
        QTRY_COMPARE(model.prefs().weeklyGoalHours(), 38.0);
        // The second file is damaged once closed.
        QTRY_COMPARE(model.store().retiredContainerCount(), qsizetype(0));

        QFile damaged(s.storePath(s.good));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(8192, '\x33'));
        damaged.close();
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Store failed to open")));
        model.switchProfile(s.good.id);
        QCoreApplication::processEvents();

        QCOMPARE(model.activeProfileID(), s.good.id);
        QVERIFY(model.storeIsStandIn());
        QTRY_COMPARE(model.prefs().weeklyGoalHours(), 20.0);
        QVERIFY(model.standInWork().isEmpty());
    }

    // A launch straight into a damaged profile stands in with the settings its file still holds, read
    // without a change to the file; only where they cannot be read does it take the defaults.
    void aLaunchIntoADamagedProfileStandsInWithTheSettingsItsFileHolds_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<double>("goal");
        QTest::addColumn<int>("workDays");
        QTest::newRow("the projects' page scrambled") << QStringLiteral("StoredProject") << 20.0 << 4;
        QTest::newRow("found damaged while open before") << QStringLiteral("note") << 20.0 << 4;
        QTest::newRow("a random log beside it") << QStringLiteral("log") << 20.0 << 4;
        QTest::newRow("the settings' page scrambled") << QStringLiteral("StoredProfileSettings") << 38.0 << 5;
        QTest::newRow("no database at all") << QStringLiteral("bytes") << 38.0 << 5;
        // The goal set last, then a kill: that change is in the log beside the file, which is whole.
        QTest::newRow("the goal set last still in the log, the projects' page scrambled")
            << QStringLiteral("logged") << 30.0 << 4;
        // Whatever version wrote the file, its settings are read as far as its table holds them: one
        // without the work days column has the default there.
        QTest::newRow("an older version's file without the work days, the projects' page scrambled")
            << QStringLiteral("older StoredProject") << 20.0 << 5;
        QTest::newRow("an older version's file without the work days, the goal set last in the log")
            << QStringLiteral("older logged") << 30.0 << 5;
        QTest::newRow("a later version named in the damaged header, the projects' page scrambled")
            << QStringLiteral("version StoredProject") << 20.0 << 4;
        // A value the damage emptied is not held either: the default, as for a column not there.
        QTest::newRow("the work days emptied by the damage, the projects' page scrambled")
            << QStringLiteral("emptied StoredProject") << 20.0 << 5;
    }
    void aLaunchIntoADamagedProfileStandsInWithTheSettingsItsFileHolds()
    {
        QFETCH(QString, damage);
        QFETCH(double, goal);
        QFETCH(int, workDays);
        QByteArray damaged;
        const auto write = [&](const QString &path, const QUuid &profileID) {
            StoreFileDamage::writeStore(path, [&profileID](StoreContext &context) {
                auto settings = StoredProfileSettings::init(profileID);
                settings->setWeeklyGoalHours(20);
                settings->setWorkDaysPerWeek(4);
                context.insert(settings);
                context.insert(StoredProject::init(QUuid::createUuid(), QStringLiteral("Site"), std::nullopt,
                                                   nullptr, true, std::nullopt));
            });
            if (damage.startsWith(QLatin1String("older "))) {
                StoreFileDamage::makeOlderVersion(path, 2);
                StoreFileDamage::rewrite(
                    path, {QStringLiteral("ALTER TABLE StoredProfileSettings DROP COLUMN workDaysPerWeek"),
                           QStringLiteral("ALTER TABLE StoredProfileSettings DROP COLUMN themeTextScale")});
                damage = damage.section(QLatin1Char(' '), 1);
            } else if (damage.startsWith(QLatin1String("emptied "))) {
                StoreFileDamage::emptyField(path, QStringLiteral("StoredProfileSettings"), QStringLiteral("workDaysPerWeek"));
                damage = damage.section(QLatin1Char(' '), 1);
            } else if (damage.startsWith(QLatin1String("version "))) {
                // The header's schema version, big-endian at byte 60.
                StoreFileDamage::overwrite(path, 60, 4, QByteArray::fromHex("00000063"));
                damage = damage.section(QLatin1Char(' '), 1);
            }
            // The settings' page among the damage a read found while the file was open.
            if (damage == QLatin1String("note") || damage == QLatin1String("StoredProfileSettings"))
                StoreDamageNote::write(path, QStringLiteral("database disk image is malformed"));
            if (damage == QLatin1String("logged")) {
                setGoalLastThenScrambleProjects(path);
            } else if (damage == QLatin1String("log")) {
                QFile log(path + QStringLiteral("-wal"));
                QVERIFY(log.open(QIODevice::WriteOnly));
                log.write(StoreFileDamage::randomBytes(7, 5000));
            } else if (damage == QLatin1String("bytes")) {
                StoreFileDamage::overwrite(path, 0, QFileInfo(path).size(), QByteArray(1, '\x5a'));
            } else if (damage != QLatin1String("note")) {
                // The projects' page is found by what the first view reads.
                StoreFileDamage::scrambleRootPage(path, damage, 11);
            }
            damaged = StoreFileDamage::fileBytes(path);
        };
        StandInScene s(noon, write);
        AppModel &model = s.model();
        // As the launch does: what the first view read found the damage, then the settings apply.
        model.standInForDamagedStore();
        model.installPreferenceCallbacks();
        if (damage == QLatin1String("StoredProfileSettings"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
        const QDir stores(s.home.storesFolder());
        const QStringList files = stores.entryList(QDir::Files, QDir::Name);
        model.applyActiveProfileSettings();

        QVERIFY(model.storeIsStandIn());
        QVERIFY(model.pending().storeRecovery);
        QCOMPARE(model.prefs().weeklyGoalHours(), goal);
        QCOMPARE(model.prefs().workDaysPerWeek(), workDays);
        QCOMPARE(model.activeProfileSettings()->weeklyGoalHours(), goal);
        QCOMPARE(model.activeProfileSettings()->themeTextScale(), std::nullopt);
        QVERIFY(model.standInWork().isEmpty());
        QCOMPARE(StoreFileDamage::fileBytes(s.storePath(s.broken)), damaged);
        QCOMPARE(stores.entryList(QDir::Files, QDir::Name), files);
    }

    // A store file cut to nothing, or gone, beside the log that holds all its data: the stand-in starts
    // with the settings that log holds, either way, and the log stays as it was.
    void aLaunchBesideALogHoldingTheStoreStandsInWithItsSettings_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::newRow("the file cut to nothing") << false;
        QTest::newRow("the file gone") << true;
    }
    void aLaunchBesideALogHoldingTheStoreStandsInWithItsSettings()
    {
        QFETCH(bool, removed);
        QByteArray log;
        StandInScene s(noon, [&](const QString &path, const QUuid &profileID) {
            StoreFileDamage::writeStore(path, [&profileID](StoreContext &context) {
                auto settings = StoredProfileSettings::init(profileID);
                settings->setWeeklyGoalHours(20);
                settings->setWorkDaysPerWeek(4);
                context.insert(settings);
            });
            log = StoreFileDamage::committedLog(path, QStringLiteral("VACUUM"));
            QFile file(path + QStringLiteral("-wal"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(log), log.size());
            QVERIFY(removed ? QFile::remove(path) : QFile::resize(path, 0));
        });
        AppModel &model = s.model();
        awaitTask(model.store().awaitKeptCopies());
        model.installPreferenceCallbacks();
        model.applyActiveProfileSettings();

        QVERIFY(model.storeIsStandIn());
        QCOMPARE(model.prefs().weeklyGoalHours(), 20.0);
        QCOMPARE(model.prefs().workDaysPerWeek(), 4);
        QCOMPARE(StoreFileDamage::fileBytes(s.storePath(s.broken) + QStringLiteral("-wal")), log);
        QCOMPARE(QFile::exists(s.storePath(s.broken)), !removed);
    }

    // A setting is work to lose only while it differs from what the stand-in started with: one
    // changed and changed back again is no change, and a quit asks nothing.
    void aSettingChangedBackOnTheStandInIsNoChange_data()
    {
        QTest::addColumn<QList<double>>("goals");
        QTest::addColumn<QList<int>>("workDays");
        QTest::addColumn<bool>("changed");
        QTest::newRow("a goal changed") << QList<double>{20} << QList<int>{} << true;
        QTest::newRow("a goal changed and back") << QList<double>{20, 38} << QList<int>{} << false;
        QTest::newRow("a goal changed twice") << QList<double>{20, 30} << QList<int>{} << true;
        QTest::newRow("goal and work days changed, one back")
            << QList<double>{20, 38} << QList<int>{4} << true;
        QTest::newRow("goal and work days changed and back")
            << QList<double>{20, 38} << QList<int>{4, 5} << false;
    }
    void aSettingChangedBackOnTheStandInIsNoChange()
    {
        QFETCH(QList<double>, goals);
        QFETCH(QList<int>, workDays);
        QFETCH(bool, changed);
        StandInScene s;
        AppModel &model = s.model();
        model.installPreferenceCallbacks();
        model.applyActiveProfileSettings();
        QCOMPARE(model.prefs().weeklyGoalHours(), 38.0);
        for (const double goal : std::as_const(goals))
            model.prefs().setWeeklyGoalHours(goal);
        for (const int days : std::as_const(workDays))
            model.prefs().setWorkDaysPerWeek(days);

        QCOMPARE(model.standInWork().settings, changed);
        QCOMPARE(model.standInWork().isEmpty(), !changed);
        s.leave.answer = false;
        QCOMPARE(awaitTask(model.confirmLeavingStandIn(StandInLeave::quit())), !changed);
        QCOMPARE(s.leave.asked.size(), changed ? 1 : 0);
    }

    // The profile's goals set on the stand-in live there only, like an entry: a quit that loses
    // them asks first.
    void aGoalSetOnTheStandInIsAskedAboutBeforeAQuit()
    {
        StandInScene s;
        // As the launch does once the services exist.
        s.model().installPreferenceCallbacks();
        s.model().applyActiveProfileSettings();
        s.model().prefs().setWeeklyGoalHours(20);
        QCOMPARE(s.model().activeProfileSettings()->weeklyGoalHours(), 20.0);
        s.leave.answer = false;
        const bool quits = awaitTask(s.model().confirmLeavingStandIn(StandInLeave::quit()));
        QCOMPARE(s.leave.asked.size(), 1);
        QVERIFY(!quits);
    }

    // A profile added by hand while the stand-in holds work is kept when the user stays: the
    // profiles the settings and the switcher list show it at once, without anything else happening.
    void aProfileAddedByHandAndStayedOutOfIsListed()
    {
        StandInScene s;
        AppModel &model = s.model();
        add(s, QStringLiteral("project"));
        s.leave.answer = false;
        QSignalSpy listed(&model, &AppModel::profilesChanged);
        (void)model.createProfile(QStringLiteral("Side job"));
        QTRY_COMPARE(s.leave.asked.size(), qsizetype(1));
        QTest::qWait(30);

        QCOMPARE(model.activeProfileID(), s.broken.id);
        QStringList names;
        for (const StoreProfile &profile : model.profiles())
            names << profile.name;
        QCOMPARE(names.join(QStringLiteral(", ")), QStringLiteral("Broken, Good, Side job"));
        QVERIFY(!listed.isEmpty());
    }

    // A generated profile is made for its data: while the question before its switch is open, the
    // application may end with the question never answered. The profiles the next launch finds are
    // the ones the user had, not an empty one named after the data.
    void aGeneratedProfileIsNotLeftBehindByAnEndDuringItsQuestion_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("demo profile") << QStringLiteral("demo profile");
        QTest::newRow("stress-test profile") << QStringLiteral("stress-test profile");
    }
    void aGeneratedProfileIsNotLeftBehindByAnEndDuringItsQuestion()
    {
        QFETCH(QString, command);
        StandInScene s;
        AppModel &model = s.model();
        add(s, QStringLiteral("project"));
        s.leave.holding = true;
        if (command == QLatin1String("demo profile"))
            model.createDemoProfile();
        else
            model.createStressTestProfile();
        QTRY_COMPARE(s.leave.asked.size(), qsizetype(1));
        // Ended now (a kill, or the session's end with the question still open), the application
        // leaves the registry as it is stored.
        const auto registry = StoreRegistry::load();
        QVERIFY(registry.has_value());
        QStringList names;
        for (const StoreProfile &profile : registry->profiles)
            names << profile.name;
        QCOMPARE(names.join(QStringLiteral(", ")), QStringLiteral("Broken, Good"));
    }
};

TICKWELL_TEST(AppModelStandInTest)
#include "AppModelStandInTest.moc"
