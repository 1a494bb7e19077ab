/*
 * Exercises the onboarding model without its pages: the visible steps, the moves between them, the
 * footer and storage cards, and what Finish and Skip write. The visible steps depend on the chosen
 * source, the quick entry preference and whether the own server has data, so position and progress
 * can change while a step is on show. The source and the typed names stay in the flow until
 * finish() marks the profile and, where the storage calls for it, stores a project. Skipping
 * writes the mark alone. The scene's own flow is given a provider table that offers all three
 * sources, while flows built without one fall back to the default table.
 */
#include "OnboardingScene.h"
#include "TestRegistry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "text/UuidText.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Step = OnboardingStep;
using Source = OnboardingSource;

// Builds the expected badge from the same translation key as the model, so the tests do not depend
// on the wording. Positions count from 1.
QString progress(int position, int count)
{
    return localizedText(QStringLiteral("onboarding.progress"), {QString::number(position), QString::number(count)});
}

// Every project with its tasks, "Name: task, task", by name.
QStringList catalogue(StoreContext &context)
{
    // Only the projects are sorted. Tasks stay in the order they are fetched, so an expected row
    // such as "Web: Design, Development" relies on that order too. A project without tasks gives
    // "Name: ".
    QStringList rows;
    for (const auto &project : context.fetch<StoredProject>()) {
        QStringList tasks;
        for (const auto &task : context.fetch<StoredTask>()) {
            if (task->project() == project)
                tasks << task->name();
        }
        rows << project->name() + QStringLiteral(": ") + tasks.join(QStringLiteral(", "));
    }
    rows.sort();
    return rows;
}

} // namespace

// Test data columns and QFETCH need these types known to Qt's meta-type system, and the
// declarations must stand outside the anonymous namespace and before their first use.
Q_DECLARE_METATYPE(OnboardingSource)
Q_DECLARE_METATYPE(std::optional<OnboardingSource>)
Q_DECLARE_METATYPE(QList<OnboardingStep>)

class OnboardingModelTest : public QObject
{
    Q_OBJECT

private slots:
    void stepsFollowTheChoices_data()
    {
        QTest::addColumn<std::optional<Source>>("source");
        QTest::addColumn<bool>("quickEntry");
        QTest::addColumn<bool>("serverHasData");
        QTest::addColumn<QList<Step>>("steps");
        const QList<Step> head{Step::source, Step::entry, Step::hotkey, Step::goal, Step::appearance, Step::menuBar};
        const QList<Step> headWithoutHotKey{Step::source, Step::entry, Step::goal, Step::appearance, Step::menuBar};
        // Five choices of storage, each with quick entry on and off, make ten rows. The suffix
        // keeps the row names distinct.
        for (const bool quick : {true, false}) {
            const QList<Step> start = quick ? head : headWithoutHotKey;
            const QByteArray suffix = quick ? "" : ", classic window";
            QTest::newRow("none" + suffix) << std::optional<Source>() << quick << true << start + QList{Step::done};
            QTest::newRow("local" + suffix)
                << std::optional(Source::local) << quick << true << start + QList{Step::project, Step::done};
            QTest::newRow("Harvest" + suffix)
                << std::optional(Source::harvest) << quick << true << start + QList{Step::sync, Step::done};
            QTest::newRow("own server with data" + suffix)
                << std::optional(Source::tevraServer) << quick << true
                << start + QList{Step::serverData, Step::sync, Step::done};
            // A fresh own server has no projects to bring along, so the project step comes in
            // between serverData and sync.
            QTest::newRow("own server, fresh" + suffix)
                << std::optional(Source::tevraServer) << quick << false
                << start + QList{Step::serverData, Step::project, Step::sync, Step::done};
        }
    }
    // The list, and the badge on each step as Continue walks it (up to the Harvest check).
    void stepsFollowTheChoices()
    {
        QFETCH(std::optional<Source>, source);
        QFETCH(bool, quickEntry);
        QFETCH(bool, serverHasData);
        QFETCH(QList<Step>, steps);
        OnboardingScene s;
        s.prefs().setAlwaysPreferQuickEntry(quickEntry);
        if (source)
            QVERIFY(s.flow->chooseSource(*source));
        // The server values are set for every row, though only the own server uses them. Without a
        // valid address and token, its walk would stop at the sync step.
        s.flow->setTevraHasData(serverHasData);
        s.flow->setTevraURL(QStringLiteral("https://sync.example.org"));
        s.flow->setTevraToken(QStringLiteral("token"));
        QCOMPARE(s.flow->visibleSteps(), steps);

        // Until a source is chosen the badge shows a starting text instead of a count, and
        // Continue stays on the first step.
        if (!source) {
            QCOMPARE(s.flow->progressText(), localizedText(QStringLiteral("onboarding.progress.start")));
            QVERIFY(!s.flow->canContinue());
            s.flow->goForward();
            QCOMPARE(s.flow->step(), Step::source);
            return;
        }
        for (int i = 0; i < steps.size(); ++i) {
            QCOMPARE(s.flow->step(), steps.at(i));
            QCOMPARE(s.flow->stepPosition(), i + 1);
            QCOMPARE(s.flow->progressText(), progress(i + 1, int(steps.size())));
            QCOMPARE(s.flow->stepShortTitle(), localizedText(shortTitleKey(steps.at(i))));
            // Continue would start a token check here instead of moving on, so the walk ends at
            // this step.
            if (s.flow->step() == Step::sync && source == Source::harvest)
                return;
            s.flow->goForward();
        }
        // Continue never leaves the list.
        QCOMPARE(s.flow->step(), Step::done);
        QCOMPARE(s.flow->stepPosition(), int(steps.size()));
    }

