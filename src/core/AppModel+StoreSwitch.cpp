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

void AppModel::scheduleStoreSwitch(bool closeWindows, StoreSwitchBody body, std::optional<StandInLeave> leave,
                                   std::function<void()> stayed)
{
    // Queued events run in the order they were posted, so requests of one turn keep their order.
    QMetaObject::invokeMethod(
        this,
        [this, closeWindows, body = std::move(body), leave = std::move(leave), stayed = std::move(stayed)]() mutable {
            m_queuedSwitches.push_back({closeWindows, std::move(body), std::move(leave), std::move(stayed)});
            if (!m_runningSwitches)
                runStoreSwitches();
        },
        Qt::QueuedConnection);
}

QCoro::Task<> AppModel::runStoreSwitches()
{
    // A switch that waits for the keychain holds back the next one, so each runs as a whole.
    const QPointer<AppModel> model(this);
    m_runningSwitches = true;
    while (!m_queuedSwitches.empty()) {
        QueuedStoreSwitch next = std::move(m_queuedSwitches.front());
        m_queuedSwitches.pop_front();
        try {
            // A switch waits its turn, and for copies of a stand-in's log or the read of its file, while
            // the stand-in may still take work: what it holds is asked about as it is left.
            if (next.leave) {
                co_await m_store->awaitKeptCopies();
                if (!model)
                    co_return;
                if (!co_await confirmLeavingStandIn(*next.leave)) {
                    if (!model)
                        co_return;
                    if (next.stayed)
                        next.stayed();
                    continue;
                }
                if (!model)
                    co_return;
            }
            co_await performStoreSwitch(std::move(next.body), next.closeWindows);
        } catch (...) {
            // A fault the switch does not report itself must not block every later switch.
            if (model)
                m_runningSwitches = false;
            throw;
        }
        if (!model)
            co_return;
    }
    m_runningSwitches = false;
}

QCoro::Task<> AppModel::performStoreSwitch(StoreSwitchBody body, bool closeWindows)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Copies still being kept of the open stand-in's log are waited for before any file moves.
    const QPointer<AppModel> model(this);
    co_await m_store->awaitKeptCopies();
    if (!model || m_erased)
        co_return;
    if (SyncProvider *provider = syncProvider())
        provider->stop();
    noteLeavingProfile();
    // The body changes the store before its first wait; only the keychain's part is left then.
    std::optional<QCoro::Task<>> keychain;
    const QUuid profileBefore = m_store->registry().activeID;
    ++m_storeReplacements;
    try {
        keychain = body();
    } catch (const AppError &error) {
        reportStoreSwitchFailure(error);
    }
    // A switch to another profile leaves both profiles' data as it was; one that stays in the
    // profile replaced or reopened its store (an erase, a damaged store put aside or restored over).
    if (m_store->registry().activeID == profileBefore)
        ++m_dataReplacements[profileBefore];

    // The model follows the open store at once, so nothing meanwhile reads the old one's records.
    PendingState pending = m_pending;
    pending.idle.reset();
    // The alert of a file whose log is being kept waits for the copies it names (damagedFilesKept),
    // and every alert for the switch to end: a restore offered sooner would find the data changing.
    const auto &openError = m_store->openError();
    const bool readingSettings = m_store->isReadingSettingsLeft();
    pending.storeRecovery = openError && !m_store->isKeepingCopies() && !readingSettings
                                ? std::optional(StoreRecovery{*openError})
                                : std::nullopt;
    setPending(pending);

    copyRegistry();
    reloadCaches();
    // Those reads are the first check that the store can be read. At a switch the check of every
    // other page, begun at the open, is waited for too: the profile switched into is told of its
    // damage before the user acts in it.
    m_store->container().awaitPageCheck();
    standInForDamagedStore();
    // A stand-in starts from the settings its file still holds, read from a copy of the file made
    // on a worker: the windows go on meanwhile. Later switches and file moves wait for the read.
    if (readingSettings) {
        m_settingsShownWhileReading = StoredProfileSettings::init({});
        ProfileSettingsMirror::writeProfileSettings(m_prefs, *m_settingsShownWhileReading);
    }
    co_await m_store->awaitSettingsLeftInFile();
    if (!model)
        co_return;
    const auto shownWhileReading = std::exchange(m_settingsShownWhileReading, nullptr);
    if (m_erased)
        co_return;
    if (readingSettings)
        adoptStoreOpenError();
    std::shared_ptr<StoredProfileSettings> changedWhileReading;
    if (shownWhileReading) {
        changedWhileReading = StoredProfileSettings::init({});
        ProfileSettingsMirror::writeProfileSettings(m_prefs, *changedWhileReading);
    }
    applyActiveProfileSettings();
    if (shownWhileReading)
        carrySettingsChangedMeanwhile(*shownWhileReading, *changedWhileReading);
    convertDayOffAmounts();
    setDataVersion(m_dataVersion + 1);

    // The provider reads its tokens: it comes back only once they are loaded.
    if (keychain) {
        try {
            co_await std::move(*keychain);
        } catch (const AppError &error) {
            if (model)
                reportStoreSwitchFailure(error);
        }
    }
    // Everything was erased meanwhile: nothing is rebuilt over it.
    if (!model || m_erased)
        co_return;
    if (m_sync)
        m_sync->reloadProvider(storeIsStandIn());
    applyWorkFromHomePreferences();
    startClock();
    setStoreGeneration(m_storeGeneration + 1);
    // A timer left running in this profile is asked about as at a launch.
    checkOvernightTimer();
    if (closeWindows && m_services.windows) {
        m_services.windows->close(AppWindow::projects);
        m_services.windows->close(AppWindow::stats);
    }
}

