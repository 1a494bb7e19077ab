#pragma once

#include "AppModelServices.h"
#include "DayRow.h"
#include "HotKeyRegistering.h"
#include "IdleEvent.h"
#include "LastSeenAtWork.h"
#include "Outcome.h"
#include "ProjectChanges.h"
#include "SettingsTab.h"
#include "StandInLeave.h"
#include "StandInWork.h"
#include "TaskRestartResult.h"
#include "WeekData.h"
#include "calendar/Month.h"
#include "calendar/Week.h"
#include "model/BreakKind.h"
#include "model/EntryRecovery.h"
#include "model/EntryRecoveryReason.h"
#include "model/StoreProfile.h"
#include "model/SyncRecordReference.h"
#include "prefs/LaunchSwitches.h"
#include "prefs/Preferences.h"
#include "prefs/ProfileLastSeen.h"
#include "prefs/SyncProviderKind.h"
#include "sync/ProfileFeature.h"
#include "sync/SyncHost.h"
#include "time/EntryTimeRange.h"

#include <QColor>
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AppError;
class ColorSchemeSource;
class ClearConfirmation;
class Record;
class StoreCaches;
class StoreContext;
class StoreCoordinator;
class StoredBreak;
class StoredClient;
class StoredEntry;
class StoredFavorite;
class StoredProfileSettings;
class StoredProject;
class StoredRecoverableEntry;
class StoredTask;
class SyncProvider;
class SyncProviderOwner;
struct DateInterval;
struct DefaultsFileSetAside;
struct MonthData;

// What another part of a run split at midnight, shown by an editor as one entry, holds once the
// edited part is saved.
struct OtherPartDetails {
    std::shared_ptr<StoredEntry> part;
    std::shared_ptr<StoredProject> project;
    std::shared_ptr<StoredTask> task;
    std::optional<QString> notes;
    bool fromHome = false;
};

// The one model of the application: it owns the active profile's store, holds the selection and
// the transient state the views show, and carries every operation on the data. Each area lives in
// its own AppModel+<Area>.cpp. Observers follow the `...Changed` signals, which fire only on a
// real change unless noted. Main thread only.
class AppModel : public QObject, public SyncHost
{
    Q_OBJECT

public:
    // Why the active profile's store file failed to open while an in-memory store stands in.
    struct StoreRecovery {
        QString message;
        bool operator==(const StoreRecovery &) const = default;
    };
    // A message that asks nothing: what a restore begun from an alert brought back, or why the
    // settings were reset.
    struct Notice {
        QString title;
        QString message;
        bool operator==(const Notice &) const = default;
    };
    // Transient state the views show.
    struct PendingState {
        std::optional<IdleEvent> idle;
        // The one error message; a new one replaces the last.
        std::optional<QString> errorMessage;
        std::optional<StoreRecovery> storeRecovery;
        // Why the settings read at start-up were reset, or that a settings file damaged while the
        // application ran was replaced by the settings it held; and where what could not be read is kept.
        std::optional<Notice> settingsReset;
        std::optional<Notice> notice;
        bool operator==(const PendingState &) const = default;
    };
    // The settings window's selection.
    struct SettingsState {
        SettingsTab tab = SettingsTab::general;
        SyncProviderKind syncProvider = SyncProviderKind::local;
        bool operator==(const SettingsState &) const = default;
    };
    struct Options {
        LaunchEnvironment launch = LaunchEnvironment::current();
        // Who holds the hot key this start found taken (a start that could not claim the single
        // instance goes on beside another copy, which may hold it); none blames another program.
        std::function<HotKeyHolder(const HotKeyCombo &)> hotKeyHolder = nullptr;
    };

    // Takes the open store and gives every property its initial value; the application's
    // composition then runs the rest of the start-up (the registry, the caches, the services).
    AppModel(std::unique_ptr<StoreCoordinator> store, Preferences &prefs, Options options, QObject *parent = nullptr);
    AppModel(std::unique_ptr<StoreCoordinator> store, Preferences &prefs, QObject *parent = nullptr);
    ~AppModel() override;

    StoreCoordinator &store() const { return *m_store; }
    Preferences &prefs() const { return m_prefs; }
    const LaunchEnvironment &launch() const { return m_options.launch; }
    // ---- What sync providers read of the model (SyncHost) ----
    StoreCoordinator &storeCoordinator() const override { return *m_store; }
    const LaunchEnvironment &launchEnvironment() const override { return m_options.launch; }
    // Every store replacement begun and every clear. Unlike the store generation, it changes
    // the moment a switch begins, before the new provider is built, so that provider stays bound.
    qint64 storeEpoch() const override { return m_storeReplacements; }
    qint64 dataReplacements(const QUuid &profileID) const override { return m_dataReplacements.value(profileID); }

    // ---- Services (not owned; absent until built) ----
    const AppModelServices &services() const { return m_services; }
    void setServices(const AppModelServices &services) { m_services = services; }
    SyncProviderOwner *sync() const { return m_sync; }
    // Binds the sync model and has it build and start the active profile's provider.
    void setSync(SyncProviderOwner *owner);
    // The provider of the sync model; none without one.
    SyncProvider *syncProvider() const;

    // ---- Observed state (AppModel.cpp) ----
    const QList<StoreProfile> &profiles() const override { return m_profiles; }
    void setProfiles(const QList<StoreProfile> &profiles);
    QUuid activeProfileID() const override { return m_activeProfileID; }
    void setActiveProfileID(const QUuid &id);
    const QSet<QUuid> &deletingProfileIDs() const { return m_deletingProfileIDs; }
    void setDeletingProfileIDs(const QSet<QUuid> &ids);
    int storeGeneration() const { return m_storeGeneration; }
    void setStoreGeneration(int generation);
    bool pendingNewEntry() const { return m_pendingNewEntry; }
    void setPendingNewEntry(bool pending);
    bool isReopeningOnboarding() const { return m_isReopeningOnboarding; }
    void setIsReopeningOnboarding(bool reopening);
    const SettingsState &settings() const { return m_settingsState; }
    void setSettings(const SettingsState &settings);
    const PendingState &pending() const { return m_pending; }
    // Always notifies.
    void setPending(const PendingState &pending);
    // Replaces the one error message (always notifies).
    void setErrorMessage(const QString &message);
    int systemAppearanceTick() const { return m_systemAppearanceTick; }
    void setSystemAppearanceTick(int tick);
    bool systemReducesMotion() const { return m_systemReducesMotion; }
    QDateTime now() const { return m_now; }
    void setNow(const QDateTime &now);
    QDateTime selectedDate() const { return m_selectedDate; }
    // Stores the date (a start of day) and reloads the cached weeks when it changed.
    void storeSelectedDate(const QDateTime &date);
    const Month &displayedMonth() const { return m_displayedMonth; }
    void setDisplayedMonth(const Month &month);
    bool isDayViewPopoverVisible() const { return m_isDayViewPopoverVisible; }
    void setIsDayViewPopoverVisible(bool visible);
    int dataVersion() const { return m_dataVersion; }
    void setDataVersion(int version);