    void theClassicWindowDropsTheHotKeyStep()
    {
        OnboardingScene s;
        QVERIFY(s.flow->chooseSource(Source::local));
        s.continueTo(Step::goal);
        // The steps are source, entry, hotkey, goal, appearance, menuBar, project and done, so
        // goal is 4 of 8. Without hotkey it becomes 3 of 7, although the current step has not
        // changed.
        QCOMPARE(s.flow->progressText(), progress(4, 8));
        const QSignalSpy navigation(s.flow.get(), &OnboardingModel::navigationChanged);
        s.prefs().setAlwaysPreferQuickEntry(false);
        // One change of the preference gives exactly one signal, which tells listeners that the
        // badge is out of date.
        QCOMPARE(navigation.size(), 1);
        QCOMPARE(s.flow->progressText(), progress(3, 7));
        s.flow->goBack();
        QCOMPARE(s.flow->step(), Step::entry);
    }

    // A step that left the list (the preference changed elsewhere) is left for its neighbours.
    void backAndContinueNeverLeaveTheList()
    {
        OnboardingScene s;
        s.flow->goBack();
        QCOMPARE(s.flow->step(), Step::source);
        QVERIFY(s.flow->chooseSource(Source::local));
        s.continueTo(Step::hotkey);
        s.prefs().setAlwaysPreferQuickEntry(false);
        // The current step is no longer in the list, so its position falls back to 1. Continue
        // does not start from that position, which would lead to entry: it goes to goal, the next
        // visible step after the missing one.
        QCOMPARE(s.flow->stepPosition(), 1);
        s.flow->goForward();
        QCOMPARE(s.flow->step(), Step::goal);
        // Putting the step back lets Back enter it from goal. Removing it once more then tests
        // Back from a step that is missing, which has to land on entry.
        s.prefs().setAlwaysPreferQuickEntry(true);
        s.flow->goBack();
        QCOMPARE(s.flow->step(), Step::hotkey);
        s.prefs().setAlwaysPreferQuickEntry(false);
        s.flow->goBack();
        QCOMPARE(s.flow->step(), Step::entry);
        s.continueTo(Step::done);
        s.flow->goForward();
        QCOMPARE(s.flow->step(), Step::done);
    }

