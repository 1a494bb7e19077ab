/*
 * Holds the app's observable state and ties it to the store, the preferences, the sync owner and a
 * set of optional services. The value setters compare first, store, then emit, so a handler reads
 * the new value and an equal one stays silent; setPending() and setErrorMessage() emit each time.
 * Changes to the running timer meet in runningEntryDidChange(), which rereads the running entries,
 * settles the questions tied to them, then updates the time, the pulse and the idle monitor.
 * Whether onboarding shows is computed on demand, and a snapshot of its inputs decides when to
 * announce a change.
 */
#include "AppModel.h"

#include "ClockRestarting.h"
#include "IdleRefreshing.h"
#include "MenuBarPulsing.h"
#include "ReminderRescheduling.h"
#include "StandInWorkNote.h"
#include "StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "platform/ColorSchemeSource.h"
#include "platform/LocalizedText.h"
#include "prefs/AppDefaults.h"
#include "prefs/Preferences.h"
#include "sync/SyncProvider.h"
#include "sync/SyncProviderOwner.h"
#include "text/UuidText.h"
#include "time/AppClock.h"
#include "time/LocalCalendar.h"

#include <cmath>
#include <utility>

// The clock is read once, into m_now, and the selected day and month are derived from it, so the
// three agree even around midnight. Members initialise in the order of their declaration, so m_now
// must stay declared before the other two.
AppModel::AppModel(std::unique_ptr<StoreCoordinator> store, Preferences &prefs, Options options, QObject *parent)
    : QObject(parent),
      m_store(std::move(store)),
      m_prefs(prefs),
      m_options(std::move(options)),
      m_now(AppClock::now()),
      m_selectedDate(LocalCalendar::startOfDay(m_now)),
      m_displayedMonth(m_now, LocalCalendar(LocalCalendar::monday))
{
    Q_ASSERT(m_store);
    connect(m_store.get(), &StoreCoordinator::registryWriteFailed, this,
            [this] { setErrorMessage(localizedText(QStringLiteral("profiles.error.not_saved"))); });
    // Told in the middle of the read or write that failed: acted on once that has unwound.
    connect(m_store.get(), &StoreCoordinator::storeDamaged, this, &AppModel::followStoreDamage, Qt::QueuedConnection);
    connect(m_store.get(), &StoreCoordinator::containerInstalled, this, &AppModel::followStandIn);
    connect(m_store.get(), &StoreCoordinator::emptiedStoreIsNew, this, &AppModel::followEmptiedStoreIsNew);
    connect(m_store.get(), &StoreCoordinator::damagedFilesKept, this, &AppModel::adoptStoreOpenError);
    // Work the last session still held on a stand-in when it ended went with it; kept apart before
    // this session's stand-in is followed.
    StandInWorkNote(appDefaults()).foldAtRisk();
    // A container installed before the connections above were made told nobody here, so the state
    // is followed once by hand.
    followStandIn();
    // Taken before the signals below are connected: the first of them then has a true baseline to
    // be compared with.
    m_onboardingInputs = onboardingInputs();
    for (const auto signal : {&AppModel::activeProfileIDChanged, &AppModel::isReopeningOnboardingChanged,
                              &AppModel::storeGenerationChanged})
        connect(this, signal, this, &AppModel::followOnboardingInputs);
    connect(&m_prefs, &Preferences::onboardedProfileIDsChanged, this, &AppModel::followOnboardingInputs);
}

AppModel::AppModel(std::unique_ptr<StoreCoordinator> store, Preferences &prefs, QObject *parent)
    : AppModel(std::move(store), prefs, Options{LaunchEnvironment::current()}, parent)
{
}

AppModel::~AppModel() = default;

StoreContext &AppModel::context() const
{
    return m_store->context();
}

// Null until setSync() has been given an owner, so each caller has to check.
SyncProvider *AppModel::syncProvider() const
{
    return m_sync ? &m_sync->provider() : nullptr;
}

void AppModel::setSync(SyncProviderOwner *owner)
{
    m_sync = owner;
    if (m_sync)
        m_sync->reloadProvider(storeIsStandIn());
}

void AppModel::setProfiles(const QList<StoreProfile> &profiles)
{
    // Compared before the assignment, after which the two lists would always be equal.
    const bool changed = profiles != m_profiles;
    m_profiles = profiles;
    if (changed)
        emit profilesChanged();
}

void AppModel::setActiveProfileID(const QUuid &id)
{
    if (id == m_activeProfileID)
        return;
    m_activeProfileID = id;
    emit activeProfileIDChanged();
}

