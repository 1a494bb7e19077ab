// The first-run wizard, one state per page and choice, each in its own run over the demo model
// (reopened for the state), with a sync model of its own and a token check that answers on cue.

#include "ScreenshotRegistry.h"
#include "ScreenshotSceneChanges.h"
#include "ShownSync.h"
#include "app/OnboardingHost.h"
#include "core/AppModel.h"
#include "core/AppModelServices.h"
#include "core/HotKeyGrabbing.h"
#include "core/HotKeyRegistering.h"
#include "model/StoreCoordinator.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/OnboardingSession.h"
#include "platform/AppError.h"
#include "prefs/Preferences.h"
#include "sync/HarvestTokenCheck.h"
#include "sync/SyncHost.h"
#include "sync/SyncModel.h"
#include "ui/onboarding/HarvestSetupStepView.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/onboarding/OwnServerSetupStepView.h"
#include "ui/onboarding/ProjectStepView.h"
#include "ui/onboarding/StorageStepView.h"
#include "ui/theme/HotKeyRecorder.h"
#include "ui/theme/ThemedButton.h"

#include <QApplication>
#include <QCoroTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

// "slow" never answers while the state is shot; "bad" is refused; any other token opens two accounts.
class ScreenshotTokenCheck final : public HarvestTokenCheck
{
public:
    // The token is taken by value, so it lives in the coroutine's frame and can still be compared
    // after the wait.
    QCoro::Task<HarvestTokenAccounts> fetchAccounts(QString token) const override
    {
        QTimer timer;
        timer.setSingleShot(true);
        // Milliseconds: "slow" waits a full minute, any other token 0. Even 0 goes through the
        // event loop, so the answer does not arrive inside the call that asked for it, and states
        // that need the result must wait for it in scene.interact.
        timer.start(token == QLatin1String("slow") ? 60000 : 0);
        co_await timer;
        // Thrown after the wait, the error is kept in the task and reaches whoever awaits it, as a
        // refusal from a server would.
        if (token == QLatin1String("bad"))
            throw AppError(QStringLiteral("sync.harvest.error.rejected_token"), {});
        co_return HarvestTokenAccounts{7, QStringLiteral("Hana"),
                                       {{101, QStringLiteral("Northwind Studio")}, {102, QStringLiteral("Acme Design")}}};
    }
};

// The demo model as the sync model sees it, its active profile one connected to Harvest.
class HarvestProfileHost final : public SyncHost
{
public:
    // The single profile carries the demo's active id. activeProfileID() is forwarded to the demo,
    // so looking that id up in profiles() finds the Harvest entry.
    explicit HarvestProfileHost(SyncHost &demo)
        : m_demo(demo), m_profiles{{demo.activeProfileID(), QStringLiteral("Harvest"), SyncProviderKind::harvest, {}, std::nullopt}}
    {
    }

    QUuid activeProfileID() const override { return m_demo.activeProfileID(); }
    int syncIntervalMinutes() const override { return m_demo.syncIntervalMinutes(); }
    StoreCoordinator &storeCoordinator() const override { return m_demo.storeCoordinator(); }
    qint64 storeEpoch() const override { return m_demo.storeEpoch(); }
    qint64 dataReplacements(const QUuid &profileID) const override { return m_demo.dataReplacements(profileID); }
    // From here on, the calls that would reload, reset, copy or switch data do nothing, while the
    // plain queries go to the demo. What a sync model asks for through this host therefore leaves
    // the demo's store and profile list as they were.
    void reloadFromStore() override {}
    const LaunchEnvironment &launchEnvironment() const override { return m_demo.launchEnvironment(); }
    bool usesTevraServerSync() const override { return false; }
    bool resetLocalData() override { return false; }
    // An empty coroutine is already finished when it returns, so a caller awaiting the copy goes
    // straight on.
    QCoro::Task<> writeSafetyCopy(SafetyCopyReason) override { co_return; }
    QCoro::Task<> replaceSafetyCopy(SafetyCopyReason) override { co_return; }
    bool storeIsStandIn() const override { return false; }
    const QList<StoreProfile> &profiles() const override { return m_profiles; }
    QString uniqueProfileName(const QString &base, const std::optional<QUuid> &ignoring) const override
    {
        return m_demo.uniqueProfileName(base, ignoring);
    }
    void updateProfileInRegistry(const QString &) override {}
    void updateActiveProfile(SyncProviderKind) override {}
    void addSyncProfile(const QUuid &, const QString &, SyncProviderKind) override {}
    void switchProfile(const QUuid &) override {}

private:
    // Not owned: the demo model has to outlive this host.
    SyncHost &m_demo;
    // A member and not a temporary, because profiles() hands out a reference to it.
    QList<StoreProfile> m_profiles;
};