    // Runs in place of the context's save in every save operation when set. Throws to fail.
    std::function<void()> commitPersistOverride;

    // The cached fetches, created on first use.
    StoreCaches &caches();
    // The week that contains the live clock's now.
    Week currentWeek() const;
    // The cached data of a week; empty data for a week not cached.
    WeekData weekData(const Week &week);

    // Re-reads the running entry, advances `now` while one runs, updates the pulse and the idle monitor.
    // `dataReplaced`: the whole store's data was replaced (a restore), so a timer gone from it was not
    // stopped by anyone, and the question about it stays saved for when it comes back. A read that
    // fails becomes the pending error message (once for each profile until it reads again) and
    // changes no question; the first that succeeds after one at the launch or the switch checks the
    // timer as they would have.
    void runningEntryDidChange(bool dataReplaced = false);
    void updateMenuBarPulse();
    double menuBarDotDiameter() const;
    // The desktop's scheme when a source states one, else the palette's lightness.
    bool systemIsDark() const;
    // Not owned. Each change it reports raises `systemAppearanceTick`.
    void setColorSchemeSource(ColorSchemeSource *source);
    void setSystemReducesMotion(bool reduces);
    // Sends `shouldShowOnboardingChanged` once per real change of one of its inputs: the active
    // profile, its onboarded mark, reopening, the open store.
    bool shouldShowOnboarding() const;
    void completeOnboarding();
    // How the last registration of the quick-entry hot key ended; none before the first.
    std::optional<HotKeyRegistration> hotKeyRegistration() const { return m_hotKeyRegistration; }

    // ---- Start-up (AppModel+Startup.cpp): the steps the application's composition runs in order ----
    // Copies the registry's profiles and the id of its active profile.
    void copyRegistry();
    // Reads every cache again, the running entry with its pulse and idle monitor included.
    void reloadCaches();
    // The reminder, side-effect and per-profile callbacks of the preferences, holding the model weakly.
    void installPreferenceCallbacks();
    // Applies the active profile's settings record (made when missing) to the preferences; keeps
    // the preferences as they are when the record cannot be read.
    void applyActiveProfileSettings();
    // The store's open error becomes the pending store-recovery state.
    void adoptStoreOpenError();
    // When the reads so far found the open store's file damaged: it is put aside as a store that
    // failed to open, the caches read the stand-in and the store-recovery state is pending; true
    // then. For the start-up and the inside of a switch, where no provider works on the store.
    bool standInForDamagedStore();
    // A settings file set aside or a registry that could not be read at start-up becomes the
    // pending settings-reset notice, shown once; so does, from now on, a settings file that a change
    // found damaged and replaced.
    void adoptSettingsReset();
    // Whether the open store is an in-memory stand-in for a store file that failed to open.
    bool storeIsStandIn() const override;
    // Fills an empty in-memory store with the demonstration data (not under the test runner).
    void seedSampleDataIfEmpty();
    // Once the first window shows: on a first launch, an older own-server connection in the
    // settings becomes the new profile's, and the profiles and the provider follow.
    QCoro::Task<> takeOverLegacyConnection();

    // ---- The stand-in store (AppModel+StandIn.cpp) ----
    // What the user added to the open stand-in store, all of which a quit or a switch loses; empty
    // when the open store is no stand-in. A count that fails counts as holding something.
    StandInWork standInWork() const;
    // The name of the profile the open stand-in store stands in for; none when the store is no stand-in.
    std::optional<QString> standInProfileName() const;
    // Before a quit or a switch: true at once when the stand-in holds nothing the user added (or there
    // is no stand-in), else the user's answer to the question naming what would be lost.
    QCoro::Task<bool> confirmLeavingStandIn(StandInLeave leave);
    // A quit agreed to did not happen (an install whose updater did not start): a later end the user
    // was not asked about tells what it loses.
    void withdrawStandInLossAgreement();
    // Logs in "store" what leaving the stand-in now loses (a quit the user could not be asked about).
    void logStandInWorkLost(const QString &why) const;
    // The application ends without asking (the session ends, a termination signal): what leaving the
    // stand-in loses is logged, and whatever of it the user did not agree to lose is noted in the
    // preferences, so that the next launch tells them.
    void noteStandInWorkLostUnasked();
    // At launch: work noted lost at an earlier end becomes a notice, until the user closed it.
    void adoptStandInWorkLostNote();

    // ---- Reactions and quick entry (AppModel+Reactions.cpp) ----
    void handlePreferenceSideEffect(Preferences::SideEffect effect);
    // Enables or stops the idle monitor as the idle-detection setting says.
    void applyIdleDetectionPreference();
    // Restarts the own server's interval timer while that sync is in use, else stops the provider;
    // a Harvest provider is left alone.
    void applySyncPreference();
    // Asks a connected remote provider for a sync pass.
    void handleBecameOnline();
    // Closes the quick-entry panel when open; otherwise opens it (selecting today unless the main
    // window or the day panel shows a day).
    void toggleQuickEntry();
    // The hot key's press: as toggling, but always on today.
    void handleQuickEntryHotKey();
    // The hot key's press as it is read, before `handleQuickEntryHotKey` runs.
    void quickEntryHotKeyRead(const KeyStreamMark &mark);
    // Registers the stored combination; one in use becomes the pending error message.
    void registerQuickEntryHotKey();

    // ---- Store lifecycle and profile switching (AppModel+StoreSwitch.cpp) ----
    // The step of a switch that changes the open store, before its first wait; the task ends once
    // the new store's keychain items are loaded.
    using StoreSwitchBody = std::function<QCoro::Task<>()>;
    // Queues the switch sequence around `body` for a later turn of the event loop and returns at
    // once. The model follows the new store at once; the sync provider is rebuilt once the keychain
    // items are loaded. Requests run one after the other in the order they were made, each as a
    // whole: one that waits for the keychain holds back the next. With `closeWindows` the projects
    // and then the statistics window close at the end. With `leave`, work on an open stand-in is
    // asked about when the switch's turn comes, and a switch the user refuses does not run: `stayed`
    // is called instead.
    void scheduleStoreSwitch(bool closeWindows, StoreSwitchBody body, std::optional<StandInLeave> leave = {},
                             std::function<void()> stayed = {});
    // Puts a new store, filled and saved by `fill`, in the place of the damaged file the open store
    // stands in for, and follows it as after a switch. Throws AppError when it could not: the
    // stand-in stays, the damaged file in its place. Gives the damaged files, kept under new names;
    // `settingsCarried`, when given, tells whether the new store took the profile's settings from the
    // stand-in; not when the stand-in held only defaults, no settings of the profile having been read;
    // `logNotWrittenOut` as StoreCoordinator::replaceDamagedStore gives it.
    QCoro::Task<QStringList> replaceDamagedStore(std::function<void(StoreContext &)> fill,
                                                 bool *settingsCarried = nullptr,
                                                 std::optional<QString> *logNotWrittenOut = nullptr);
    // A read or a write while the application runs found the open store's file damaged: a switch
    // puts it aside as a store that failed to open. Nothing when it is not (or no longer) open.
    void followStoreDamage();
    // The same at once, awaited, for an operation that cannot go on with the damaged store.
    QCoro::Task<> followStoreDamageNow();
    // The profile's backups, read beside the launch or the switch, hold no records: the emptied or
    // missing file its stand-in stood in for is a new profile's, and a switch opens it as such. Work
    // the user added on the stand-in meanwhile keeps it there, to be asked about as ever.
    void followEmptiedStoreIsNew();
    // Nothing for the active profile or one being removed.
    void switchProfile(const QUuid &id) override;
    // Registers a new local profile (written at once), asks for a switch to it and returns it
    // before the switch has run. Onboarding is offered for it.
    StoreProfile createProfile(const QString &name);
    // The active profile's settings record, made and saved when missing. None when the store cannot
    // be read or the new record not saved; `failure` then gets the error's text.
    std::shared_ptr<StoredProfileSettings> activeProfileSettings(QString *failure = nullptr);
    // Writes the per-profile preferences into the active profile's settings record, first giving
    // days off without an amount the daily goal in force before the change. A failure is rolled
    // back and becomes the pending error message.
    void saveProfileSettings();
    // Once the active profile's settings are applied: every field the user changed from `before` to
    // `after` while they were read is set over them and saved.
    void carrySettingsChangedMeanwhile(const StoredProfileSettings &before, const StoredProfileSettings &after);

