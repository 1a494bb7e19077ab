// Profiles filled with generated data, and clearing and erasing data wholesale.
#include "AppModel.h"

#include "BackupServing.h"
#include "ClearConfirmation.h"
#include "LoginItemSwitching.h"
#include "ProfileSettingsMirror.h"
#include "SampleDataSeeding.h"
#include "StandInWorkNote.h"
#include "StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoreWideOperations.h"
#include "model/StoredProfileSettings.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "platform/store/StoreError.h"
#include "prefs/AppDefaults.h"
#include "prefs/Log.h"
#include "sync/SyncProvider.h"
#include "time/AppClock.h"

#include <QDir>
#include <QPointer>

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

void AppModel::createGeneratedProfile(QString nameKey, QString failureLog, std::function<void(const QUuid &)> fill)
{
    const QString base = localizedText(nameKey);
    // Registered only once the switch into it goes ahead: an end while the question before it is
    // open leaves no empty profile named after data it never got.
    const QString name = uniqueProfileName(base);
    m_reservedProfileNames.insert(name);
    scheduleStoreSwitch(
        false,
        [this, name, base, failureLog, fill = std::move(fill)]() -> QCoro::Task<> {
            m_reservedProfileNames.remove(name);
            const QUuid id = registerLocalProfile(name).id;
            auto credentials = m_store->switchToProfile(id);
            // Filled before the wait, so the model's rebuild shows the data. Never another profile's
            // store (the switch may have been refused).
            if (m_store->registry().activeID == id) {
                m_prefs.markProfileOnboarded(id);
                fillGeneratedProfile(id, base, failureLog, fill);
            }
            co_await std::move(credentials);
        },
        StandInLeave::switchTo(name), [this, name] { m_reservedProfileNames.remove(name); });
}

void AppModel::fillGeneratedProfile(const QUuid &id, const QString &base, const QString &failureLog,
                                    const std::function<void(const QUuid &)> &fill)
{
    if (!m_services.sampleData)
        return;
    try {
        fill(id);
    } catch (const AppError &error) {
        // An empty profile without a word would look like lost data.
        qCCritical(Log::store).noquote() << failureLog.arg(error.logDescription());
        context().rollback();
        setErrorMessage(localizedText(QStringLiteral("store.error.save_named"), {base, error.localizedDescription()}));
        return;
    }
    // As after a restore, the whole new profile is in its file itself, not only in the log beside it:
    // the file copied alone, or the log lost, still holds it. Saved all the same when that fails.
    try {
        if (const auto heldUp = context().container().makeFileStandAloneUnlessHeldUp())
            qCWarning(Log::store).noquote()
                << QStringLiteral("Generated data saved, but not yet written from the log into the store file: %1")
                       .arg(*heldUp);
    } catch (const AppError &error) {
        qCCritical(Log::store).noquote()
            << QStringLiteral("Generated data saved, but not written into the store file: %1").arg(error.logDescription());
    }
}

QCoro::Task<> AppModel::resetActiveProfile(std::shared_ptr<const ClearConfirmation> confirmed, bool offerOnboarding)
{
    const QUuid id = m_activeProfileID;
    const StoreProfile *profile = m_store->registry().profile(id);
    // The user confirmed the clear of one profile, and its safety copy is of that one as it was: a
    // switch, a restore or a save made before the clear's turn leaves the profiles as they are.
    if (const auto refusal = confirmed->refusal(*this)) {
        setErrorMessage(*refusal);
        co_return;
    }
    const std::optional<QUuid> storeFileBefore = profile ? std::optional(profile->storeFileName()) : std::nullopt;
    auto credentials = m_store->resetActiveProfile();
    // The store is replaced by a new file, or the reset refused, before the call returns; the settings
    // follow at once, so the switch's rebuild sees them. Only the keychain's part is awaited.
    profile = m_store->registry().profile(id);
    if (!profile || !storeFileBefore || profile->storeFileName() == *storeFileBefore) {
        // Refused before the call returned: its end, and why, are there at once.
        const auto reset = co_await std::move(credentials);
        setErrorMessage(reset.refusal
                            ? localizedText(QStringLiteral("store.error.reset_because"), {*reset.refusal})
                            : localizedText(QStringLiteral("store.error.reset")));
        co_return;
    }
    m_prefs.inactivityReminder().removeSaved(id);
    // What was lost on its stand-in went with the data the user erased.
    StandInWorkNote(appDefaults()).forgetProfile(id);
    if (offerOnboarding)
        m_prefs.unmarkProfileOnboarded(id);
    co_await std::move(credentials);
}

