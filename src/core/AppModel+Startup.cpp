// The model's own steps of the start-up; the application's composition runs them in order between
// the services it builds.
#include "AppModel.h"

#include "ProfileSettingsMirror.h"
#include "ReminderStarting.h"
#include "SampleDataSeeding.h"
#include "StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoredProfileSettings.h"
#include "platform/LocalizedText.h"
#include "platform/SettingsFileDefaults.h"
#include "prefs/AppDefaults.h"
#include "prefs/BundleInfo.h"
#include "sync/SyncProviderOwner.h"
#include "time/AppClock.h"

#include <QPointer>

void AppModel::copyRegistry()
{
    const StoreRegistry &registry = m_store->registry();
    setProfiles(registry.profiles);
    setActiveProfileID(registry.activeProfile().id);
}

void AppModel::reloadCaches()
{
    StoreCaches &cached = caches();
    cached.reloadProjects();
    cached.reloadClients();
    cached.reloadFavorites();
    cached.reloadWeeks();
    runningEntryDidChange();
    cached.reloadToday();
}

void AppModel::installPreferenceCallbacks()
{
    // The callbacks hold a QPointer, so one that fires after the model is gone does nothing.
    const QPointer<AppModel> model(this);
    m_prefs.inactivityReminder().setOnEnabledChange([model](bool enabled) {
        if (model && model->m_services.reminderStarting)
            model->m_services.reminderStarting->start(enabled);
    });
    m_prefs.inactivityReminder().setOnScheduleChange([model] {
        if (model)
            model->rescheduleReminders();
    });
    m_prefs.setOnSideEffect([model](Preferences::SideEffect effect) {
        if (model)
            model->handlePreferenceSideEffect(effect);
    });
    m_prefs.setOnPerProfileChange([model] {
        if (model)
            model->saveProfileSettings();
    });
}

void AppModel::applyActiveProfileSettings()
{
    // Without a record, the preferences and the marks of what they mirror stay as they were.
    if (const auto record = activeProfileSettings()) {
        ProfileSettingsMirror::apply(m_prefs, *record);
        m_mirroredProfileID = m_activeProfileID;
        m_mirroredSettingsMadeUp = storeIsStandIn() && m_standInSettingsMadeUp;
        m_settingsSaveFailed = false;
        if (!storeIsStandIn())
            m_settingsRead.insert(m_activeProfileID, record->copy());
        else
            noteStandInSettingsShown(*record);
    }
}

void AppModel::adoptStoreOpenError()
{
    // A file whose log is being kept is told of once the copies are kept (damagedFilesKept).
    if (m_store->isKeepingCopies())
        return;
    if (const auto &error = m_store->openError()) {
        PendingState pending = m_pending;
        pending.storeRecovery = StoreRecovery{*error};
        setPending(pending);
    }
}

bool AppModel::standInForDamagedStore()
{
    if (!m_store->standInForDamagedStore())
        return false;
    // The profile stays the same but its data is now another store's, which is what this count
    // records.
    ++m_dataReplacements[m_store->registry().activeID];
    reloadCaches();
    adoptStoreOpenError();
    return true;
}

void AppModel::adoptSettingsReset()
{
    if (m_store->isInMemory())
        return;
    const QPointer<AppModel> model(this);
    // The handler covers a file set aside from now on; one already set aside is picked up by the
    // check below.
    appDefaults().setOnFileSetAside([model](const DefaultsFileSetAside &setAside) {
        // Told once the change that found the file is done.
        if (model)
            QMetaObject::invokeMethod(
                model.data(), [model, setAside] { model->tellSettingsFileReplaced(setAside); }, Qt::QueuedConnection);
    });
    QString message;
    if (const auto setAside = appDefaults().setAside()) {
        const bool oversized = setAside->reason == DefaultsFileSetAside::Reason::oversized;
        // A missing copy outweighs the reason: an oversized file with an empty copy path gets the
        // "not_kept" text, not the "oversized" one.
        message = setAside->copy.isEmpty()
                      ? localizedText(QStringLiteral("settings_file.reset.not_kept"), {appDisplayName()})
                      : localizedText(oversized ? QStringLiteral("settings_file.reset.oversized")
                                                : QStringLiteral("settings_file.reset.damaged"),
                                      {appDisplayName(), setAside->copy});
    } else if (m_store->registryWasDamaged()) {
        // Reached only when no settings file was set aside, so at most one of the two causes is
        // told.
        message = localizedText(QStringLiteral("settings_file.reset.registry"),
                                {appDisplayName(), SettingsFileDefaults::userSettingsFile(),
                                 QLatin1String(StoreRegistry::damagedCopyKey)});
    } else {
        return;
    }
    PendingState pending = m_pending;
    pending.settingsReset = Notice{localizedText(QStringLiteral("settings_file.reset.title")), message};
    setPending(pending);
}

// Fills the same settingsReset slot as adoptSettingsReset, so the later notice replaces one still
// pending there.
void AppModel::tellSettingsFileReplaced(const DefaultsFileSetAside &setAside)
{
    const QString message =
        setAside.copy.isEmpty()
            ? localizedText(QStringLiteral("settings_file.replaced.not_kept"), {appDisplayName()})
            : localizedText(QStringLiteral("settings_file.replaced.kept"), {appDisplayName(), setAside.copy});
    PendingState pending = m_pending;
    pending.settingsReset = Notice{localizedText(QStringLiteral("settings_file.replaced.title")), message};
    setPending(pending);
}

bool AppModel::storeIsStandIn() const
{
    return m_store->openError().has_value();
}

void AppModel::seedSampleDataIfEmpty()
{
    // Samples go only into an in-memory store, never into a profile's file.
    if (!m_store->isInMemory() || isRunningUnitTests(m_options.launch) || !m_services.sampleData)
        return;
    m_services.sampleData->seedIfNoProjects(context(), AppClock::now());
}

QCoro::Task<> AppModel::takeOverLegacyConnection()
{
    const QPointer<AppModel> model(this);
    const bool tookOver = co_await m_store->takeOverLegacyConnection();
    // The model may be gone or everything erased after the wait; the pointer is tested first
    // because m_erased is read through the model.
    if (!model || !tookOver || m_erased)
        co_return;
    copyRegistry();
    if (m_sync)
        m_sync->reloadProvider(storeIsStandIn());
}