QCoro::Task<QStringList> AppModel::replaceDamagedStore(std::function<void(StoreContext &)> fill, bool *settingsCarried,
                                                       std::optional<QString> *logNotWrittenOut)
{
    // The copies being kept of the damaged file's log are kept before it moves aside.
    const QPointer<AppModel> model(this);
    co_await m_store->awaitKeptCopies();
    if (!model)
        co_return {};
    // The stand-in is gone once the new store is in place.
    const bool madeUp = m_standInSettingsMadeUp;
    const QStringList kept = m_store->replaceDamagedStore(fill, settingsCarried, logNotWrittenOut);
    // Defaults nobody read are no settings of the profile's: the user is asked to check them.
    if (settingsCarried && madeUp)
        *settingsCarried = false;
    // The store is already replaced: the switch sequence only makes the model follow it.
    co_await performStoreSwitch([]() -> QCoro::Task<> { co_return; }, false);
    co_return kept;
}

AppModel::StoreSwitchBody AppModel::damagedStoreAside()
{
    return [this]() -> QCoro::Task<> {
        m_store->standInForDamagedStore();
        co_return;
    };
}

void AppModel::followStoreDamage()
{
    if (m_store->hasUnsettledDamage())
        scheduleStoreSwitch(false, damagedStoreAside());
}

QCoro::Task<> AppModel::followStoreDamageNow()
{
    if (m_store->hasUnsettledDamage())
        co_await performStoreSwitch(damagedStoreAside(), false);
}

void AppModel::followEmptiedStoreIsNew()
{
    const auto workAdded = [this] {
        if (standInWork().isEmpty())
            return false;
        qCWarning(Log::store) << "The profile's store file is a new profile's, but work was added on its temporary "
                                 "store meanwhile: the temporary store stays";
        return true;
    };
    if (workAdded())
        return;
    scheduleStoreSwitch(false, [this, workAdded]() -> QCoro::Task<> {
        if (!workAdded())
            m_store->openEmptiedStoreAsNew();
        co_return;
    });
}

void AppModel::reportStoreSwitchFailure(const AppError &error)
{
    // The rest of the sequence still runs, so the model matches whatever store is open.
    qCCritical(Log::store).noquote() << QStringLiteral("Store switch failed: %1").arg(error.logDescription());
    setErrorMessage(error.localizedDescription());
}

void AppModel::switchProfile(const QUuid &id)
{
    if (id == m_activeProfileID || m_deletingProfileIDs.contains(id))
        return;
    const StoreProfile *target = m_store->registry().profile(id);
    switchAwayOnceConfirmed(target ? target->name : QString(), false, [this, id]() -> QCoro::Task<> {
        // The profile may have entered removal since the request.
        if (!m_deletingProfileIDs.contains(id) && m_store->registry().profile(id))
            co_await m_store->switchToProfile(id);
    });
}

StoreProfile AppModel::createProfile(const QString &name)
{
    const StoreProfile profile = registerLocalProfile(name.trimmed());
    switchAwayOnceConfirmed(profile.name, false, [this, id = profile.id]() -> QCoro::Task<> {
        if (m_deletingProfileIDs.contains(id))
            co_return;
        auto credentials = m_store->switchToProfile(id);
        m_prefs.unmarkProfileOnboarded(id);
        co_await std::move(credentials);
    });
    return profile;
}