    // ---- Profile renaming and removal (AppModel+ProfileRemoval.cpp) ----
    // An empty name (after trimming) leaves the name as it was.
    void renameProfile(const QUuid &id, const QString &name);
    // False, changing nothing, for the active profile, an unknown id, the only profile and a
    // profile already being removed. Retires the profile's backup folder, removes the profile with
    // its store files and connection settings, then deletes the folder when `deleteBackups`. Fails
    // with the file error: when the store files stay, the profile stays registered and its backup
    // folder is taken back into use; when only the folder cannot be deleted, the profile is gone.
    QCoro::Task<bool> deleteProfile(QUuid id, bool deleteBackups);

    // ---- Generated profiles, clearing and erasing (AppModel+DataReset.cpp) ----
    // Each registers a profile (named uniquely), marked onboarded, and switches to it with its data.
    void createDemoProfile();
    void createStressTestProfile();
    // The switch body that replaces the active profile's store by an empty one, with its connection
    // settings and saved reminder settings gone; onboarding is offered again when asked. Clears
    // nothing, and says why, when `confirmed` refuses: another profile open, or the data changed
    // beyond the safety copy made for the clear.
    QCoro::Task<> resetActiveProfile(std::shared_ptr<const ClearConfirmation> confirmed, bool offerOnboarding);
    // Deletes every record of the open store but its settings and saves; reloads nothing. A
    // failure becomes the pending error message and gives false.
    bool clearLocalData();
    // Clears the store, drops the idle question and the cached running entry, then reloads. Stops
    // at a failed clear and gives false, keeping what it could not clear.
    bool resetLocalData() override;
    // The backup service's safety copy of the active store before a sync provider wipes it; nothing
    // for an in-memory store. Throws when the copy cannot be written.
    QCoro::Task<> writeSafetyCopy(SafetyCopyReason reason) override;
    QCoro::Task<> replaceSafetyCopy(SafetyCopyReason reason) override;
    // Removes every profile, the data folder and every setting, then, once the keychain items are
    // deleted, asks the application to quit (`quitRequested`). Nothing is written afterwards: no
    // store switch runs and the settings suites ignore writes, so the next start is a first launch.
    QCoro::Task<> eraseAllData();
    bool hasErasedAllData() const { return m_erased; }

    // ---- Entry recovery (AppModel+Recovery.cpp) ----
    // Deletes the expired archives of every profile, then lists the active profile's (of one
    // reason when given), newest first, at most `limit`. Throws the store's error.
    std::vector<std::shared_ptr<StoredRecoverableEntry>>
    recoverableEntries(const std::optional<EntryRecoveryReason> &reason, int limit);
    // Brings the archived entry back as a new entry and saves; a failure leaves the store as it was
    // and becomes the pending error message. An archive of another profile is ignored.
    void restoreRecoverableEntry(const std::shared_ptr<StoredRecoverableEntry> &archive);
    // What restoring the archive does to an entry still here (see EntryRecovery::ontoEntry); none
    // when it comes back as an entry of its own, or when the store cannot tell.
    std::optional<EntryRecovery::OntoEntry> restoredOntoEntry(const StoredRecoverableEntry &archive);

    // ---- Save path (AppModel+SyncChanges.cpp) ----
    // Each returns whether the change was committed; a failure is logged, rolled back and becomes
    // the pending error message.
    bool save(const QString &label = {});
    bool saveThenRefresh(const QString &label, const std::function<void(StoreCaches &)> &refresh);
    bool saveClients(const QString &label = QStringLiteral("clients"));
    bool saveProjects(const QString &label = QStringLiteral("projects"));
    bool saveForClockRollover(const QString &label, const std::function<void()> &completion);
    // Whether a pending insert, change or delete belongs to a feature the provider syncs both ways.
    bool hasSyncRelevantChanges() const;
    // Hands the references of the inserted and changed records of synced kinds to the provider.
    // Throws the provider's error.
    void recordSyncChanges();

    // ---- Profile registry (AppModel+Registry.cpp) ----
    void updateActiveProfile(SyncProviderKind kind) override;
    void addSyncProfile(const QUuid &id, const QString &name, SyncProviderKind kind) override;
    // Renames the active profile, uniquely among the other profiles.
    void updateProfileInRegistry(const QString &name) override;
    // The base, or the base, a space and the smallest number from 2 that no registered profile
    // (but `ignoring`) is named.
    QString uniqueProfileName(const QString &base, const std::optional<QUuid> &ignoring = std::nullopt) const override;

    // ---- Recent tasks and reload (AppModel+Recent.cpp) ----
    using ProjectAndTask = std::pair<std::shared_ptr<StoredProject>, std::shared_ptr<StoredTask>>;
    std::vector<ProjectAndTask> recentTasks(int limit);
    std::vector<std::shared_ptr<StoredTask>> recentTasksInProject(const StoredProject &project, int limit);
    std::optional<std::pair<QUuid, std::optional<QUuid>>> lastUsedProjectAndTask();
    // Rebuilds everything derived from the store after it changed outside the model.
    void reloadFromStore() override;

    // ---- Favourites (AppModel+Favorites.cpp) ----
    bool isFavorite(const std::optional<QUuid> &taskID);
    void toggleFavorite(const std::optional<QUuid> &projectID, const std::optional<QUuid> &taskID);
    std::optional<ProjectAndTask> projectForFavorite(const StoredFavorite &favorite);

    // ---- Selected week and day titles (AppModel+Derived.cpp) ----
    bool isSelectedWeekCurrent() const;
    bool isSelectedWeekInPast() const;
    bool isSelectedDateToday() const;
    QString selectedDayTitle() const;
    double trackedSecondsInRange(const QDateTime &lower, const QDateTime &upper) const;
    double trackedSecondsYesterday() const;
    double trackedSecondsThisMonth() const;

