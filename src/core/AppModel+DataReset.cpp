// Profiles filled with generated data, and clearing and erasing data wholesale.
#include "AppModel.h"

#include "ProfileSettingsMirror.h"
#include "SampleDataSeeding.h"
#include "StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoreWideOperations.h"
#include "model/StoredProfileSettings.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/AppDefaults.h"
#include "prefs/Log.h"
#include "sync/SyncProvider.h"
#include "time/AppClock.h"

#include <QDir>

namespace {

// The settings a new stress-test profile starts with.
constexpr double stressTestWeeklyGoalHours = 38.0;
constexpr int stressTestWorkDaysPerWeek = 5;

} // namespace

void AppModel::createDemoProfile()
{
    createGeneratedProfile(QStringLiteral("profile.demo_name"), QStringLiteral("Creating sample data failed: %1"),
                           [this](const QUuid &) {
                               m_services.sampleData->insertSampleData(context(), AppClock::now());
                               context().save();
                           });
}

void AppModel::createStressTestProfile()
{
    createGeneratedProfile(QStringLiteral("profile.stress_test_name"),
                           QStringLiteral("Creating stress-test data failed: %1"), [this](const QUuid &id) {
                               const auto settings =
                                   ProfileSettingsMirror::makeProfileSettingsMigratingLegacyDefaults(id);
                               settings->setGoalModeRaw(rawValue(GoalMode::daily));
                               settings->setWeeklyGoalHours(stressTestWeeklyGoalHours);
                               settings->setWorkDaysPerWeek(stressTestWorkDaysPerWeek);
                               context().insert(settings);
                               storeSelectedDate(m_services.sampleData->seedStressTestData(context(), AppClock::now()));
                           });
}

void AppModel::createGeneratedProfile(const QString &nameKey, const QString &failureLog,
                                      std::function<void(const QUuid &)> fill)
{
    const QString base = localizedText(nameKey);
    const StoreProfile profile = registerLocalProfile(uniqueProfileName(base));
    scheduleStoreSwitch(false, [this, id = profile.id, base, failureLog, fill = std::move(fill)] {
        m_store->switchToProfile(id);
        // Never fill another profile's store (this one may have been removed meanwhile).
        if (m_store->registry().activeID != id)
            return;
        m_prefs.markProfileOnboarded(id);
        if (!m_services.sampleData)
            return;
        try {
            fill(id);
        } catch (const AppError &error) {
            // An empty profile without a word would look like lost data.
            qCCritical(Log::store).noquote() << failureLog.arg(error.logDescription());
            context().rollback();
            setErrorMessage(
                localizedText(QStringLiteral("store.error.save_named"), {base, error.localizedDescription()}));
        }
    });
}

void AppModel::resetActiveProfile(bool offerOnboarding)
{
    const QUuid id = m_activeProfileID;
    if (!m_store->resetActiveProfile()) {
        setErrorMessage(localizedText(QStringLiteral("store.error.reset")));
        return;
    }
    m_prefs.inactivityReminder().removeSaved(id);
    if (offerOnboarding)
        m_prefs.unmarkProfileOnboarded(id);
}

bool AppModel::clearLocalData()
{
    try {
        deleteAllStoreData(context());
    } catch (const AppError &error) {
        qCCritical(Log::store).noquote()
            << QStringLiteral("Clearing local data failed: %1").arg(error.logDescription());
        setErrorMessage(localizedText(QStringLiteral("store.error.clear"), {error.localizedDescription()}));
        return false;
    }
    return true;
}

bool AppModel::resetLocalData()
{
    // A sync connection must not go on over data that is still there.
    if (!clearLocalData())
        return false;
    PendingState pending = m_pending;
    pending.idle.reset();
    setPending(pending);
    if (caches().runningEntry())
        caches().setRunningEntry(nullptr);
    reloadFromStore();
    return true;
}

void AppModel::eraseAllData()
{
    m_erased = true;
    if (SyncProvider *provider = syncProvider())
        provider->stop();
    m_store->eraseAllProfiles();
    if (const auto &folder = m_store->appDataDirectory())
        QDir(*folder).removeRecursively();
    // The live suites, sealed: whatever still runs until the quit writes nothing back. An in-memory
    // session has a suite of its own; the user's settings beside it belong to the real profiles.
    appDefaults().eraseAndSeal();
    if (!m_store->isInMemory())
        standardDefaults().eraseAndSeal();
    emit quitRequested();
}