// What the state's build and profile offer the wizard.
struct WizardSetup {
    // A model launched for the state alone, owned by its wizard; none for the demo model.
    AppModel *launched = nullptr;
    // A copy of its own for each setup, so a state can change an entry before wizard() reads it
    // without touching the other states.
    QMap<SyncProviderKind, bool> availability = syncProviderAvailability();
    // The active profile already connected to Harvest, as when a Harvest profile meets the wizard.
    bool harvestProfile = false;
    // Not owned, and passed to the view as it is, null included. A state that sets it must keep
    // the object alive longer than the view.
    HotKeyGrabbing *hotKeyGrab = nullptr;
};

// Another application holds every combination.
class RefusingHotKeys final : public HotKeyRegistering
{
public:
    // Neither callback is kept or called: the answer is the same for any combination, also for
    // none.
    HotKeyRegistration registerHotKey(const std::optional<HotKeyCombo> &, std::function<void()>,
                                      std::function<void(const KeyStreamMark &)>) override
    {
        return HotKeyRegistration::inUse;
    }
};

// A desktop without global grabs (Wayland).
class NoHotKeyGrab final : public HotKeyGrabbing
{
public:
    bool canGrab() const override { return false; }
    void pauseGrab() override {}
    void resumeGrab() override {}
};

const HotKeyCombo ctrlAltT{28, 0x1000 | 0x800, QStringLiteral("Ctrl+Alt+T")};

WizardSetup ownServerOffered()
{
    // Only the own server's entry is overwritten, whatever the build says about it; the other
    // providers keep their availability.
    WizardSetup setup;
    setup.availability.insert(SyncProviderKind::tevraServer, true);
    return setup;
}

// What a state works with after wizard(). Only the view is owned; the two pointers refer to
// objects that live along with it. Moving the view into the return value leaves the widget at its
// address, so lambdas may keep using a copied pointer, but not the Wizard itself, which ends with
// the state's function.
struct Wizard {
    std::unique_ptr<OnboardingView> view;
    OnboardingModel *model;
    ScreenshotSceneChanges *changes;

    // Sets a preference for this state only.
    template <typename Value, typename Argument>
    void set(Preferences &prefs, Value (Preferences::*getter)() const, void (Preferences::*setter)(Argument),
             const std::decay_t<Value> &value)
    {
        // The old value is read while the lambda is made, before the setter runs, so the teardown
        // puts back what the scene had. Value and Argument are deduced from the getter and the
        // setter alone, so a setter may take its argument by value or by reference.
        changes->onTeardown([&prefs, setter, old = (prefs.*getter)()] { (prefs.*setter)(old); });
        (prefs.*setter)(value);
    }
    void walkTo(OnboardingStep step, OnboardingSource source = OnboardingSource::local)
    {
        // The source is chosen again on each walk, so a state that wants another one than local
        // must pass it here; an earlier chooseSource() would be overridden.
        model->chooseSource(source);
        while (model->step() != step) {
            const OnboardingStep before = model->step();
            model->goForward();
            // The model may refuse to leave a page. Without this check the loop would then never
            // end; with it the wizard stays on the last page it reached, which can be one before
            // the step asked for.
            if (model->step() == before)
                break;
        }
    }
};