    void theFooterButtons()
    {
        OnboardingScene s;
        using Action = OnboardingFooterButton::Action;
        QCOMPARE(s.flow->leftButton(),
                 (OnboardingFooterButton{Action::skip, "onboarding.skip", "onboarding.skip", true}));
        QCOMPARE(s.flow->rightButton(),
                 (OnboardingFooterButton{Action::proceed, "onboarding.continue", "common.continue", false}));
        QVERIFY(s.flow->chooseSource(Source::harvest));
        QVERIFY(s.flow->rightButton().enabled);
        s.continueTo(Step::sync);
        QCOMPARE(s.flow->leftButton(),
                 (OnboardingFooterButton{Action::back, "onboarding.back", "common.back", true}));
        // The first string stays "onboarding.continue" for both proceeding and checking the token,
        // while the second, the text key, changes with the action.
        QCOMPARE(s.flow->rightButton(), (OnboardingFooterButton{Action::checkToken, "onboarding.continue",
                                                                "onboarding.harvest.check", false}));
        // One step back from sync is menuBar, not source. The source can be changed from there as
        // well, and the list then ends with project and done instead of sync and done.
        s.flow->goBack();
        QVERIFY(s.flow->chooseSource(Source::local));
        s.continueTo(Step::done);
        QCOMPARE(s.flow->rightButton(),
                 (OnboardingFooterButton{Action::finish, "onboarding.finish", "onboarding.done.finish", true}));
    }

