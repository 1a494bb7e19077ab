/*
 * Drives an OnboardingSession through the changes an app model can announce and checks which run,
 * if any, it holds afterwards. The tests build an OnboardingScene, put a session on its model,
 * then act either on the run the session handed out or on the app model behind it. Creating or
 * switching a profile takes effect after the call, so the tests let the event loop turn before
 * they compare. The data-driven test also counts announcements and follows the old run to its
 * deletion.
 */
#include "OnboardingScene.h"
#include "TestRegistry.h"
#include "core/ClearConfirmation.h"
#include "onboarding/OnboardingSession.h"
#include "text/UuidText.h"

#include <QSignalSpy>
#include <QTest>

namespace {

enum class Event { finish, skip, createProfile, switchToMarked, resetOffering, reopen, unrelatedWrite };

} // namespace

// addColumn and QFETCH go through Qt's metatype system. The macro specialises a global template,
// so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Event)

// Which run of the flow the session holds as the profile, its mark and its store change.
class OnboardingSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void followsTheMarks_data()
    {
        QTest::addColumn<Event>("event");
        // Counts the shouldShowOnboardingChanged signals. wantedAfter tells whether the flow is
        // due at the end, newRun whether the session then holds another object than before; newRun
        // is compared only when a run is wanted.
        QTest::addColumn<int>("sent");
        QTest::addColumn<bool>("wantedAfter");
        QTest::addColumn<bool>("newRun");
        QTest::newRow("Finish") << Event::finish << 1 << false << false;
        QTest::newRow("Skip") << Event::skip << 1 << false << false;
        // The profile, then its store.
        QTest::newRow("create a profile") << Event::createProfile << 2 << true << true;
        QTest::newRow("switch to a marked profile") << Event::switchToMarked << 2 << false << false;
        QTest::newRow("reset offering the flow") << Event::resetOffering << 2 << true << true;
        // The profile and its store stay as they are, so there is a single announcement.
        QTest::newRow("reopen") << Event::reopen << 1 << true << true;
        QTest::newRow("an unrelated preference") << Event::unrelatedWrite << 0 << true << false;
    }
    void followsTheMarks()
    {
        QFETCH(Event, event);
        QFETCH(int, sent);
        QFETCH(bool, wantedAfter);
        QFETCH(bool, newRun);
        OnboardingScene s;
        OnboardingSession session(s.f.model, *s.sync, everyProvider());
        const QUuid first = s.f.model.activeProfileID();
        // Both events must find a flow that is already over, so that only the event itself can
        // make it due again. The session exists by now and has to follow this change too.
        if (event == Event::resetOffering || event == Event::reopen)
            s.f.model.completeOnboarding();
        const StoreProfile marked{QUuid::createUuid(), QStringLiteral("Marked"), SyncProviderKind::local,
                                  AppClock::now(), std::nullopt};
        if (event == Event::switchToMarked) {
            // Entered in the registry by hand, since createProfile would also switch to it. The
            // mark is set before the switch, so the flow is already over when the profile becomes
            // active.
            s.f.model.store().registry().profiles.append(marked);
            s.f.model.copyRegistry();
            s.prefs().markProfileOnboarded(marked.id);
        }
        // The session holds a run exactly while the active profile is unmarked; this must be true
        // before the event as well.
        QCOMPARE(session.model() != nullptr, !s.isMarked());
        // A QPointer turns null when its object is deleted, which lets the end of the test tell
        // deletion from mere replacement.
        const QPointer<OnboardingModel> before = session.model();
        // Created after the preparations, so their announcements are not counted.
        const QSignalSpy changes(&s.f.model, &AppModel::shouldShowOnboardingChanged);

        switch (event) {
        case Event::finish:
            before->finish();
            break;
        case Event::skip:
            before->requestSkip();
            before->confirmSkip();
            break;
        case Event::createProfile: {
            const StoreProfile created = s.f.model.createProfile(QStringLiteral("New"));
            QTRY_COMPARE(s.f.model.activeProfileID(), created.id);
            break;
        }
        case Event::switchToMarked:
            s.f.model.switchProfile(marked.id);
            QTRY_COMPARE(s.f.model.activeProfileID(), marked.id);
            break;
        case Event::resetOffering:
            // The shared pointer keeps the confirmation alive with the closure and the lambda
            // copyable. The other captures are references to locals, so the closure must run
            // before this function returns.
            s.f.model.scheduleStoreSwitch(true,
                                          [&, confirmed = std::make_shared<ClearConfirmation>(s.f.model, nullptr)] {
                                              return s.f.model.resetActiveProfile(confirmed, true);
                                          });
            break;
        case Event::reopen:
            s.f.model.setIsReopeningOnboarding(true);
            break;
        case Event::unrelatedWrite:
            // Another preference and the unmarking of a freshly made id: neither concerns the
            // active profile, so the run must survive both.
            s.prefs().setCompactRows(true);
            s.prefs().unmarkProfileOnboarded(QUuid::createUuid());
            break;
        }
        // A fixed wait, because QTRY_COMPARE would stop at the first match: a surplus signal would
        // go unseen, and an expected count of 0 would pass without waiting.
        QTest::qWait(20);
        QCOMPARE(changes.size(), sent);
        QCOMPARE(s.f.model.shouldShowOnboarding(), wantedAfter);
        QCOMPARE(session.model() != nullptr, wantedAfter);
        if (wantedAfter) {
            QCOMPARE(session.model() != before.data(), newRun);
            QCOMPARE(session.model()->profileID(), s.f.model.activeProfileID());
            QCOMPARE(session.model()->storeGeneration(), s.f.model.storeGeneration());
        }
        // A replaced run is deleted once the event loop turns.
        if (newRun || !wantedAfter)
            QTRY_VERIFY(!before);
        // A reset keeps the profile's identity, so the new run belongs to the id the test began
        // with.
        if (event == Event::resetOffering)
            QCOMPARE(s.f.model.activeProfileID(), first);
    }

    // A typed project never lands in another profile: the switch starts a fresh run.
    void aSwitchDuringTheFlowStartsAfresh()
    {
        OnboardingScene s;
        OnboardingSession session(s.f.model, *s.sync, everyProvider());
        QVERIFY(session.model()->chooseSource(OnboardingSource::local));
        session.model()->setProjectName(QStringLiteral("Web"));
        const QSignalSpy runs(&session, &OnboardingSession::modelChanged);
        const StoreProfile created = s.f.model.createProfile(QStringLiteral("New"));
        // Read right after createProfile returns: the store changes later, and by exactly one
        // generation.
        const int generation = s.f.model.storeGeneration();
        QTRY_COMPARE(s.f.model.storeGeneration(), generation + 1);
        QCOMPARE(s.f.model.activeProfileID(), created.id);
        QCOMPARE(session.model()->profileID(), created.id);
        // The exact count is left open, since the profile and its store may each bring a new run;
        // what matters is the blank state checked below.
        QVERIFY(runs.size() >= 1);
        QCOMPARE(session.model()->projectName(), QString());
        QCOMPARE(session.model()->source(), std::nullopt);
        QCOMPARE(session.model()->step(), OnboardingStep::source);
    }

    // The demo profile arrives marked: no flow for it.
    void theDemoProfileMeetsNoFlow()
    {
        OnboardingScene s;
        OnboardingSession session(s.f.model, *s.sync, everyProvider());
        QVERIFY(session.model());
        s.f.model.createDemoProfile();
        QTRY_VERIFY(!session.model());
        QVERIFY(s.isMarked());
    }
};

TICKWELL_TEST(OnboardingSessionTest)
#include "OnboardingSessionTest.moc"