bool AppModel::clearLocalData()
{
    ++m_storeReplacements;
    ++m_dataReplacements[m_activeProfileID];
    try {
        // The safety copy and backups leave out the edits sync replaced and kept: the wipe keeps them.
        if (const auto damage = deleteAllStoreData(context(), KeptArchives::replacedEdits))
            setErrorMessage(localizedText(QStringLiteral("store.error.cleared_damaged"), {*damage}));
    } catch (const UnflushedSaveError &error) {
        qCCritical(Log::store).noquote()
            << QStringLiteral("Local data cleared, but not flushed to the disk: %1").arg(error.logDescription());
        setErrorMessage(localizedText(QStringLiteral("store.error.cleared_not_on_disk"), {error.localizedDescription()}));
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
    m_timeAwayAsked.reset();
    PendingState pending = m_pending;
    pending.idle.reset();
    setPending(pending);
    if (caches().runningEntry())
        caches().setRunningEntry(nullptr);
    reloadFromStore();
    return true;
}

namespace {

QString safetyCopyLabel(SafetyCopyReason reason)
{
    if (reason == SafetyCopyReason::disconnect)
        return QStringLiteral("pre-disconnect");
    return QStringLiteral("pre-fresh-start");
}

// The service that writes a safety copy; none for a store in memory, which has no copy.
BackupServing *safetyCopyWriter(const StoreCoordinator &store, const AppModelServices &services)
{
    if (store.isInMemory())
        return nullptr;
    if (!services.backups)
        throw AppError::internal(QStringLiteral("No backup service writes the safety copy"));
    return services.backups;
}

} // namespace

QCoro::Task<> AppModel::writeSafetyCopy(SafetyCopyReason reason)
{
    if (BackupServing *backups = safetyCopyWriter(*m_store, m_services))
        co_await backups->writeSafetyCopy(safetyCopyLabel(reason));
}

QCoro::Task<> AppModel::replaceSafetyCopy(SafetyCopyReason reason)
{
    if (BackupServing *backups = safetyCopyWriter(*m_store, m_services))
        co_await backups->replaceSafetyCopy(safetyCopyLabel(reason));
}

QCoro::Task<> AppModel::eraseAllData()
{
    m_erased = true;
    if (SyncProvider *provider = syncProvider())
        provider->stop();
    // Copies still being made of a damaged store's log end first, waited for without holding the
    // windows: a copy cut off would be left behind. Nothing else runs meanwhile.
    const QPointer<AppModel> model(this);
    co_await m_store->awaitKeptCopies();
    if (!model)
        co_return;
    // Files and settings go before the call returns; the keychain items are awaited after the rest.
    auto credentials = m_store->eraseAllProfiles();
    if (const auto &folder = m_store->appDataDirectory())
        QDir(*folder).removeRecursively();
    // Opening at login is a setting too; in memory the switch is only remembered.
    if (m_services.loginItem)
        m_services.loginItem->setEnabled(false);
    // The live suites, sealed: whatever still runs until the quit writes nothing back. An in-memory
    // session has a suite of its own; the user's settings beside it belong to the real profiles.
    appDefaults().eraseAndSeal();
    if (!m_store->isInMemory())
        standardDefaults().eraseAndSeal();
    co_await std::move(credentials);
    if (model)
        emit quitRequested();
}