    // ---- Day rows and goal figures (AppModel+Derived.cpp) ----
    // The rows of a day of the selected week (a day of another week has none); today's include the
    // running entry wherever its day key lies.
    std::vector<DayRow> dayRows(const QDateTime &day);
    // Whether an entry of the day has a recorded duration of ten hours or more.
    bool dayHasLongEntry(const QDateTime &day);
    // Today's tracked share of today's target, not limited to 1; 1 without a goal or a target.
    double todayGoalProgress();
    // The goal indicator: green, orange or red against the expected time; the accent without a goal.
    QColor goalStatusColor();
    double todayExpectedSeconds();
    double weekExpectedSeconds();
    // Green up to 60 expected seconds or from 90 % tracked; orange from 60 %; red below.
    static QColor goalColor(double tracked, double expected);
    QSet<QDateTime> selectedWeekDeficitDays();
    // Tracked seconds per day (local midnight) of the week, each second on the day it counts on.
    QHash<QDateTime, double> trackedSecondsByDay(const Week &week);
    double trackedSecondsInWeek(const Week &week);
    QHash<QDateTime, double> selectedWeekTrackedSecondsByDay();
    // Over every day of the selected week: time recorded on a hidden weekday counts too.
    double selectedWeekTrackedSeconds();

    // ---- Days off (AppModel+DaysOff.cpp) ----
    // The weekly goal over the work days in whole seconds; 0 with fewer than one work day.
    double dailyTargetSeconds() const;
    // Sets the day's time off to the rounded amount; refuses amounts that are not positive and
    // finite or do not fit a stored integer.
    void setDayOff(const QDateTime &date, double seconds);
    void removeDayOff(const QDateTime &date);
    // Gives days off stored without an amount the daily target, saved without sync reporting.
    void convertDayOffAmounts();
    // The day's goal less its time off, at least 0; a hidden weekday has no goal.
    double remainingDaySecondsAfterDayOff(const QDateTime &date);
    QString dayOffTitle(const QDateTime &date);
    QString dayOffAmountShort(const QDateTime &date);
    QString dayOffAmountDescription(const QDateTime &date);
    // The weekly goal less the days off on the selected week's visible days, at least 0.
    double weeklyGoalSecondsAfterDaysOff();
    // The time off of each distinct calendar day among `days`; 0 without a goal.
    double dayOffSeconds(const QList<QDateTime> &days);

    // ---- Date navigation and hidden weekdays (AppModel+Navigation.cpp) ----
    // At most this many weekdays may be hidden, so every week keeps a visible day.
    static constexpr int maximumHiddenWeekdays = 6;
    // The week's days, Monday first, without the hidden weekdays.
    QList<QDateTime> visibleDays(const Week &week) const;
    // The visible days and every hidden day that holds entries, in the week's order: the week's
    // columns, so that recorded time is never out of sight.
    QList<QDateTime> shownDays(const Week &week);
    bool isHiddenWeekday(const QDateTime &day) const;
    void selectDay(const QDateTime &date);
    void selectToday();
    // The Today command: the current month in month view, otherwise today (made visible in week view).
    void goToToday();
    void shiftSelectedDay(qint64 days);
    // Moves to the next visible day in the step's direction (at most seven steps).
    void stepSelectedDaySkippingHidden(int step);
    void ensureSelectedDayVisible();
    // Hides or shows a weekday (1 = Sunday … 7 = Saturday); a seventh hidden weekday is refused.
    void toggleHiddenWeekday(int weekday);
    void shiftDisplayedMonth(int months);
    void showPreviousMonth() { shiftDisplayedMonth(-1); }
    void showNextMonth() { shiftDisplayedMonth(1); }
    // Selects the settings tab (and provider page when given), then asks for the settings window.
    void openSettings(SettingsTab tab, std::optional<SyncProviderKind> provider = std::nullopt);

    // ---- Month data (AppModel+Month.cpp) ----
    // Throws the store's fetch error.
    MonthData monthData(const Month &month) const;

    // ---- Entries and timers (AppModel+Entries.cpp) ----
    // Each changes nothing when refused and has saved when it succeeds. Every path that leaves an
    // entry running first ends the running ones at now, so at most one entry runs.
    Outcome startTimer(const std::shared_ptr<StoredProject> &project, const std::shared_ptr<StoredTask> &task,
                       const std::optional<QString> &notes);
    // Starts the entry's project and task again (with its notes when they are copied on restart)
    // and selects today; the new running entry.
    OutcomeWith<std::shared_ptr<StoredEntry>> startTimerFromEntry(const std::shared_ptr<StoredEntry> &entry);
    // Ends the entry at now; a timer that ran past midnight keeps each day's part under that day, as
    // the clock files it at midnight. A part the clock already ended stops the run it belongs to, if
    // that still runs, and keeps its own end; an entry without a start is only saved.
    Outcome stopEntry(const std::shared_ptr<StoredEntry> &entry);
    // `day` gives the calendar day; `start` and `end` are composed on it by EntryTimeRange (an
    // instant of the day is kept, another day's time counts by its clock time); no end leaves the
    // entry running.
    Outcome addEntry(const std::shared_ptr<StoredProject> &project, const std::shared_ptr<StoredTask> &task,
                     const std::optional<QString> &notes, const QDateTime &day, const QDateTime &start,
                     const std::optional<QDateTime> &end, bool fromHome);
    Outcome updateEntry(const std::shared_ptr<StoredEntry> &entry, const std::shared_ptr<StoredProject> &project,
                        const std::shared_ptr<StoredTask> &task, const std::optional<QString> &notes,
                        const QDateTime &day, const QDateTime &start, const std::optional<QDateTime> &end,
                        bool fromHome);
    // The same with the times already composed, as an editor that keeps unchanged times shows them.
    Outcome addEntry(const std::shared_ptr<StoredProject> &project, const std::shared_ptr<StoredTask> &task,
                     const std::optional<QString> &notes, const QDateTime &day, const EntryTimeRange &times,
                     bool fromHome);
    // `otherParts`, the rest of a run split at midnight under an editor that showed it as one entry,
    // take their details in the same save, under the same checks.
    Outcome updateEntry(const std::shared_ptr<StoredEntry> &entry, const std::shared_ptr<StoredProject> &project,
                        const std::shared_ptr<StoredTask> &task, const std::optional<QString> &notes,
                        const QDateTime &day, const EntryTimeRange &times, bool fromHome,
                        const std::vector<OtherPartDetails> &otherParts = {});
    // Changes what the entry is about and where it was worked, under the checks of `updateEntry`,
    // leaving its day, start and duration exactly as stored.
    Outcome updateEntryDetails(const std::shared_ptr<StoredEntry> &entry, const std::shared_ptr<StoredProject> &project,
                               const std::shared_ptr<StoredTask> &task, const std::optional<QString> &notes,
                               bool fromHome, const std::vector<OtherPartDetails> &otherParts = {});
    // `otherParts` go in the same save, as in `updateEntry`.
    Outcome deleteEntry(const std::shared_ptr<StoredEntry> &entry,
                        const std::vector<std::shared_ptr<StoredEntry>> &otherParts = {});
    // The first permission check that refuses leaving `entry` (none for a new one) with the project
    // and task, running when `leavesRunning`: what adding or updating would answer, asked beforehand.
    std::optional<QString> changeRefusal(const std::shared_ptr<StoredProject> &project, const StoredTask *task,
                                         bool leavesRunning, const StoredEntry *entry) const;
    // Whether the provider lets the entry be changed; always without a sync model.
    bool isEntryEditable(const StoredEntry &entry) const;
    // Whether an entry on `day` may be left running: on today always; otherwise only an entry that
    // already runs, on the day it is stored under.
    bool isRunningStartAllowed(const QDateTime &day, const StoredEntry *entry) const;
    // Whether the entry (none for a new one) may use the project and task. What an entry already
    // has is always allowed, without asking the provider.
    bool canAssign(const StoredProject &project, const StoredTask *task, const StoredEntry *entry) const;