// Puts a wizard together from the bottom up: the app model, a sync model over it or over the
// Harvest host, the session over both, then the view. The objects are made without a parent, since
// the view that will own them comes last. Preferences are not touched here; states change them
// afterwards through Wizard::set.
Wizard wizard(ScreenshotScene &scene, const WizardSetup &setup = {})
{
    // Static because the sync model gets only its address and goes on using it after this function
    // has returned.
    static const ScreenshotTokenCheck check;
    AppModel &model = setup.launched ? *setup.launched : scene.model;
    // Read before the flag is overwritten, so the teardown can restore it.
    const bool reopening = model.isReopeningOnboarding();
    model.setIsReopeningOnboarding(true);
    std::shared_ptr<SyncHost> harvestHost;
    SyncProviderFactories factories;
    if (setup.harvestProfile) {
        harvestHost = std::make_shared<HarvestProfileHost>(model);
        // The factory ignores the host it is given. Without a Harvest profile the map stays empty,
        // and the sync model has no provider to build.
        factories.emplace(SyncProviderKind::harvest, [](SyncHost &) { return std::make_shared<ShownSyncProvider>(); });
    }
    auto *sync = new SyncModel(harvestHost ? *harvestHost : static_cast<SyncHost &>(model), std::move(factories), &check);
    auto *session = new OnboardingSession(model, *sync, setup.availability);
    OnboardingViewServices services;
    services.reminderControls = OnboardingHost::reminderControls(scene.prefs, nullptr);
    services.hotKeyGrab = setup.hotKeyGrab;
    auto view = std::make_unique<OnboardingView>(*session, std::move(services));
    // The run goes before the sync model it uses, and both before the changes are undone.
    session->setParent(view.get());
    // Qt deletes children in the order they were added, so this line has to stay below the
    // session's.
    sync->setParent(view.get());
    auto *changes = new ScreenshotSceneChanges(*view);
    // The lambda does not use harvestHost; it holds it. The sync model has only a reference to the
    // host, and this capture is what keeps the host alive after this function returns.
    changes->onTeardown([&model, reopening, harvestHost] { model.setIsReopeningOnboarding(reopening); });
    // Added last, so a launched model is still there while the session, the sync model and the
    // teardown above, which all refer to it, are finished.
    if (setup.launched)
        setup.launched->setParent(view.get());
    view->resize(OnboardingView::preferredSize);
    return {std::move(view), session->model(), changes};
}

// For states that need nothing but a page: the local source, and every preference as the scene has
// it.
std::unique_ptr<QWidget> atStep(ScreenshotScene &scene, OnboardingStep step)
{
    Wizard w = wizard(scene);
    w.walkTo(step);
    // The move is spelled out because a member is not moved by a plain return, and a unique_ptr
    // cannot be copied.
    return std::move(w.view);
}

} // namespace

TICKWELL_SCREENSHOT(onboarding, source_none)
{
    return std::move(wizard(scene).view);
}

TICKWELL_SCREENSHOT(onboarding, source_local)
{
    Wizard w = wizard(scene);
    // Chosen directly and not through walkTo(), so the choice is made without a step forward.
    w.model->chooseSource(OnboardingSource::local);
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, source_without_harvest)
{
    // Started with the switch, over the demo model's profiles.
    WizardSetup setup;
    // The switch is part of the options a model is constructed with, so this state builds its own
    // model over the scene's preferences. wizard() later gives it to the view, which deletes it.
    setup.launched = new AppModel(
        std::make_unique<StoreCoordinator>(StoreCoordinator::Options{true, std::nullopt}), scene.prefs,
        AppModel::Options{LaunchEnvironment{{QStringLiteral("tickwell"), QStringLiteral("--disable-sync")}, {}}});
    // The new model starts without the demo's profiles. The list goes in before the active id, so
    // the id already names a profile in it.
    setup.launched->setProfiles(scene.model.profiles());
    setup.launched->setActiveProfileID(scene.model.activeProfileID());
    return std::move(wizard(scene, setup).view);
}

