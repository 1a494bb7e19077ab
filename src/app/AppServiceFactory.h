#pragma once

#include "DesktopAdapters.h"
#include "sync/SyncProviderFactory.h"

#include <QCoroTask>
#include <chrono>
#include <memory>
#include <optional>

class ActivationPolicyController;
class AppModel;
class BackupService;
class HarvestTokenCheck;
class InactivityReminderService;
class LoginItemService;
class NudgeService;
class SyncModel;
class SyncProviderOwner;
class WorkFromHomeService;
struct AppModelServices;

// Builds the services the model drives, one start-up step at a time, and owns what it built. Each
// step fills in the roles its service plays; a step whose service does not exist yet does nothing.
// Tests override steps to hand in recording fakes. Every service gets the model as an unowned back
// reference: the model outlives them all. In-memory, test-runner and preview launches hand the
// services no desktop adapter, so they stay inert.
class AppServiceFactory
{
public:
    // How long quitting waits for the reminders' last scheduling pass.
    static constexpr std::chrono::milliseconds quitSchedulingLimit{2000};

    // `buses` none: the user's session and system buses.
    explicit AppServiceFactory(std::optional<DesktopAdapters::Buses> buses = std::nullopt);
    virtual ~AppServiceFactory();
    AppServiceFactory(const AppServiceFactory &) = delete;
    AppServiceFactory &operator=(const AppServiceFactory &) = delete;

    // Step 1: the menu-bar pulse, the hot key, the quick-entry panel, the login item and the
    // environment monitor (no callbacks yet).
    virtual void makeInitialServices(AppModel &model, AppModelServices &services);
    // Step 5.
    virtual void makeClock(AppModel & /*model*/, AppModelServices & /*services*/) {}
    // Step 9: not enabled yet.
    virtual void makeIdleMonitor(AppModel & /*model*/, AppModelServices & /*services*/) {}
    // Step 11: an inert rule changes nothing (under the test runner).
    virtual void makeActivationPolicy(AppModel &model, AppModelServices &services, bool menuBarOnly, bool inert);
    // Steps 12 to 14.
    virtual void makeWorkFromHome(AppModel &model, AppModelServices &services);
    virtual void makeNudges(AppModel &model, AppModelServices &services);
    virtual void makeInactivityReminders(AppModel &model, AppModelServices &services);
    // Step 20: the sync model with the model as its host, one factory per remote kind and the Harvest
    // token check; the composition binds it to the model.
    virtual SyncProviderOwner *makeSyncModel(AppModel &model, const SyncProviderFactories &factories,
                                             const HarvestTokenCheck &tokenCheck);
    // Step 21: not started yet.
    virtual void makeConnectivity(AppModel & /*model*/, AppModelServices & /*services*/) {}
    // Step 23: the backup service with its one backup writer (the backups and the backup folders of
    // removed profiles), then the window manager.
    virtual void makeBackupService(AppModel &model, AppModelServices &services);
    virtual void makeWindowManager(AppModel & /*model*/, AppModelServices & /*services*/) {}

    // ---- What the shell calls (AppServiceFactory+Reminders.cpp) ----
    // Each time the application becomes active: the nudges' activation step, then the reminders'
    // permission read (never asking) and a scheduling request.
    QCoro::Task<> applicationDidBecomeActive();
    // Before quitting: a last scheduling pass, awaited at most `limit`. True when it ended in time.
    QCoro::Task<bool> applicationWillTerminate(std::chrono::milliseconds limit = quitSchedulingLimit);

    // The services the settings show; none before their step (or when a test replaced it).
    InactivityReminderService *inactivityReminders() const { return m_reminders.get(); }
    WorkFromHomeService *workFromHome() const { return m_workFromHome.get(); }
    ActivationPolicyController *activationPolicy() const { return m_activationPolicy.get(); }
    LoginItemService *loginItem() const { return m_loginItem.get(); }
    NudgeService *nudges() const { return m_nudges.get(); }
    SyncModel *syncModel() const { return m_sync.get(); }

private:
    // Made at the first step that needs one, for the model's launch.
    DesktopAdapters &desktop(const AppModel &model);

    std::optional<DesktopAdapters::Buses> m_buses;
    // Before the services, which use its adapters until they go.
    std::unique_ptr<DesktopAdapters> m_desktop;
    std::unique_ptr<LoginItemService> m_loginItem;
    std::unique_ptr<ActivationPolicyController> m_activationPolicy;
    std::unique_ptr<WorkFromHomeService> m_workFromHome;
    std::unique_ptr<NudgeService> m_nudges;
    std::unique_ptr<InactivityReminderService> m_reminders;
    std::unique_ptr<BackupService> m_backups;
    std::unique_ptr<SyncModel> m_sync;
};