    // ---- Breaks (AppModel+Breaks.cpp) ----
    Outcome addBreak(const QDateTime &start, const QDateTime &end, BreakKind kind, const std::optional<QString> &note);
    Outcome deleteBreak(const std::shared_ptr<StoredBreak> &breakRecord);
    // Saves only when the kind changes; a deleted break is refused.
    Outcome setBreakKind(const std::shared_ptr<StoredBreak> &breakRecord, BreakKind kind);

    // ---- Clients (AppModel+Clients.cpp) ----
    // Names are unique without regard to case and trimmed; a change of case alone is a rename.
    OutcomeWith<std::shared_ptr<StoredClient>> addClient(const QString &name, const std::optional<QString> &code);
    Outcome renameClient(const std::shared_ptr<StoredClient> &client, const QString &name);
    // The client's projects stay, without a client.
    Outcome deleteClient(const std::shared_ptr<StoredClient> &client);

    // ---- Projects and tasks (AppModel+Projects.cpp) ----
    // From the cache first, then the store (inactive projects are not cached); none without an id
    // or when the look-up fails.
    std::shared_ptr<StoredProject> projectByID(const std::optional<QUuid> &id);
    // Every project, active or not, in the localized standard name order. Throws the store's error.
    std::vector<std::shared_ptr<StoredProject>> fetchProjectsByName();
    // The projects, most recently used first, then the unused ones by name. Throws the store's error.
    std::vector<std::shared_ptr<StoredProject>>
    projectUsage(const std::vector<std::shared_ptr<StoredProject>> &projects);
    OutcomeWith<std::shared_ptr<StoredProject>> addProject(const QString &name,
                                                           const std::shared_ptr<StoredClient> &client,
                                                           const std::optional<QString> &code, bool isActive);
    // The number of the project's entries. Throws the store's error: a deletion must not be
    // confirmed on a count that was never made.
    int entryCount(const StoredProject &project);
    // Its tasks and their favourites go with it; its entries stay, without project and task.
    Outcome deleteProject(const std::shared_ptr<StoredProject> &project);
    OutcomeWith<std::shared_ptr<StoredTask>> addTask(const std::shared_ptr<StoredProject> &project,
                                                     const QString &name);
    Outcome deleteTask(const std::shared_ptr<StoredTask> &task);

    // ---- Catalogue edits (AppModel+Catalogue.cpp) ----
    // Each is refused while the provider does not let its part of the catalogue be written, and for
    // a record gone meanwhile; it saves even when nothing changed, and a failed save leaves the
    // records as they were.
    Outcome updateProject(const QUuid &id, const ProjectChanges &changes);
    // None or one of the palette's entries exactly.
    Outcome setProjectColor(const QUuid &id, const std::optional<QString> &hex);
    // The name exactly as given.
    Outcome renameTask(const std::shared_ptr<StoredTask> &task, const QString &name);
    // The code exactly as given; none takes it away.
    Outcome setClientCode(const std::shared_ptr<StoredClient> &client, const std::optional<QString> &code);
    // Why the provider does not let the part of the catalogue be written; none when it does or
    // without a sync model.
    std::optional<QString> catalogueRefusal(ProfileFeature feature) const;

    // ---- Task restart (AppModel+TaskRestart.cpp) ----
    // Starts the entry's task again at once, or hands back a draft for the caller to open,
    // following the restart preferences.
    OutcomeWith<TaskRestartResult> restartTask(const std::shared_ptr<StoredEntry> &entry);

    // ---- Idle return (AppModel+Idle.cpp) ----
    // At launch and at a switch into a profile: asks again, whole, a question about the running timer
    // left unanswered; otherwise asks about a running entry left from an earlier day, from when it
    // began to run with nobody there. Until it has run, nothing is noted as the user's last moment
    // at work in the profile.
    void checkOvernightTimer();
    // The data was replaced under the question (a restore): it is dropped and the check runs again
    // on what is there now.
    void askAgainAboutTimeAway();
    // Since when the clock has named the parts it carries on in the open profile (this version's first
    // check there); invalid before that.
    QDateTime partsNamedSince() const;
    // The application noticed the user at work at `moment` (their last input) in the open profile. The
    // time away of its running timer is never counted from before the last such moment; it is written
    // for the profile now and then, never while a question about that timer waits for its answer or
    // for a profile on its stand-in store.
    void noteUserAtWork(const QDateTime &moment);
    // A switch or a quit leaves the open profile: the last moment noticed is written for it exactly.
    void noteLeavingProfile();
    // Whether the open profile's check of a timer left running has run (at the launch or the switch).
    bool hasCheckedTimeAway() const { return m_timeAwayChecked; }
    // Asks about an away period of the running entry when it is long enough (overnight always);
    // drops it while another question is pending. `heldSince`: it ended a while ago (held while the
    // timer could not be read), the user back at work from its end: an answer keeps the work after it,
    // and while a question is up it waits as a spell of its own.
    void presentIdleEvent(const QDateTime &start, const QDateTime &end, IdleEvent::Reason reason,
                          bool heldSince = false);
    // The "break" answer: ends the entry at the start of the away period and records the period as
    // a break. Refused for an entry the provider protects (only "keep" is possible then).
    Outcome resolveIdleAsBreak(const IdleEvent &event);
    // The "discard" answer: ends the entry at the start of the away period. Either answer files what
    // the entry keeps under each day it ran, as a timer carried over midnight is.
    Outcome discardIdleTime(const IdleEvent &event);
    // The "keep" answer: the entry runs on untouched, keeping the time away. Each answer to a question
    // no longer asked (replaced since, as after a restore) changes nothing.
    Outcome keepIdleTime(const IdleEvent &event);
    // The end of every question, an answer: the user is back at work.
    void dismissIdleEvent();
    void simulateIdle();
    void simulateSleepReturn();