std::shared_ptr<StoredProfileSettings> AppModel::activeProfileSettings(QString *failure)
{
    if (!storeIsStandIn())
        return ActiveProfileSettings::fetchOrMake(context(), m_activeProfileID, failure);
    // A stand-in starts from its profile's settings as last known, not the defaults: the preferences
    // while they mirror the profile (a change whose save found the damage too), else what was last
    // read from its store this session, else what its damaged file still holds (a launch into it).
    // The user works on with them, and a restore carries them into the new store. A change whose save
    // failed is in the preferences only: the stand-in holds it as a change made there, one a quit
    // loses, not as the settings it started with.
    std::shared_ptr<StoredProfileSettings> startedFrom;
    // Set when the record is made: whether nothing of the profile's own went into it.
    std::optional<bool> madeUp;
    const auto known = [this, &startedFrom, &madeUp]() -> std::shared_ptr<StoredProfileSettings> {
        madeUp = false;
        if (m_mirroredProfileID == m_activeProfileID) {
            madeUp = m_mirroredSettingsMadeUp;
            auto mirrored = StoredProfileSettings::init(m_activeProfileID);
            ProfileSettingsMirror::writeProfileSettings(m_prefs, *mirrored);
            if (m_settingsSaveFailed) {
                // Without a save to start from, a record no stand-in holds.
                startedFrom = m_settingsRead.value(m_activeProfileID, StoredProfileSettings::init({}));
            }
            return mirrored;
        }
        if (const auto read = m_settingsRead.value(m_activeProfileID))
            return read->copy();
        // A value the damage emptied is a default made up for it, as when nothing could be read.
        bool valueLost = false;
        auto left = m_store->settingsLeftInFile(&valueLost);
        madeUp = !left || valueLost;
        return left;
    };
    auto record = ActiveProfileSettings::fetchOrMake(context(), m_activeProfileID, failure, known);
    if (record && madeUp)
        m_standInSettingsMadeUp = *madeUp;
    if (record)
        noteStandInSettings(startedFrom ? *startedFrom : *record);
    return record;
}

void AppModel::saveProfileSettings()
{
    // The preferences still show the previous profile's settings: none of them go into this one. The
    // change is held until the read ends, as work on the stand-in.
    if (m_settingsShownWhileReading) {
        noteStandInSettingsHeld();
        return;
    }
    QString failure;
    const auto record = activeProfileSettings(&failure);
    if (!record) {
        m_settingsSaveFailed = true;
        // Writing a fresh record beside one that could not be read would lose the profile's settings.
        setErrorMessage(localizedText(QStringLiteral("store.error.save"), {failure}));
        return;
    }
    const bool damageKnown = m_store->hasDamageFoundSoFar();
    try {
        // Days off without an amount keep the goal that was in force before this change.
        DayOffMigration::fillMissingSecondsOff(
            context(), GoalMath::dailyGoalSeconds(record->weeklyGoalHours(), record->workDaysPerWeek()));
        ProfileSettingsMirror::writeProfileSettings(m_prefs, *record);
        context().save();
        m_settingsSaveFailed = false;
        if (!storeIsStandIn())
            m_settingsRead.insert(m_activeProfileID, record->copy());
    } catch (const AppError &error) {
        qCCritical(Log::store).noquote()
            << QStringLiteral("Saving the profile's settings failed: %1").arg(error.logDescription());
        m_settingsSaveFailed = true;
        // As with every save: the recovery alert tells the damage this save found.
        if (!damageKnown && m_store->hasDamageFoundSoFar())
            context().rollback();
        else
            reportSaveFailure(QString(), error.localizedDescription());
        return;
    }
    rescheduleReminders();
}

void AppModel::carrySettingsChangedMeanwhile(const StoredProfileSettings &before, const StoredProfileSettings &after)
{
    auto carried = StoredProfileSettings::init({});
    ProfileSettingsMirror::writeProfileSettings(m_prefs, *carried);
    bool changed = false;
    const auto &columns = StoredProfileSettings::recordDescriptor().columns;
    // Column 0 is the id, which neither snapshot sets.
    for (std::size_t i = 1; i < columns.size(); ++i) {
        const ColumnDescriptor &column = columns[i];
        if (column.isRelationship())
            continue;
        const QVariant value = column.read(after);
        if (column.read(before) == value)
            continue;
        column.write(*carried, value);
        changed = true;
    }
    if (!changed)
        return;
    ProfileSettingsMirror::apply(m_prefs, *carried);
    saveProfileSettings();
}