    void continueOnTheOwnServerStep_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("enabled");
        const QString token = QStringLiteral("t0k");
        QTest::newRow("ftp") << "ftp://x" << token << false;
        QTest::newRow("no host") << "https://" << token << false;
        QTest::newRow("spaces") << "   " << token << false;
        QTest::newRow("no scheme") << "example.org" << token << false;
        // The scheme is matched without regard to case.
        QTest::newRow("upper-case https") << "HTTPS://host" << token << true;
        QTest::newRow("spaces around") << "  https://sync.example.org/base \n" << token << true;
        // Plain http is refused for an ordinary host and accepted in the three rows below, where
        // the address is the machine itself.
        QTest::newRow("http to a host") << "http://host" << token << false;
        QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080" << token << true;
        QTest::newRow("http to ::1") << "http://[::1]/" << token << true;
        QTest::newRow("http to localhost") << "http://localhost:9000" << token << true;
        // The host has to match as a whole: this one begins with "localhost" but is another
        // machine, so it is refused.
        QTest::newRow("http to a look-alike") << "http://localhost.example.com" << token << false;
        QTest::newRow("token of white space") << "https://host" << " \t\n" << false;
        QTest::newRow("empty") << "" << token << false;
    }
    void continueOnTheOwnServerStep()
    {
        QFETCH(QString, address);
        QFETCH(QString, token);
        QFETCH(bool, enabled);
        OnboardingScene s;
        QVERIFY(s.flow->chooseSource(Source::tevraServer));
        s.continueTo(Step::sync);
        s.flow->setTevraURL(address);
        s.flow->setTevraToken(token);
        QCOMPARE(s.flow->canContinue(), enabled);
        QCOMPARE(s.flow->rightButton().enabled, enabled);
        // Called for refused addresses too, to show that the model itself will not move on and
        // does not leave that to a disabled button.
        s.flow->goForward();
        QCOMPARE(s.flow->step(), enabled ? Step::done : Step::sync);
        if (enabled)
            QCOMPARE(s.flow->parsedServerURL(), std::optional(QUrl(address.trimmed())));
    }

    void theStorageCards()
    {
        OnboardingScene s;
        // Built without a provider table, unlike the scene's flow, so the own server's card is
        // shown but disabled.
        const OnboardingModel buildTable(s.f.model, *s.sync);
        const auto cards = buildTable.storageCards();
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards.at(0).identifier, QStringLiteral("onboarding.local"));
        QCOMPARE(cards.at(1).identifier, QStringLiteral("onboarding.harvest"));
        const OnboardingStorageCard &server = cards.at(2);
        QCOMPARE(server.identifier, QStringLiteral("onboarding.tevra"));
        QVERIFY(!server.enabled);
        QCOMPARE(server.opacity, 0.62);
        QCOMPARE(server.description, localizedText(QStringLiteral("onboarding.tevra_server.coming_soon")));

        OnboardingModel flow(s.f.model, *s.sync);
        const QSignalSpy sourceChanges(&flow, &OnboardingModel::sourceChanged);
        // A refused choice returns false, leaves the source empty and sends no signal.
        QVERIFY(!flow.chooseSource(Source::tevraServer));
        QCOMPARE(flow.source(), std::nullopt);
        QCOMPARE(sourceChanges.size(), 0);
        QVERIFY(flow.chooseSource(Source::harvest));
        QVERIFY(flow.storageCards().at(1).selected);

        // Handed a table that offers it, the own server can be chosen.
        QVERIFY(s.flow->chooseSource(Source::tevraServer));
        QCOMPARE(s.flow->storageCards().at(2).description,
                 localizedText(QStringLiteral("onboarding.tevra_server.long_description")));
    }

    void withSyncSwitchedOffTheHarvestCardIsMissing()
    {
        OnboardingScene s;
        // The switch reaches the flow through the app model it is given; the sync model still
        // belongs to the ordinary scene.
        AppModelFixture off(AppModel::Options{LaunchEnvironment{{QStringLiteral("--disable-sync")}, {}}});
        OnboardingModel flow(off.model, *s.sync);
        // Harvest has no card at all here, while the own server keeps its disabled one: 3 - 1 = 2.
        QCOMPARE(flow.storageCards().size(), 2);
        QVERIFY(!flow.isSourceOffered(Source::harvest));
        QVERIFY(!flow.chooseSource(Source::harvest));
        QVERIFY(flow.chooseSource(Source::local));
    }

    void skipWritesOnlyTheMark()
    {
        OnboardingScene s;
        s.prefs().setAlwaysPreferQuickEntry(false);
        QVERIFY(s.flow->chooseSource(Source::local));
        s.flow->setProjectName(QStringLiteral("Client work"));
        s.flow->goBack();
        // Skipping takes two calls. requestSkip() only asks for confirmation, and cancelSkip()
        // withdraws the request without writing the mark.
        s.flow->requestSkip();
        QVERIFY(s.flow->confirmingSkip());
        s.flow->cancelSkip();
        QVERIFY(!s.flow->confirmingSkip());
        QVERIFY(!s.isMarked());

        // Copies every application setting, so that a write to a key nobody thought of would show
        // up in the comparison as well.
        const auto snapshot = [&s] {
            QVariantMap values;
            for (const QString &key : s.f.defaults.app.keys())
                values.insert(key, s.f.defaults.app.value(key));
            return values;
        };
        QVariantMap before = snapshot();
        s.flow->requestSkip();
        s.flow->confirmSkip();
        QVERIFY(!s.flow->confirmingSkip());
        QVERIFY(s.isMarked());
        QVariantMap after = snapshot();
        // These two keys hold the mark and are expected to change, so they are taken out of both
        // copies. All other settings must be equal.
        for (const char *key : {"onboardedProfileIDs", "hasOnboarded"}) {
            before.remove(QLatin1String(key));
            after.remove(QLatin1String(key));
        }
        QCOMPARE(after, before);
        QVERIFY(!s.prefs().alwaysPreferQuickEntry());
        QCOMPARE(s.f.context().fetchCount<StoredProject>(), 0);
        // A projects window would be opened on a later turn of the event loop, so without this
        // line the check below could pass too early.
        QCoreApplication::processEvents();
        QVERIFY(!s.f.services.log.contains(QStringLiteral("windows.open.projects")));
    }

    void theFirstProject_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("tasks");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("trimmed")
            << " \tClient work \n" << QStringList{" Design ", "", ""} << QStringList{"Client work: Design"};
        // A blank row between two filled ones is left out, and the rows around it keep their
        // order.
        QTest::newRow("rows 1 and 3") << "Web" << QStringList{"Design", " \n", "Development"}
                                      << QStringList{"Web: Design, Development"};
        QTest::newRow("equal names") << "Web" << QStringList{"Design", "Design", ""}
                                     << QStringList{"Web: Design, Design"};
        QTest::newRow("inner spaces stay") << "My  project" << QStringList{"a  b", "", ""}
                                           << QStringList{"My  project: a  b"};
        // A project name that is empty after trimming makes nothing at all, not even the three
        // tasks typed with it.
        QTest::newRow("a white-space name") << " \t\n" << QStringList{"Design", "Development", "Review"}
                                            << QStringList{};
        QTest::newRow("no name") << "" << QStringList{"", "", ""} << QStringList{};
    }
    void theFirstProject()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, tasks);
        QFETCH(QStringList, stored);
        OnboardingScene s;
        QVERIFY(s.flow->chooseSource(Source::local));
        s.flow->setProjectName(name);
        for (int row = 0; row < tasks.size(); ++row)
            s.flow->setTaskName(row, tasks.at(row));
        s.continueTo(Step::done);
        s.flow->finish();
        QVERIFY(s.isMarked());
        QCOMPARE(catalogue(s.f.context()), stored);
        QCOMPARE(s.flow->createdProject(), !stored.isEmpty());
        // The window opens on the next turn, and only for a project made.
        QVERIFY(!s.f.services.log.contains(QStringLiteral("windows.open.projects")));
        QCoreApplication::processEvents();
        QCOMPARE(s.f.services.log.count(QStringLiteral("windows.open.projects")), stored.isEmpty() ? 0 : 1);
        // A second finish() must not store the project again, so the catalogue stays as it was.
        s.flow->finish();
        QCoreApplication::processEvents();
        QCOMPARE(catalogue(s.f.context()), stored);
    }

    // A refused project tries no task and opens no window; it can be tried again.
    void aFailingSaveMakesNothing()
    {
        OnboardingScene s;
        QVERIFY(s.flow->chooseSource(Source::local));
        s.flow->setProjectName(QStringLiteral("Web"));
        s.flow->setTaskName(0, QStringLiteral("Design"));
        s.continueTo(Step::done);
        // The override throws where the model would save to the store. The mark is kept in the
        // settings, not in the store, so it can still be written.
        s.f.model.commitPersistOverride = [] { throw AppError(QStringLiteral("store.error.save"), {}); };
        s.flow->finish();
        QCoreApplication::processEvents();
        QVERIFY(!s.flow->createdProject());
        QCOMPARE(s.f.context().fetchCount<StoredTask>(), 0);
        QVERIFY(!s.f.services.log.contains(QStringLiteral("windows.open.projects")));
        QVERIFY(s.isMarked());
        // The refusal does not escape from finish(); it is left in the app model as a pending
        // message.
        QVERIFY(s.f.model.pending().errorMessage.has_value());
    }

    // Harvest, and the own server keeping the server's data, make no project even with a name typed.
    void storagesWithoutAProject_data()
    {
        QTest::addColumn<Source>("source");
        QTest::newRow("Harvest") << Source::harvest;
        QTest::newRow("own server with data") << Source::tevraServer;
    }
    void storagesWithoutAProject()
    {
        QFETCH(Source, source);
        OnboardingScene s;
        QVERIFY(s.flow->chooseSource(Source::local));
        s.flow->setProjectName(QStringLiteral("Web"));
        QVERIFY(s.flow->chooseSource(source));
        // finish() is called from the first step and goes by the source chosen last, although the
        // name was typed under local storage. The own server row never calls setTevraHasData(), so
        // it relies on the value a new flow starts with.
        s.flow->finish();
        QCOMPARE(s.f.context().fetchCount<StoredProject>(), 0);
        QVERIFY(s.isMarked());
    }

    // Finish and Skip of a run whose profile is no longer active answer nothing.
    void aStaleRunAnswersNothing()
    {
        OnboardingScene s;
        QVERIFY(s.flow->chooseSource(Source::local));
        s.flow->setProjectName(QStringLiteral("Web"));
        // A new profile also becomes the active one, though possibly some turns later, hence the
        // wait. The flow still belongs to the profile that was active when the scene was built.
        const StoreProfile other = s.f.model.createProfile(QStringLiteral("Other"));
        QTRY_COMPARE(s.f.model.activeProfileID(), other.id);
        s.flow->finish();
        // Both endings are tried on the outdated flow, and neither may store a project or write a
        // mark.
        s.flow->confirmSkip();
        QCOMPARE(s.f.context().fetchCount<StoredProject>(), 0);
        QVERIFY(!s.isMarked());
    }
};

TICKWELL_TEST(OnboardingModelTest)
#include "OnboardingModelTest.moc"
