/*
 * Makes the login item, backup and sync services and keeps each in a member that owns it, while
 * the caller gets plain pointers through the services struct or the return value. Running a step
 * again would destroy the earlier service under pointers already handed out.
 */
#include "AppServiceFactory.h"

#include "backup/BackupService.h"
#include "core/AppModel.h"
#include "core/AppModelServices.h"
#include "services/ActivationPolicyController.h"
#include "services/InactivityReminderService.h"
#include "services/LoginItemService.h"
#include "services/NudgeService.h"
#include "services/WorkFromHomeService.h"
#include "sync/SyncModel.h"

AppServiceFactory::AppServiceFactory(std::optional<DesktopAdapters::Buses> buses) : m_buses(std::move(buses)) {}

// Defined here because destroying the unique_ptr members needs the complete service types, which
// the header only forward-declares.
AppServiceFactory::~AppServiceFactory() = default;

void AppServiceFactory::makeInitialServices(AppModel &model, AppModelServices &services)
{
    m_loginItem = std::make_unique<LoginItemService>(desktop(model).makeLoginItem());
    services.loginItem = m_loginItem.get();
}

void AppServiceFactory::makeBackupService(AppModel &model, AppModelServices &services)
{
    m_backups = std::make_unique<BackupService>(model);
    services.backups = m_backups.get();
    // One object plays both roles, so backups and backup folders share a single writer.
    services.backupFolders = m_backups.get();
}

SyncProviderOwner *AppServiceFactory::makeSyncModel(AppModel &model, const SyncProviderFactories &factories,
                                                    const HarvestTokenCheck &tokenCheck)
{
    m_sync = std::make_unique<SyncModel>(model, factories, &tokenCheck);
    return m_sync.get();
}