    // ---- Sync queries (AppModel+SyncQueries.cpp) ----
    int syncIntervalMinutes() const override;
    bool usesTevraServerSync() const override;
    bool usesHarvestSync() const;
    bool isSyncProviderEnabled(SyncProviderKind kind) const;
    bool usesRemoteSync() const;
    // The installed provider's kind; none for the local one or without a sync model.
    std::optional<SyncProviderKind> activeSyncProviderKind() const;

signals:
    void profilesChanged();
    void activeProfileIDChanged();
    void deletingProfileIDsChanged();
    void storeGenerationChanged();
    void pendingNewEntryChanged();
    void isReopeningOnboardingChanged();
    void settingsChanged();
    void pendingChanged();
    void systemAppearanceTickChanged();
    void systemReducesMotionChanged();
    void nowChanged();
    void selectedDateChanged();
    void displayedMonthChanged();
    void isDayViewPopoverVisibleChanged();
    void dataVersionChanged();
    void shouldShowOnboardingChanged();
    void hotKeyRegistrationChanged();
    // The settings window should be shown (the window manager answers it).
    void settingsWindowRequested();
    // The main window should be shown and made key (the window manager answers it).
    void mainWindowRequested();
    // Everything was erased: the application should quit at once.
    void quitRequested();
    // The open store became or stopped being a stand-in, or a save changed what the stand-in holds.
    void standInChanged();
    // The question before leaving the stand-in's work was answered (a turn after the asker took it).
    void standInQuestionClosed();
    // A save kept the end of a run where its time away (`awayFrom` to `awayUntil`) began: an answer,
    // or a stop behind another timer's question. The `removed` parts, begun inside it, went with it;
    // the `ended` ones end earlier now: where it began, or at a midnight when the run ends in a part
    // after it; `endsIn` is the part the run ends in, none when nothing of it is left.
    void runCutWhereAwayBegan(const QList<QUuid> &removed, const QList<QUuid> &ended,
                              const std::shared_ptr<StoredEntry> &endsIn, const QDateTime &awayFrom,
                              const QDateTime &awayUntil);
    // A save or a reload (a pull) is done and what it did was told: a record a view holds may have
    // been stopped, split or carried on since, here or on another device.
    void storeChangesKept();

private:
    // The pending state becomes `next`: once the work-lost notice was closed, its note is forgotten.
    void settleStandInWorkLostNote(const PendingState &next);
    // What `shouldShowOnboarding` depends on.
    struct OnboardingInputs {
        QUuid activeProfileID;
        bool activeProfileMarked = false;
        bool reopening = false;
        int storeGeneration = 0;
        bool operator==(const OnboardingInputs &) const = default;
    };
    OnboardingInputs onboardingInputs() const;
    void followOnboardingInputs();
    void setHotKeyRegistration(HotKeyRegistration registration);
    void tellSettingsFileReplaced(const DefaultsFileSetAside &setAside);