void AppModel::setDeletingProfileIDs(const QSet<QUuid> &ids)
{
    if (ids == m_deletingProfileIDs)
        return;
    m_deletingProfileIDs = ids;
    emit deletingProfileIDsChanged();
}

void AppModel::setStoreGeneration(int generation)
{
    if (generation == m_storeGeneration)
        return;
    m_storeGeneration = generation;
    emit storeGenerationChanged();
}

void AppModel::setPendingNewEntry(bool pending)
{
    if (pending == m_pendingNewEntry)
        return;
    m_pendingNewEntry = pending;
    emit pendingNewEntryChanged();
}

void AppModel::setIsReopeningOnboarding(bool reopening)
{
    if (reopening == m_isReopeningOnboarding)
        return;
    m_isReopeningOnboarding = reopening;
    emit isReopeningOnboardingChanged();
}

void AppModel::setSettings(const SettingsState &settings)
{
    if (settings == m_settingsState)
        return;
    m_settingsState = settings;
    emit settingsChanged();
}

void AppModel::setPending(const PendingState &pending)
{
    // Runs while m_pending still holds the old state, so it can weigh the old against the new;
    // after the assignment the old one is gone.
    settleStandInWorkLostNote(pending);
    m_pending = pending;
    emit pendingChanged();
}

// Changes the message alone and leaves the other pending state in place. The same text set twice
// is announced twice.
void AppModel::setErrorMessage(const QString &message)
{
    m_pending.errorMessage = message;
    emit pendingChanged();
}

void AppModel::setSystemAppearanceTick(int tick)
{
    if (tick == m_systemAppearanceTick)
        return;
    m_systemAppearanceTick = tick;
    emit systemAppearanceTickChanged();
}

void AppModel::setNow(const QDateTime &now)
{
    if (now == m_now)
        return;
    m_now = now;
    emit nowChanged();
}

void AppModel::storeSelectedDate(const QDateTime &date)
{
    // The full date and time are compared, so another time on the same day counts as a change and
    // reloads the weeks.
    if (date == m_selectedDate)
        return;
    m_selectedDate = date;
    emit selectedDateChanged();
    caches().reloadWeeks();
}

void AppModel::setDisplayedMonth(const Month &month)
{
    if (month == m_displayedMonth)
        return;
    m_displayedMonth = month;
    emit displayedMonthChanged();
}

void AppModel::setIsDayViewPopoverVisible(bool visible)
{
    if (visible == m_isDayViewPopoverVisible)
        return;
    m_isDayViewPopoverVisible = visible;
    emit isDayViewPopoverVisibleChanged();
}

void AppModel::setDataVersion(int version)
{
    if (version == m_dataVersion)
        return;
    m_dataVersion = version;
    emit dataVersionChanged();
}

// Built on first use, so a caller never meets a null cache. Code that must not build it reads
// m_caches directly, as menuBarDotDiameter() does.
StoreCaches &AppModel::caches()
{
    if (!m_caches)
        m_caches = std::make_unique<StoreCaches>(*this);
    return *m_caches;
}

Week AppModel::currentWeek() const
{
    return Week(AppClock::now());
}

WeekData AppModel::weekData(const Week &week)
{
    const auto &weeks = caches().weeks();
    const auto found = weeks.constFind(week);
    // A week the cache does not hold comes back as a WeekData made from the week alone, so callers
    // need no check of their own.
    return found == weeks.constEnd() ? WeekData(week) : *found;
}

void AppModel::runningEntryDidChange(bool dataReplaced)
{
    // A copy, not a reference: loadRunning() reads the entries anew, and the timers that ended are
    // found from the list as it was before.
    const auto ranBefore = caches().runningEntries();
    caches().loadRunning();
    if (const auto &failure = caches().runningReadError()) {
        // Not "no timer": a question about one stays as it is, and the next change reads again.
        if (m_runningUnreadableToldFor != m_activeProfileID) {
            // Remembered per profile, so a run of failed reads shows one message; a good read
            // resets it. Set before the message, whose signal could lead back here.
            m_runningUnreadableToldFor = m_activeProfileID;
            setErrorMessage(localizedText(QStringLiteral("store.error.running_unreadable"), {*failure}));
        }
        // Leaves a debt only while the profile's check has not been made yet. The next good read
        // collects it.
        if (!m_timeAwayChecked)
            m_timeAwayCheckOwed = true;
    } else {
        m_runningUnreadableToldFor.reset();
        // Before the question about an ended timer closes, which lets go of the spells kept for it.
        if (!dataReplaced)
            keepSpellsOfTimersEnded(ranBefore);
        followTimeAwayAsked(dataReplaced);
        // Replaced data is checked whole by the restore. The profile's check, made while the timer
        // could not be read, saw none: it is made now.
        const bool checkOwed = std::exchange(m_timeAwayCheckOwed, false) && m_timeAwayChecked;
        // Suppose a read fails with m_timeAwayChecked false. If the flag is true by the next good
        // read, the overnight check runs now; if it is still false, the exchange has dropped the
        // debt and the kept question is asked instead. Replaced data takes neither branch.
        if (checkOwed && !dataReplaced)
            checkOvernightTimer();
        else if (!dataReplaced)
            askQuestionKeptForRunningTimer();
    }
    if (caches().runningEntry())
        setNow(AppClock::now());
    // From here on the steps run after a failed read too, so the pulse and the idle monitor follow
    // whatever the cache now says.
    updateMenuBarPulse();
    if (m_services.idleMonitor)
        m_services.idleMonitor->refresh();
}

