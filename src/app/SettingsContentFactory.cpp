/*
 * Builds the settings view from a table that maps a tab to the function making its content. make()
 * fills the table anew at each call and remembers the view through a guarded pointer, so view()
 * turns null once that view is deleted. The functions in the table run later than tabFactories()
 * and hold pointers to the services, which must therefore outlive the view.
 */
#include "SettingsContentFactory.h"

#include "AppComposition.h"
#include "DesktopServiceFactory.h"
#include "core/AppModel.h"
#include "prefs/BundleInfo.h"
#include "services/GlobalHotKey.h"
#include "services/InactivityReminderService.h"
#include "services/LoginItemService.h"
#include "services/NudgeService.h"
#include "services/WorkFromHomeService.h"
#include "ui/settings/AppearanceSettings.h"
#include "ui/settings/DataSettings.h"
#include "ui/settings/GeneralSettingsView.h"
#include "ui/settings/GoalSettingsView.h"
#include "ui/settings/ProfileSettings.h"
#include "ui/settings/SettingsTabFactories.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SyncSettingsView.h"
#include "ui/settings/ThemingSettings.h"

SettingsContentFactory::SettingsContentFactory(AppComposition &composition, DesktopServiceFactory &services,
                                               bool checksForUpdates)
    : m_composition(composition), m_services(services), m_checksForUpdates(checksForUpdates)
{
}

SettingsView *SettingsContentFactory::make(QWidget *host)
{
    m_view = new SettingsView(m_composition.model(), tabFactories(), m_services.syncModel(), host);
    return m_view;
}

SettingsTabFactories SettingsContentFactory::tabFactories() const
{
    SettingsTabFactories factories;
    // Read when a tab is made: every service exists by the time the window opens.
    DesktopServiceFactory *services = &m_services;
    // Captures the services pointer and a copy of the flag, not `this`, so a tab's function does
    // not depend on the factory itself; the services are gathered again at each call.
    const auto settingsServices = [services, checksForUpdates = m_checksForUpdates] {
        return SettingsServices{services->workFromHome(),        services->loginItem(), services->hotKey(),
                                services->inactivityReminders(), services->nudges(),    checksForUpdates};
    };
    factories.set(SettingsTab::general,
                  [settingsServices](AppModel &model) { return new GeneralSettingsView(model, settingsServices()); });
    factories.set(SettingsTab::goal,
                  [settingsServices](AppModel &model) { return new GoalSettingsView(model, settingsServices()); });
    QuoteFileService *quotes = &m_composition.quotes();
    factories.set(SettingsTab::appearance, [quotes](AppModel &model) { return new AppearanceSettings(model, quotes); });
    // The system check runs when the tab is made and is passed on negated: the view gets false on
    // a system newer than the SDK.
    factories.set(SettingsTab::theming,
                  [](AppModel &model) { return new ThemingSettings(model, !isRunningOnNewerOSThanSDK()); });
    factories.set(SettingsTab::profiles, [](AppModel &model) { return new ProfileSettings(model); });
    // Unlike the services above, sync and backups are looked up now: one that is null here leaves
    // its tab without a factory in this view, even if it exists later.
    if (SyncModel *sync = m_services.syncModel())
        factories.set(SettingsTab::sync, [sync](AppModel &model) { return new SyncSettingsView(model, *sync); });
    if (BackupServing *backups = m_composition.model().services().backups)
        factories.set(SettingsTab::data, [backups](AppModel &model) { return new DataSettings(model, *backups); });
    return factories;
}