TICKWELL_SCREENSHOT(onboarding, source_own_server_offered)
{
    Wizard w = wizard(scene, ownServerOffered());
    w.model->chooseSource(OnboardingSource::tevraServer);
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, source_keyboard_focus)
{
    Wizard w = wizard(scene);
    OnboardingView *view = w.view.get();
    scene.interact = [view] {
        // Looked up when the interaction runs, since nothing has the focus while the wizard is
        // being built. Without a focused widget the key press is left out.
        QWidget *focus = QApplication::focusWidget();
        if (focus)
            QTest::keyClick(focus, Qt::Key_Down);
    };
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, entry_quick)
{
    return atStep(scene, OnboardingStep::entry);
}

TICKWELL_SCREENSHOT(onboarding, entry_classic)
{
    Wizard w = wizard(scene);
    // After wizard(), whose changes object takes the restore, and before the walk, so the page is
    // entered with the value in place. The other states that set preferences keep the same order.
    w.set(scene.prefs, &Preferences::alwaysPreferQuickEntry, &Preferences::setAlwaysPreferQuickEntry, false);
    w.walkTo(OnboardingStep::entry);
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, hotkey_empty)
{
    return atStep(scene, OnboardingStep::hotkey);
}

TICKWELL_SCREENSHOT(onboarding, hotkey_recording)
{
    Wizard w = wizard(scene);
    w.walkTo(OnboardingStep::hotkey);
    OnboardingView *view = w.view.get();
    scene.interact = [view] {
        // Searched for at interaction time; if the walk stopped before the hot-key page there may
        // be no recorder, and nothing happens.
        if (auto *recorder = view->findChild<HotKeyRecorder *>())
            recorder->startRecording();
    };
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, hotkey_set)
{
    Wizard w = wizard(scene);
    w.set(scene.prefs, &Preferences::quickEntryHotKey, &Preferences::setQuickEntryHotKey, std::optional(ctrlAltT));
    w.walkTo(OnboardingStep::hotkey);
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, hotkey_in_use)
{
    // Static because the services carry only its address, which the launched model may use as long
    // as it lives.
    static RefusingHotKeys refusing;
    WizardSetup setup;
    // A model of its own, so that the refusing service does not replace anything in the demo model
    // the other states share.
    setup.launched = new AppModel(std::make_unique<StoreCoordinator>(StoreCoordinator::Options{true, std::nullopt}),
                                  scene.prefs, AppModel::Options{LaunchEnvironment{}});
    setup.launched->setProfiles(scene.model.profiles());
    setup.launched->setActiveProfileID(scene.model.activeProfileID());
    AppModelServices services;
    services.hotKey = &refusing;
    setup.launched->setServices(services);
    Wizard w = wizard(scene, setup);
    // The launched model was built over scene.prefs, so setting the combination there reaches it
    // too. This must come before registerQuickEntryHotKey(), which is given no combination of its
    // own.
    w.set(scene.prefs, &Preferences::quickEntryHotKey, &Preferences::setQuickEntryHotKey, std::optional(ctrlAltT));
    // Registering before the walk means the refusal is already known when the hot-key page is
    // reached.
    setup.launched->registerQuickEntryHotKey();
    w.walkTo(OnboardingStep::hotkey);
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, hotkey_unsupported)
{
    // Static for the same reason as the check in wizard(): only a pointer is handed on.
    static NoHotKeyGrab noGrab;
    WizardSetup setup;
    setup.hotKeyGrab = &noGrab;
    Wizard w = wizard(scene, setup);
    w.walkTo(OnboardingStep::hotkey);
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, goal_none)
{
    // Nothing is set here, so the state depends on the scene's own preferences having no goal.
    return atStep(scene, OnboardingStep::goal);
}

