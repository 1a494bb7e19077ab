#include "AppServiceFactory.h"

#include "backup/BackupService.h"
#include "core/AppModelServices.h"

AppServiceFactory::AppServiceFactory() = default;

AppServiceFactory::~AppServiceFactory() = default;

void AppServiceFactory::makeBackupService(AppModel &model, AppModelServices &services)
{
    m_backups = std::make_unique<BackupService>(model);
    services.backups = m_backups.get();
    services.backupFolders = m_backups.get();
}