    StoreContext &context() const;
    // Steps shared by the save operations: stamp, collect, commit, then `afterCommit`, reminders
    // and the sync request. False after the failure path ran.
    bool commitSave(const QString &label, const std::function<void()> &afterCommit);
    void reportSaveFailure(const QString &label, const QString &description);
    void startClock();
    void rescheduleReminders();
    std::optional<SyncProviderKind> activeProfileKind() const;
    // Whether the provider lets days off be written; always without a sync model.
    bool canWriteDaysOff() const;
    // Ends every running entry at now (each day's part under that day), without saving. Refused when
    // they cannot be read or one of them may not be changed, so a start never leaves two entries running.
    // `edited` is left as it is: its new interval replaces its times, and its parts would count twice.
    Outcome stopRunningEntries(const StoredEntry *edited = nullptr);
    // After a failed read of the running entries, reads them again: refused while they still cannot
    // be read (`unreadableKey`) or when a timer other than `kept` is found only now, so the user sees it,
    // and its question, before a start or a stop ends it.
    Outcome readRunningAgain(const char *unreadableKey, const StoredEntry *kept = nullptr);
    // Ends the running `timer` at now (each day's part under that day), without saving; one whose
    // question waits unanswered behind another's where its time away began.
    Outcome endTimerNow(const std::shared_ptr<StoredEntry> &timer);
    // The spells kept for the running `timer` that stay to be asked once the user stops it: none while
    // its own question is open, which the stop ends as it stands.
    std::vector<ProfileLastSeen::Unanswered> spellsToAskOnceStopped(const std::shared_ptr<StoredEntry> &timer);
    // Keeps `spells` of a run just ended at `endedAt` to be asked about its last part `lastPart`; those
    // from its end on (or every one, with no part left) are forgotten.
    void keepSpellsOfStoppedRun(const std::vector<ProfileLastSeen::Unanswered> &spells, const QUuid &lastPart,
                                const QDateTime &endedAt);
    // The running part of the run `entry` is a part of (the clock carries a run over midnight in a
    // new part); none when that run no longer runs. Throws the store's fetch error.
    std::shared_ptr<StoredEntry> runningPartOfRun(const StoredEntry &entry);
    // The first refusal of giving `parts`, the rest of an edited run, their details.
    std::optional<QString> otherPartsRefusal(const std::vector<OtherPartDetails> &parts) const;
    // Checks the times of an entry on `day` against the running-start rule and their order.
    // Leaving the entry running first ends the running ones.
    Outcome prepareEntryTimes(const QDateTime &day, const EntryTimeRange &times, const StoredEntry *entry);
    // Ends the running entry of the question at the start of the away period, as a break or not.
    Outcome endIdleTime(const IdleEvent &event, bool asBreak);
    // What ending a run where its time away began leaves.
    struct RunCut {
        // The parts that began inside it, `timer` first, for the caller to delete; none when `timer`
        // began before it and only ends.
        std::vector<std::shared_ptr<StoredEntry>> inside;
        // The part the run ends in from then on; none when every part began inside it.
        std::shared_ptr<StoredEntry> endsIn;
        // The parts whose end moved back to where the time away began.
        QList<QUuid> ended;
        QDateTime awayFrom;
        QDateTime awayUntil;
    };
    // Ends the run `timer` is the last part of where its time away began, without saving: the part
    // it began in ends there. The cut is told (runCutWhereAwayBegan) once the next save keeps it.
    RunCut endRunWhereAwayBegan(const std::shared_ptr<StoredEntry> &timer, const QDateTime &awayFrom,
                                const QDateTime &awayUntil);
    // Where the time away of the question kept unanswered for the running `timer` begins, as far as
    // the timer holds it, when no answer on screen waits for it (a question about another timer does).
    std::optional<QDateTime> awayLeftUnanswered(const std::shared_ptr<StoredEntry> &timer);
    // The question kept unanswered for the run `timer` is the last part of: the clock carries a run
    // over midnight in a new part, and a question noted with an earlier part is still the run's.
    std::optional<ProfileLastSeen::Unanswered> questionKeptFor(const StoredEntry &timer);
    // Every question kept for that run, one per spell away, the earliest first: asked in that order.
    std::vector<ProfileLastSeen::Unanswered> questionsKeptFor(const StoredEntry &timer);
    // Where a later spell away of the run `timer`, ending at `until`, may begin after its questions
    // kept: none when the last of them runs up to where the user is seen again, which holds any later
    // spell already. `seen` when it kept none.
    std::optional<QDateTime> laterSpellFrom(const StoredEntry &timer, const std::optional<QDateTime> &seen,
                                            const QDateTime &until);
    // Forgets them (only the spell from `awayFrom` when given), under whichever part of the run noted.
    void forgetQuestionKeptFor(const StoredEntry &timer, const std::optional<QDateTime> &awayFrom = std::nullopt);
    // The user seen at work at `seen`, after the spells kept for the running timers: a later spell
    // begins there, also after a quit or a crash with a question up, when no moment is written.
    void noteSeenAfterKeptSpells(const QDateTime &seen);
    // A night after the last spell kept for the timer shown, from where the user was last seen after it.
    void keepNightAfterKeptSpells(const std::shared_ptr<StoredEntry> &running, const StoredEntry &run,
                                  const QDateTime &now);
    // Whether the event is the question pending now.
    bool isAsked(const IdleEvent &event) const;
    // Whether what is noted per profile (the last moment at work, an unanswered question) is kept for
    // the open one: not on a stand-in store, nor after erasing everything.
    bool keepsNotes() const;
    // Whether the last moment at work may be written for the open profile now.
    bool mayWriteLastSeen();
    // Whether the moment the user was seen at work may be noted with that running timer.
    bool maySeeAtWorkWith(const StoredEntry &timer);
    void writeLastSeen();
    // Keeps a time away found while another timer is shown as the question left unanswered of each
    // timer running behind it that the user was seen at work with here: from where `awayFromFor` says it
    // began for that run (given where the user was last seen with it), to `awayUntil`, or to where the
    // user is seen again when none.
    void keepTimeAwayBehindShown(
        const std::function<std::optional<QDateTime>(const StoredEntry &run, const QDateTime &seen)> &awayFromFor,
        const std::optional<QDateTime> &awayUntil, IdleEvent::Reason reason);
    // Each timer behind the one shown keeps its own night at the launch's (or the switch's) check.
    void keepNightsBehindShown(const QDateTime &now);
    // The user seen at work at `seen`: the idle monitor's spell ending there is kept for the timers
    // behind the one shown, and the questions kept up to the user's return end there.
    void seeUserBackBehindShown(const QDateTime &seen);
    // The last moment the user was seen at work in the profile, with any timer.
    std::optional<QDateTime> lastSeenInProfile() const;
    // Whether the user, seen back at `awayUntil`, was at work since, up to `now`, with no night away
    // after the last moment seen: the work after it is none of that time away.
    bool seenBackSince(const QDateTime &awayUntil, const QDateTime &now) const;
    // Whether the user, last seen at `seen` and back at `now`, was away over a night.
    bool isNightBetween(const QDateTime &seen, const QDateTime &now) const;
    // The last moment the user was seen at work with the run `run` that `running` is the running part of.
    std::optional<QDateTime> lastSeenWithRun(const std::shared_ptr<StoredEntry> &running, const StoredEntry &run,
                                             const QDateTime &now);
    // A save here made a timer run (started, typed with a start in the past, resumed): the user was
    // at work with it as they did, which is its first moment seen. A timer a restore or a sync pull
    // brings back running was not seen by this.
    void noteTimerStarted();
    // Asks about the part of the time away from `start` to `end` that the running timer holds, when
    // there is any and no other question is pending; `workedAfter` when the user came back at `end`
    // and worked on before being asked.
    void askAboutTimeAway(const QDateTime &start, const QDateTime &end, IdleEvent::Reason reason,
                          bool workedAfter = false);
    // Asks again, whole, the questions kept unanswered for the running timer `running` (of the run
    // `run`), the earliest spell first; sets it aside while its timer's start lies past it. True when it is asked.
    // `backAt`: where the user came back, when that is known to be before now.
    bool askQuestionKeptFor(const std::shared_ptr<StoredEntry> &running, const StoredEntry &run, const QDateTime &now,
                            const std::optional<QDateTime> &backAt = std::nullopt);
    // Asks one spell kept for it; `laterKept` when a later spell of the timer is kept after it.
    bool askSpellKeptFor(const std::shared_ptr<StoredEntry> &running, const StoredEntry &run, const QDateTime &now,
                         const ProfileLastSeen::Unanswered &unanswered, bool laterKept,
                         const std::optional<QDateTime> &backAt);
    // With no question open, the running timer's question kept unanswered is asked: another timer that
    // ran too (one a sync pull brought) was stopped or answered.
    void askQuestionKeptForRunningTimer();
    // Of the timers that ran at the last read, those ended since however their end was made (a stop, an
    // end typed in the editor, a sync pull) keep their spells to be asked about the stopped entry.
    void keepSpellsOfTimersEnded(const std::vector<std::shared_ptr<StoredEntry>> &ranBefore);
    // With no question open, the earliest spell kept for a run the user stopped is asked about it.
    bool askSpellOfStoppedRun();
    // Takes the spell of `asked` out of the stopped run it is about (with a break for it when `asBreak`).
    Outcome endSpellOfStoppedRun(const IdleEvent &asked, bool asBreak);
    // Leaving the profile while the idle monitor watches the user away: kept as an unanswered question.
    void keepTimeAwayNotAskedYet();
    // The question was answered: it closes, and the user is back at work.
    void noteAnswered();
    // Drops the pending question and, for the open profile, its saved copy; every spell kept for its
    // timer when `timerStopped`.
    void closeIdleQuestion(bool timerStopped = false);
    // Drops the question from the screen and from memory only: its saved copy stays.
    void dropIdleQuestion();
    // The running entry was read again: the question asks about the part of its time away after the
    // timer's start as it now stands, and is set aside while none is left; one about a timer that no
    // longer runs closes, and is forgotten unless the data was replaced under it.
    void followTimeAwayAsked(bool dataReplaced = false);
    // Why the entry (none for a new one) may not use the project and task, if it may not.
    std::optional<QString> assignmentRefusal(const StoredProject &project, const StoredTask *task,
                                             const StoredEntry *entry) const;
    // Tells the provider of the deletions (listed inside, as listing may read the store), deletes the
    // record with its delete rules and saves through `saveWith`. A read that fails on the way takes
    // the half-applied deletion back and is reported like a failed save.
    Outcome deleteAndSave(const std::shared_ptr<Record> &record,
                          const std::function<std::vector<SyncRecordReference>()> &deletions,
                          bool (AppModel::*saveWith)(const QString &), const QString &label = {});
    // Makes the reason the pending error message and returns it as a reported refusal.
    Outcome reportRefusal(const QString &reasonKey);
    // Runs the queued switches one after the other until none is left.
    QCoro::Task<> runStoreSwitches();
    // The switch sequence: stop the provider, run the body, then rebuild everything that depends
    // on the store and bump both counters.
    QCoro::Task<> performStoreSwitch(StoreSwitchBody body, bool closeWindows);
    void reportStoreSwitchFailure(const AppError &error);
    // The switch body that puts a store file found damaged aside.
    StoreSwitchBody damagedStoreAside();
    // Queues a switch to the profile named `target`; once it is its turn, it runs when the user agreed
    // to leave what the stand-in then holds (at once when it holds nothing).
    QCoro::Task<> switchAwayOnceConfirmed(QString target, bool closeWindows, StoreSwitchBody body);
    // Follows the saves of the open store while it is a stand-in.
    void followStandIn();
    // Keeps the open stand-in's settings record as it started (as made, or as last saved when the
    // change it was made with could not be), so that only a change the user made since counts as work
    // to lose.
    void noteStandInSettings(const StoredProfileSettings &record);
    // A settings change held while a switch reads the damaged file counts as the stand-in's work from
    // now on: noted at risk, and told.
    void noteStandInSettingsHeld();
    // Once the preferences took the stand-in's record unchanged: keeps it also as they write it
    // back, so that a setting changed and changed back again is no change.
    void noteStandInSettingsShown(const StoredProfileSettings &record);
    // Appends the profile to the registry, writes the registry and refreshes the model's copy.
    void registerProfile(const StoreProfile &profile);
    // A new local profile of that name, created now and registered.
    StoreProfile registerLocalProfile(const QString &name);
    // Queues a switch to a new local profile named uniquely after the key's text, marked onboarded;
    // `fill` writes its data into the new store. The profile is registered only as the switch goes
    // ahead (its name counts as taken meanwhile): refused at a stand-in's question, or never answered,
    // it leaves nothing behind. A failure is rolled back and shown under the base name, `failureLog`
    // (with %1) is logged.
    void createGeneratedProfile(QString nameKey, QString failureLog, std::function<void(const QUuid &)> fill);
    void fillGeneratedProfile(const QUuid &id, const QString &base, const QString &failureLog,
                              const std::function<void(const QUuid &)> &fill);
    // Opens the quick-entry panel (on today unless `keepShownDay` and a window shows a day), or
    // closes it when open.
    void toggleQuickEntryPanel(bool keepShownDay);
    void applyWorkFromHomePreferences();

