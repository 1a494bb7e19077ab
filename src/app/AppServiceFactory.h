#pragma once

#include <memory>

class AppModel;
class BackupService;
class HarvestAPI;
class SyncProviderOwner;
struct AppModelServices;

// Builds the services the model drives, one start-up step at a time, and owns what it built. Each
// step fills in the roles its service plays; a step whose service does not exist yet does nothing.
// The desktop services override the steps of their service; tests hand in recording fakes. Every
// service gets the model as an unowned back reference: the model outlives them all.
class AppServiceFactory
{
public:
    AppServiceFactory();
    virtual ~AppServiceFactory();
    AppServiceFactory(const AppServiceFactory &) = delete;
    AppServiceFactory &operator=(const AppServiceFactory &) = delete;

    // Step 1: the menu-bar pulse, the hot key, the quick-entry panel, the login item and the
    // environment monitor (no callbacks yet).
    virtual void makeInitialServices(AppModel & /*model*/, AppModelServices & /*services*/) {}
    // Step 5.
    virtual void makeClock(AppModel & /*model*/, AppModelServices & /*services*/) {}
    // Step 9: not enabled yet.
    virtual void makeIdleMonitor(AppModel & /*model*/, AppModelServices & /*services*/) {}
    // Step 11: an inert rule changes nothing (under the test runner).
    virtual void makeActivationPolicy(AppModel & /*model*/, AppModelServices & /*services*/, bool /*menuBarOnly*/,
                                      bool /*inert*/)
    {
    }
    // Steps 12 to 14.
    virtual void makeWorkFromHome(AppModel & /*model*/, AppModelServices & /*services*/) {}
    virtual void makeNudges(AppModel & /*model*/, AppModelServices & /*services*/) {}
    virtual void makeInactivityReminders(AppModel & /*model*/, AppModelServices & /*services*/) {}
    // Step 20: the sync model with the model as its host, or none while there is none.
    virtual SyncProviderOwner *makeSyncModel(AppModel & /*model*/, const HarvestAPI & /*harvest*/) { return nullptr; }
    // Step 21: not started yet.
    virtual void makeConnectivity(AppModel & /*model*/, AppModelServices & /*services*/) {}
    // Step 23: the backup service with its one backup writer (the backups and the backup folders of
    // removed profiles), then the window manager.
    virtual void makeBackupService(AppModel &model, AppModelServices &services);
    virtual void makeWindowManager(AppModel & /*model*/, AppModelServices & /*services*/) {}

private:
    std::unique_ptr<BackupService> m_backups;
};