TICKWELL_SCREENSHOT(onboarding, goal_weekly)
{
    Wizard w = wizard(scene);
    w.set(scene.prefs, &Preferences::goalMode, &Preferences::setGoalMode, GoalMode::weekly);
    w.walkTo(OnboardingStep::goal);
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, goal_six_days)
{
    Wizard w = wizard(scene);
    w.set(scene.prefs, &Preferences::goalMode, &Preferences::setGoalMode, GoalMode::weekly);
    // One hidden weekday leaves 7 - 1 = 6, the same number as the work days set below; change the
    // two together.
    w.set(scene.prefs, &Preferences::hiddenWeekdays, &Preferences::setHiddenWeekdays, QSet<int>{1});
    w.set(scene.prefs, &Preferences::workDaysPerWeek, &Preferences::setWorkDaysPerWeek, 6);
    w.walkTo(OnboardingStep::goal);
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, appearance_comfortable)
{
    return atStep(scene, OnboardingStep::appearance);
}

TICKWELL_SCREENSHOT(onboarding, appearance_compact_custom_accent)
{
    Wizard w = wizard(scene);
    w.set(scene.prefs, &Preferences::compactRows, &Preferences::setCompactRows, true);
    w.set(scene.prefs, &Preferences::customAccentHex, &Preferences::setCustomAccentHex,
          std::optional(QStringLiteral("#8A5CF6")));
    w.walkTo(OnboardingStep::appearance);
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, menubar_default)
{
    Wizard w = wizard(scene);
    // Restores a fixed true and not a value read beforehand, so it relies on the scene's model
    // reducing motion from the start. The state menubar_reduce_motion sets nothing and depends on
    // the same.
    w.changes->onTeardown([&model = scene.model] { model.setSystemReducesMotion(true); });
    scene.model.setSystemReducesMotion(false);
    w.walkTo(OnboardingStep::menuBar);
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, menubar_reduce_motion)
{
    return atStep(scene, OnboardingStep::menuBar);
}

TICKWELL_SCREENSHOT(onboarding, menubar_plain_without_time)
{
    Wizard w = wizard(scene);
    w.set(scene.prefs, &Preferences::coloredMenuBar, &Preferences::setColoredMenuBar, false);
    w.set(scene.prefs, &Preferences::menuBarTimeDisplay, &Preferences::setMenuBarTimeDisplay, MenuBarTimeDisplay::none);
    w.walkTo(OnboardingStep::menuBar);
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, serverdata_existing)
{
    Wizard w = wizard(scene, ownServerOffered());
    // The source must be passed along here, as walkTo() would otherwise choose local. The own
    // server has been offered by the setup, whatever this build provides.
    w.walkTo(OnboardingStep::serverData, OnboardingSource::tevraServer);
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, serverdata_fresh)
{
    Wizard w = wizard(scene, ownServerOffered());
    // Set before the walk, so the page is entered with the answer already there;
    // serverdata_existing leaves the model's own default.
    w.model->setTevraHasData(false);
    w.walkTo(OnboardingStep::serverData, OnboardingSource::tevraServer);
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, project_empty)
{
    return atStep(scene, OnboardingStep::project);
}

