// Replacing the open store: the one switch sequence, switching to and creating profiles, and the
// per-profile settings kept in each profile's store.
#include "AppModel.h"

#include "ActiveProfileSettings.h"
#include "ProfileSettingsMirror.h"
#include "WindowManaging.h"
#include "calendar/GoalMath.h"
#include "model/DayOffMigration.h"
#include "model/StoreCoordinator.h"
#include "model/StoredProfileSettings.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"
#include "sync/SyncProvider.h"
#include "sync/SyncProviderOwner.h"

#include <QThread>

void AppModel::scheduleStoreSwitch(bool closeWindows, std::function<void()> body)
{
    // Queued events run in the order they were posted, so requests of one turn keep their order.
    QMetaObject::invokeMethod(
        this, [this, closeWindows, body = std::move(body)] { performStoreSwitch(body, closeWindows); },
        Qt::QueuedConnection);
}

void AppModel::performStoreSwitch(const std::function<void()> &body, bool closeWindows)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_erased)
        return;
    if (SyncProvider *provider = syncProvider())
        provider->stop();
    try {
        body();
    } catch (const AppError &error) {
        // The rest of the sequence still runs, so the model matches whatever store is open.
        qCCritical(Log::store).noquote() << QStringLiteral("Store switch failed: %1").arg(error.logDescription());
        setErrorMessage(error.localizedDescription());
    }

    PendingState pending = m_pending;
    pending.idle.reset();
    const auto &openError = m_store->openError();
    pending.storeRecovery = openError ? std::optional(StoreRecovery{*openError}) : std::nullopt;
    setPending(pending);

    copyRegistry();
    reloadCaches();
    applyActiveProfileSettings();
    convertDayOffAmounts();
    setDataVersion(m_dataVersion + 1);
    if (m_sync)
        m_sync->reloadProvider(storeIsStandIn());
    applyWorkFromHomePreferences();
    startClock();
    setStoreGeneration(m_storeGeneration + 1);
    if (closeWindows && m_services.windows) {
        m_services.windows->close(AppWindow::projects);
        m_services.windows->close(AppWindow::stats);
    }
}

void AppModel::switchProfile(const QUuid &id)
{
    if (id == m_activeProfileID || m_deletingProfileIDs.contains(id))
        return;
    scheduleStoreSwitch(false, [this, id] {
        // The profile may have entered removal since the request.
        if (!m_deletingProfileIDs.contains(id) && m_store->registry().profile(id))
            m_store->switchToProfile(id);
    });
}

StoreProfile AppModel::createProfile(const QString &name)
{
    const StoreProfile profile = registerLocalProfile(name.trimmed());
    scheduleStoreSwitch(false, [this, id = profile.id] {
        if (m_deletingProfileIDs.contains(id))
            return;
        m_store->switchToProfile(id);
        m_prefs.unmarkProfileOnboarded(id);
    });
    return profile;
}

std::shared_ptr<StoredProfileSettings> AppModel::activeProfileSettings(QString *failure)
{
    return ActiveProfileSettings::fetchOrMake(context(), m_activeProfileID, failure);
}

void AppModel::saveProfileSettings()
{
    QString failure;
    const auto record = activeProfileSettings(&failure);
    if (!record) {
        // Writing a fresh record beside one that could not be read would lose the profile's settings.
        setErrorMessage(localizedText(QStringLiteral("store.error.save"), {failure}));
        return;
    }
    try {
        // Days off without an amount keep the goal that was in force before this change.
        DayOffMigration::fillMissingSecondsOff(
            context(), GoalMath::dailyGoalSeconds(record->weeklyGoalHours(), record->workDaysPerWeek()));
        ProfileSettingsMirror::writeProfileSettings(m_prefs, *record);
        context().save();
    } catch (const AppError &error) {
        qCCritical(Log::store).noquote()
            << QStringLiteral("Saving the profile's settings failed: %1").arg(error.logDescription());
        reportSaveFailure(QString(), error.localizedDescription());
        return;
    }
    rescheduleReminders();
}
