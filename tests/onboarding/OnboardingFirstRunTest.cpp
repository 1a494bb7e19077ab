/*
 * Starts the application's real composition twice over one set of temporary folders, to show what
 * a first run leaves behind. Each test walks the onboarding flow through its model, quits and
 * starts again. Quitting destroys the composition, so what the second start reports has to come
 * from the saved settings and profile stores. Pointers and references taken from one start belong
 * to it and must be fetched again after the next.
 */
#include "AwaitTask.h"
#include "FakeKeychain.h"
#include "FixedClock.h"
#include "QuietServiceFactory.h"
#include "RecordingServices.h"
#include "TemporaryXdgTree.h"
#include "TestRegistry.h"
#include "app/AppComposition.h"
#include "core/AppModel.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "onboarding/OnboardingGoalPage.h"
#include "onboarding/OnboardingSession.h"
#include "platform/store/StoreContext.h"
#include "prefs/Preferences.h"

#include <QTest>

namespace {

// A new user's machine: empty XDG folders, the settings file and profile stores on disk, and the
// application's start-up composition over them, as often as a test starts it.
struct FirstRun {
    // Any earlier composition is destroyed before the settings are reopened, so two of them never
    // work on the same folders at once. The returned reference holds until the next start() or
    // quit().
    AppComposition &start()
    {
        composition.reset();
        tree.openSettings();
        composition = awaitTask(AppComposition::start(AppComposition::Options{
            LaunchEnvironment{{QStringLiteral("tickwell")}, {}},
            std::make_unique<StoreCoordinator>(StoreCoordinator::Options{false, std::nullopt, 0}),
            std::make_unique<QuietServiceFactory>(recorded), nullptr}));
        return *composition;
    }
    // Quits: the composition goes, and with it everything held in memory.
    void quit()
    {
        composition.reset();
        // Events still queued after the composition has gone are handled here rather than in the
        // middle of the next start.
        QCoreApplication::processEvents();
    }
    // Null once onboarding has ended, which the tests use as the sign that it closed. Call it only
    // between start() and quit(), because it dereferences the composition.
    OnboardingModel *flow() const { return composition->onboarding()->model(); }
    AppModel &model() const { return composition->model(); }

    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC)};
    TemporaryXdgTree tree;
    FakeKeychain keychain;
    RecordingServices recorded;
    // Declared last so that it is destroyed first, while the clock, folders, keychain and recorded
    // services still exist.
    std::unique_ptr<AppComposition> composition;
};

QStringList taskNames(StoreContext &context)
{
    QStringList names;
    // Each task is listed with its project, so a task stored under the wrong project would show. A
    // task without a project would be dereferenced as null here.
    for (const auto &task : context.fetch<StoredTask>())
        names << task->project()->name() + QStringLiteral(": ") + task->name();
    names.sort();
    return names;
}

} // namespace

class OnboardingFirstRunTest : public QObject
{
    Q_OBJECT

private slots:
    void aNewUserFinishes()
    {
        FirstRun run;
        run.start();
        QVERIFY(run.model().shouldShowOnboarding());
        OnboardingModel *flow = run.flow();
        QVERIFY(flow);
        QVERIFY(flow->chooseSource(OnboardingSource::local));
        flow->goForward();
        QCOMPARE(flow->step(), OnboardingStep::entry);
        // With quick entry off the hot key step leaves the list, so the next Continue goes from
        // entry straight to goal.
        run.composition->prefs().setAlwaysPreferQuickEntry(false);
        flow->goForward();
        QCOMPARE(flow->step(), OnboardingStep::goal);
        run.composition->prefs().setGoalMode(GoalMode::weekly);
        // Three presses lead over appearance and menuBar to project, a step that is there because
        // local storage was chosen.
        for (int i = 0; i < 3; ++i)
            flow->goForward();
        QCOMPARE(flow->step(), OnboardingStep::project);
        flow->setProjectName(QStringLiteral("Client work"));
        flow->setTaskName(0, QStringLiteral("Design"));
        flow->setTaskName(1, QStringLiteral("Development"));
        flow->goForward();
        QCOMPARE(flow->step(), OnboardingStep::done);
        flow->finish();
        // Asks run.flow() afresh, since the pointer kept in flow may no longer be valid once
        // onboarding has closed.
        QTRY_VERIFY(!run.flow());
        QTRY_VERIFY(run.recorded.log.contains(QStringLiteral("windows.open.projects")));
        const QUuid profile = run.model().activeProfileID();
        run.quit();

        run.start();
        QCOMPARE(run.model().activeProfileID(), profile);
        QVERIFY(!run.model().shouldShowOnboarding());
        QVERIFY(!run.flow());
        QCOMPARE(taskNames(run.model().store().context()),
                 (QStringList{"Client work: Design", "Client work: Development"}));
        QCOMPARE(run.composition->prefs().goalMode(), GoalMode::weekly);
        QVERIFY(!run.composition->prefs().alwaysPreferQuickEntry());
    }

    // Quitting half-way keeps every choice made and nothing of the flow itself: the next start
    // shows the flow again from its first step.
    void aNewUserQuitsHalfWay()
    {
        FirstRun run;
        run.start();
        OnboardingModel *flow = run.flow();
        QVERIFY(flow);
        QVERIFY(flow->chooseSource(OnboardingSource::local));
        flow->goForward();
        run.composition->prefs().setAlwaysPreferQuickEntry(false);
        flow->goForward();
        QCOMPARE(flow->step(), OnboardingStep::goal);
        OnboardingGoalPage(run.model()).toggleWorkingDay(7);
        // A typed name stays in the flow until finish() stores it, so quitting here loses it and
        // no project is made.
        flow->setProjectName(QStringLiteral("Client work"));
        run.quit();

        run.start();
        QVERIFY(run.model().shouldShowOnboarding());
        QVERIFY(run.flow());
        QCOMPARE(run.flow()->step(), OnboardingStep::source);
        QCOMPARE(run.flow()->source(), std::nullopt);
        QCOMPARE(run.flow()->projectName(), QString());
        QVERIFY(!run.composition->prefs().alwaysPreferQuickEntry());
        // The page was given day 7 and the preference holds 1, so the two number the weekdays
        // differently. One hidden day leaves 7 - 1 = 6 working days.
        QCOMPARE(run.composition->prefs().hiddenWeekdays(), (QSet<int>{1}));
        QCOMPARE(run.composition->prefs().workDaysPerWeek(), 6);
        QCOMPARE(run.model().store().context().fetchCount<StoredProject>(), 0);
    }
};

TICKWELL_TEST(OnboardingFirstRunTest)
#include "OnboardingFirstRunTest.moc"