TICKWELL_SCREENSHOT(onboarding, project_filled)
{
    Wizard w = wizard(scene);
    w.model->setProjectName(QStringLiteral("Client work"));
    // Tasks 0 and 2 are named and 1 is left alone, so the page shows a gap between two filled
    // rows.
    w.model->setTaskName(0, QStringLiteral("Design"));
    w.model->setTaskName(2, QStringLiteral("Development"));
    w.walkTo(OnboardingStep::project);
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, harvest_empty)
{
    Wizard w = wizard(scene);
    w.walkTo(OnboardingStep::sync, OnboardingSource::harvest);
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, harvest_checking)
{
    Wizard w = wizard(scene);
    w.walkTo(OnboardingStep::sync, OnboardingSource::harvest);
    // On the sync page, goForward() starts the token check. This token keeps it waiting for 60
    // seconds, and no interaction is set to wait for the end, so the check is still running when
    // the state is shot.
    w.model->setHarvestToken(QStringLiteral("slow"));
    w.model->goForward();
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, harvest_error)
{
    Wizard w = wizard(scene);
    w.walkTo(OnboardingStep::sync, OnboardingSource::harvest);
    w.model->setHarvestToken(QStringLiteral("bad"));
    w.model->goForward();
    OnboardingModel *model = w.model;
    // The refusal needs a turn of the event loop, so this keeps processing events until the check
    // is over, for at most 2000 ms. The model's pointer is captured because w is gone by then.
    scene.interact = [model] { QTRY_VERIFY_WITH_TIMEOUT(!model->sync().isCheckingHarvestToken(), 2000); };
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, harvest_accounts)
{
    Wizard w = wizard(scene);
    w.walkTo(OnboardingStep::sync, OnboardingSource::harvest);
    // Any token other than "slow" and "bad" would do; it leads to the two accounts.
    w.model->setHarvestToken(QStringLiteral("pat-1234"));
    w.model->goForward();
    OnboardingModel *model = w.model;
    // Waits for the accounts themselves and not just for the end of the check, so a refused token
    // would run into the timeout and not pass as success.
    scene.interact = [model] { QTRY_VERIFY_WITH_TIMEOUT(!model->sync().harvestAccounts().isEmpty(), 2000); };
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, harvest_connected)
{
    WizardSetup setup;
    // This one flag makes wizard() put the Harvest host and a provider for it under the sync
    // model. No token is entered.
    setup.harvestProfile = true;
    Wizard w = wizard(scene, setup);
    w.walkTo(OnboardingStep::sync, OnboardingSource::harvest);
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, ownserver_filled)
{
    Wizard w = wizard(scene, ownServerOffered());
    // Address and token are filled in before the walk, so the page opens with both fields set.
    w.model->setTevraURL(QStringLiteral("https://sync.northwind.example"));
    w.model->setTevraToken(QStringLiteral("secret-token"));
    w.walkTo(OnboardingStep::sync, OnboardingSource::tevraServer);
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, ownserver_error)
{
    Wizard w = wizard(scene, ownServerOffered());
    w.model->setTevraURL(QStringLiteral("https://sync.northwind.example"));
    w.model->setTevraToken(QStringLiteral("secret-token"));
    w.walkTo(OnboardingStep::sync, OnboardingSource::tevraServer);
    // This build registers no own-server connection, so the sync model refuses the connect at once.
    [[maybe_unused]] const QCoro::Task<> refused = w.model->sync().connectTevraServer(
        QUrl(QStringLiteral("https://sync.northwind.example")), QStringLiteral("secret-token"));
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, done_short)
{
    return atStep(scene, OnboardingStep::done);
}

TICKWELL_SCREENSHOT(onboarding, done_full)
{
    Wizard w = wizard(scene);
    w.set(scene.prefs, &Preferences::quickEntryHotKey, &Preferences::setQuickEntryHotKey,
          std::optional(HotKeyCombo{28, 0x1000 | 0x800, QStringLiteral("Ctrl+Alt+T")}));
    w.set(scene.prefs, &Preferences::goalMode, &Preferences::setGoalMode, GoalMode::weekly);
    // Two spaces before the name and one after it are part of this state; without them it would no
    // longer cover a name typed with stray blanks.
    w.model->setProjectName(QStringLiteral("  Client work "));
    w.walkTo(OnboardingStep::done);
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, skip_box)
{
    // No wizard is needed for the box alone. It is made without a parent, so the unique_ptr is its
    // only owner.
    return std::unique_ptr<QWidget>(OnboardingView::makeSkipBox(nullptr));
}

// The goal page on a screen with this available area.
std::unique_ptr<QWidget> fittedTo(ScreenshotScene &scene, const QRect &available)
{
    Wizard w = wizard(scene);
    w.walkTo(OnboardingStep::goal);
    // Replaces the preferred size given by wizard(). A fixed size sets both the minimum and the
    // maximum, so a later resize cannot undo the fit.
    w.view->setFixedSize(OnboardingView::fittedSize(available));
    return std::move(w.view);
}

TICKWELL_SCREENSHOT(onboarding, fit_small_screen)
{
    // The area is passed in as numbers, so the result does not depend on the screen the run
    // happens to have.
    return fittedTo(scene, QRect(0, 0, 683, 384));
}

TICKWELL_SCREENSHOT(onboarding, fit_1024x600)
{
    return fittedTo(scene, QRect(0, 0, 1024, 600));
}