void AppModel::updateMenuBarPulse()
{
    if (!m_services.pulse)
        return;
    // All four conditions must hold. Each change to one of them needs a new call here, as
    // setSystemReducesMotion() makes.
    const bool active = !isRunningForPreviews(m_options.launch) && caches().runningEntry() && m_prefs.pulseWhenRunning()
                        && !m_systemReducesMotion;
    m_services.pulse->setActive(active);
}

double AppModel::menuBarDotDiameter() const
{
    const bool running = m_caches && m_caches->runningEntry();
    // Without built caches the timer counts as not running, and the dot keeps its resting size of
    // 5.0.
    if (!running || !m_prefs.pulseWhenRunning() || m_systemReducesMotion)
        return 5.0;
    const double phase = m_services.pulse ? m_services.pulse->phase() : 0.0;
    // The sine stays within -1 and 1, so the diameter swings between 4.3 and 6.7. Phase 0, also
    // used when there is no pulse service, gives 5.5.
    return 5.5 + 1.2 * std::sin(phase);
}

bool AppModel::systemIsDark() const
{
    return m_colorScheme ? m_colorScheme->isDark() : ColorSchemeSource::paletteIsDark();
}

void AppModel::setColorSchemeSource(ColorSchemeSource *source)
{
    // Without this the former source would go on moving the tick, and setting the same source
    // twice would count each change double.
    if (m_colorScheme)
        disconnect(m_colorScheme, nullptr, this, nullptr);
    m_colorScheme = source;
    if (source)
        connect(source, &ColorSchemeSource::schemeChanged, this,
                [this] { setSystemAppearanceTick(m_systemAppearanceTick + 1); });
}

void AppModel::setSystemReducesMotion(bool reduces)
{
    if (reduces == m_systemReducesMotion)
        return;
    m_systemReducesMotion = reduces;
    emit systemReducesMotionChanged();
    updateMenuBarPulse();
}

bool AppModel::shouldShowOnboarding() const
{
    // The order is the precedence: reopening beats a profile already onboarded, which beats a
    // launch that forces onboarding. Only then does the store decide, and one held in memory shows
    // none.
    if (m_isReopeningOnboarding)
        return true;
    if (m_prefs.onboardedProfileIDs().contains(uuidUpper(m_activeProfileID)))
        return false;
    if (forcesOnboarding(m_options.launch))
        return true;
    return !m_store->isInMemory();
}

void AppModel::completeOnboarding()
{
    m_prefs.markProfileOnboarded(m_activeProfileID);
    // Marking the profile is not enough, since the reopening flag outranks it in
    // shouldShowOnboarding().
    setIsReopeningOnboarding(false);
}

AppModel::OnboardingInputs AppModel::onboardingInputs() const
{
    return {m_activeProfileID, m_prefs.onboardedProfileIDs().contains(uuidUpper(m_activeProfileID)),
            m_isReopeningOnboarding, m_storeGeneration};
}

void AppModel::followOnboardingInputs()
{
    const OnboardingInputs inputs = onboardingInputs();
    // Inputs are compared, not the answer, so the signal can come while the answer stays the same:
    // a new store generation for an onboarded profile is announced though onboarding stays hidden.
    if (inputs == m_onboardingInputs)
        return;
    m_onboardingInputs = inputs;
    emit shouldShowOnboardingChanged();
}

void AppModel::setHotKeyRegistration(HotKeyRegistration registration)
{
    if (registration == m_hotKeyRegistration)
        return;
    m_hotKeyRegistration = registration;
    emit hotKeyRegistrationChanged();
}

void AppModel::startClock()
{
    // The services may be absent; a save that ends here then goes on without a clock.
    if (m_services.clock)
        m_services.clock->start();
}

void AppModel::rescheduleReminders()
{
    if (m_services.inactivityReminder)
        m_services.inactivityReminder->reschedule();
}