    std::unique_ptr<StoreCoordinator> m_store;
    Preferences &m_prefs;
    Options m_options;
    AppModelServices m_services;
    SyncProviderOwner *m_sync = nullptr;

    QList<StoreProfile> m_profiles;
    QUuid m_activeProfileID = QUuid::createUuid();
    QSet<QUuid> m_deletingProfileIDs;
    // Names of generated profiles whose switch waits its turn: taken, though not registered yet.
    QSet<QString> m_reservedProfileNames;
    int m_storeGeneration = 0;
    // Raised before a switch replaces the store and at every clear, so a sync pass that resumes
    // before the switch ends already sees a different epoch.
    qint64 m_storeReplacements = 0;
    // Per profile: the clears, and the switches that reopened or replaced its own store.
    QHash<QUuid, qint64> m_dataReplacements;
    bool m_pendingNewEntry = false;
    bool m_isReopeningOnboarding = false;
    OnboardingInputs m_onboardingInputs;
    std::optional<HotKeyRegistration> m_hotKeyRegistration;
    SettingsState m_settingsState;
    PendingState m_pending;
    int m_systemAppearanceTick = 0;
    QPointer<ColorSchemeSource> m_colorScheme;
    bool m_systemReducesMotion = false;
    QDateTime m_now;
    QDateTime m_selectedDate;
    Month m_displayedMonth;
    bool m_isDayViewPopoverVisible = false;
    std::unique_ptr<StoreCaches> m_caches;
    // The profile told that its running timer cannot be read, until a read succeeds.
    std::optional<QUuid> m_runningUnreadableToldFor;
    // The profile's check of its time away ran, or is to run, while its running timer could not be
    // read: it is made again once the timer reads.
    bool m_timeAwayCheckOwed = false;
    // When that check ran blind, and the first moment the user was seen at work since: their return,
    // where the time away it makes again ends.
    std::optional<QDateTime> m_blindCheckAt;
    std::optional<QDateTime> m_backSinceBlindCheck;
    int m_dataVersion = 0;
    // Set by eraseAllData: no store switch runs any more.
    bool m_erased = false;
    LastSeenAtWork m_lastSeen;
    // The open profile's time away was checked (at launch or at the switch into it) and the profile
    // not left since.
    bool m_timeAwayChecked = false;
    // Timers behind the one shown whose question, left unanswered before a night away, is asked up to
    // whenever it is asked, not up to where the user is seen again.
    QSet<QUuid> m_questionsAwayOverANight;
    // The question about the running timer's time away as first asked, whole, until it is answered
    // or closed: a start moved into it and back again asks about all of it once more.
    std::optional<IdleEvent> m_timeAwayAsked;
    // An answer is being carried out: the timer that runs on is asked about once it is done.
    bool m_answeringTimeAway = false;
    // Runs cut where their time away began that no save has kept yet.
    std::vector<RunCut> m_unsavedRunCuts;
    struct QueuedStoreSwitch {
        bool closeWindows;
        StoreSwitchBody body;
        // Set for a switch away from what the open store holds: asked about once it is its turn.
        std::optional<StandInLeave> leave;
        std::function<void()> stayed;
    };
    std::deque<QueuedStoreSwitch> m_queuedSwitches;
    bool m_runningSwitches = false;
    QMetaObject::Connection m_standInSaves;
    // The question before leaving the stand-in's work is open: another waits for its answer.
    bool m_askingToLeaveStandIn = false;
    // What the user last agreed to lose by quitting from the open stand-in.
    StandInWork m_standInLossAgreed;
    // The system is ending this session (see noteStandInWorkLostUnasked): work the stand-in holds
    // from then on goes with that end, whatever the note held when it began.
    bool m_endingBySystem = false;
    // The open stand-in's settings record as it started (see noteStandInSettings) and as the
    // preferences write it back, as marks (see recordMark); empty before it is made.
    QSet<QString> m_standInSettingsAtStart;
    // The last save of the profile's settings failed: the preferences hold what its store does not.
    bool m_settingsSaveFailed = false;
    // The open stand-in's settings record was made from the defaults, in whole or in part, as not all
    // the settings of its profile could be read: a store that takes it over does not get the profile's own.
    bool m_standInSettingsMadeUp = false;
    // The profile whose settings record the per-profile preferences last took.
    QUuid m_mirroredProfileID;
    // That record was such a stand-in's, made from the defaults.
    bool m_mirroredSettingsMadeUp = false;
    // The per-profile preferences as a switch left them while it reads the settings the damaged file
    // it went into holds: they are still the previous profile's, so a change made meanwhile is held,
    // then carried over into the settings read (carrySettingsChangedMeanwhile).
    std::shared_ptr<StoredProfileSettings> m_settingsShownWhileReading;
    // Each profile's settings as last read from or saved to its store file, for a stand-in that
    // takes the file's place later in the session.
    QHash<QUuid, std::shared_ptr<StoredProfileSettings>> m_settingsRead;
    // The work-lost notice this launch shows, and the note it was made from.
    struct ShownWorkLostNote {
        Notice notice;
        QStringList note;
    };
    std::optional<ShownWorkLostNote> m_standInWorkLostShown;
};
