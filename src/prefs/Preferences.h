#pragma once

#include "AppAppearance.h"
#include "AppearancePreset.h"
#include "BackupInterval.h"
#include "BackupRetention.h"
#include "HotKeyCombo.h"
#include "IdleThreshold.h"
#include "InactivityReminderPreferences.h"
#include "LaunchSwitches.h"
#include "ListTextSize.h"
#include "MainWindowViewMode.h"
#include "MenuBarClickAction.h"
#include "MenuBarTextSize.h"
#include "MenuBarTimeDisplay.h"
#include "NudgeCadence.h"
#include "NudgeScheduleMode.h"
#include "QuoteSource.h"
#include "RowSpacing.h"
#include "ScheduleWindow.h"
#include "ProjectSort.h"
#include "SummaryMode.h"
#include "TaskRestartBehavior.h"
#include "ThemeAccent.h"
#include "ThemeFont.h"
#include "ThemePreset.h"
#include "WeekViewHours.h"
#include "WeeklySchedule.h"
#include "calendar/GoalMath.h"
#include "calendar/GoalMode.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

// The settings every view and service reads. Two halves:
// - application-wide settings, read and written straight through `appDefaults()` (nothing cached);
//   every assignment writes and notifies, also of the value already stored;
// - the active profile's settings, held here and mirrored to the profile's settings record (by
//   core/ProfileSettingsMirror): an assignment notifies only on a real change, but always runs its
//   change handling (the write-back request `onPerProfileChange` and the property's side effects).
// Main thread only.
class Preferences : public QObject
{
    Q_OBJECT

public:
    // What a running service must hear about after a setting changed.
    enum class SideEffect { pulse, idle, wfhAutoDetect, hotKey, syncInterval, sync, menuBarOnly, nudgesEnabled };
    Q_ENUM(SideEffect)

    // Reads the launch switches from `launch` (menu-bar-only, in-memory mode) for the defaults
    // that depend on them, and the older application-wide theme keys for the theme members.
    explicit Preferences(LaunchEnvironment launch = LaunchEnvironment::current(), QObject *parent = nullptr);

    InactivityReminderPreferences &inactivityReminder() { return m_inactivityReminder; }
    const InactivityReminderPreferences &inactivityReminder() const { return m_inactivityReminder; }

    // Set once by the application model before it first applies a profile. Hold the model weakly.
    void setOnSideEffect(std::function<void(SideEffect)> callback);
    void setOnPerProfileChange(std::function<void()> callback);
    bool applyingProfile() const { return m_applyingProfile; }

    // Marks a profile as being applied while it lives (core/ProfileSettingsMirror): assignments then
    // ask for no write-back. An early return or a throwing callback cannot leave the flag set.
    class ApplyingProfileGuard
    {
    public:
        explicit ApplyingProfileGuard(Preferences &prefs) : m_prefs(prefs) { m_prefs.m_applyingProfile = true; }
        ~ApplyingProfileGuard() { m_prefs.m_applyingProfile = false; }
        ApplyingProfileGuard(const ApplyingProfileGuard &) = delete;
        ApplyingProfileGuard &operator=(const ApplyingProfileGuard &) = delete;

    private:
        Preferences &m_prefs;
    };

    // ---- Per-profile settings (Preferences+PerProfile.cpp) ----
    GoalMode goalMode() const { return m_goalMode; }
    void setGoalMode(GoalMode mode);
    double weeklyGoalHours() const { return m_weeklyGoalHours; }
    void setWeeklyGoalHours(double hours);
    int workDaysPerWeek() const { return m_workDaysPerWeek; }
    void setWorkDaysPerWeek(int days);
    bool weeklyOnlyWorkedDays() const { return m_weeklyOnlyWorkedDays; }
    void setWeeklyOnlyWorkedDays(bool only);
    QSet<int> hiddenWeekdays() const { return m_hiddenWeekdays; }
    void setHiddenWeekdays(const QSet<int> &weekdays);
    int breakAllowanceMinutes() const { return m_breakAllowanceMinutes; }
    void setBreakAllowanceMinutes(int minutes);
    int usualStartMinutes() const { return m_usualStartMinutes; }
    void setUsualStartMinutes(int minutes);
    WeekViewHours weekViewHours() const { return m_weekViewHours; }
    void setWeekViewHours(WeekViewHours hours);
    int syncIntervalMinutes() const { return m_syncIntervalMinutes; }
    void setSyncIntervalMinutes(int minutes);
    bool nudgesEnabled() const { return m_nudgesEnabled; }
    void setNudgesEnabled(bool enabled);
    NudgeCadence nudgeCadence() const { return m_nudgeCadence; }
    void setNudgeCadence(NudgeCadence cadence);
    NudgeScheduleMode nudgeScheduleMode() const { return m_nudgeScheduleMode; }
    void setNudgeScheduleMode(NudgeScheduleMode mode);
    ScheduleWindow nudgeGlobalWindow() const { return m_nudgeGlobalWindow; }
    void setNudgeGlobalWindow(ScheduleWindow window);
    WeeklySchedule nudgeCustomSchedule() const { return m_nudgeCustomSchedule; }
    void setNudgeCustomSchedule(const WeeklySchedule &schedule);
    bool wfhTrackingEnabled() const { return m_wfhTrackingEnabled; }
    // Turning tracking off (outside `ProfileSettingsMirror::apply`) also turns automatic detection off.
    void setWfhTrackingEnabled(bool enabled);
    bool wfhAutoDetect() const { return m_wfhAutoDetect; }
    void setWfhAutoDetect(bool enabled);
    QStringList officeSSIDs() const { return m_officeSSIDs; }
    void setOfficeSSIDs(const QStringList &ssids);
    AppAppearance appearance() const { return m_appearance; }
    void setAppearance(AppAppearance appearance);
    ThemeAccent accentChoice() const { return m_accentChoice; }
    // Also clears the custom accent colour, which would otherwise hide the choice.
    void setAccentChoice(ThemeAccent accent);
    // "#" and six hexadecimal digits; while present it takes the place of `accentChoice`.
    std::optional<QString> customAccentHex() const { return m_customAccentHex; }
    void setCustomAccentHex(const std::optional<QString> &hex);
    ThemeFont fontChoice() const { return m_fontChoice; }
    void setFontChoice(ThemeFont font);
    double textScale() const { return m_textScale; }
    void setTextScale(double scale);
    bool accentHeader() const { return m_accentHeader; }
    void setAccentHeader(bool accentHeader);

    // ---- Application-wide settings (Preferences+AppWide.cpp) ----
    AppearancePreset appearancePreset() const;
    // Only stores the preset; `applyAppearancePreset` applies one.
    void setAppearancePreset(AppearancePreset preset);
    ListTextSize listTextSize() const;
    void setListTextSize(ListTextSize size);
    RowSpacing rowSpacing() const;
    void setRowSpacing(RowSpacing spacing);
    bool compactRows() const;
    void setCompactRows(bool compact);
    bool showProjectColors() const;
    void setShowProjectColors(bool show);
    bool showDeficitDots() const;
    void setShowDeficitDots(bool show);
    bool showRelogButton() const;
    void setShowRelogButton(bool show);
    bool accentWeekStrip() const;
    void setAccentWeekStrip(bool accent);
    bool showDayInHeader() const;
    void setShowDayInHeader(bool show);
    bool enableBreaks() const;
    void setEnableBreaks(bool enable);
    bool showGapSuggestions() const;
    void setShowGapSuggestions(bool show);
    bool showOverlapWarnings() const;
    void setShowOverlapWarnings(bool show);
    QuoteSource quoteSource() const;
    void setQuoteSource(QuoteSource source);
    MainWindowViewMode mainWindowViewMode() const;
    void setMainWindowViewMode(MainWindowViewMode mode);
    SummaryMode summaryMode() const;
    void setSummaryMode(SummaryMode mode);
    // The projects window's list order; an unknown stored text reads as the name order.
    ProjectSort projectSort() const;
    void setProjectSort(ProjectSort sort);

    MenuBarTextSize menuBarTextSize() const;
    void setMenuBarTextSize(MenuBarTextSize size);
    MenuBarTimeDisplay menuBarTimeDisplay() const;
    void setMenuBarTimeDisplay(MenuBarTimeDisplay display);
    bool menuBarBold() const;
    void setMenuBarBold(bool bold);
    bool coloredMenuBar() const;
    void setColoredMenuBar(bool colored);
    bool customMenuAppearance() const;
    void setCustomMenuAppearance(bool custom);
    bool pulseWhenRunning() const;
    void setPulseWhenRunning(bool pulse);
    // True when stored true; otherwise the menu-bar-only launch switch decides.
    bool menuBarOnly() const;
    void setMenuBarOnly(bool menuBarOnly);
    MenuBarClickAction menuBarClickAction() const;
    void setMenuBarClickAction(MenuBarClickAction action);

    bool debugModeEnabled() const;
    void setDebugModeEnabled(bool enabled);
    bool syncEnabled() const;
    void setSyncEnabled(bool enabled);
    bool automaticUpdateChecks() const;
    void setAutomaticUpdateChecks(bool enabled);
    bool showReleaseNotesAfterUpdates() const;
    void setShowReleaseNotesAfterUpdates(bool show);
    bool idleDetectionEnabled() const;
    void setIdleDetectionEnabled(bool enabled);
    IdleThreshold idleThreshold() const;
    void setIdleThreshold(IdleThreshold threshold);
    TaskRestartBehavior taskRestartBehavior() const;
    void setTaskRestartBehavior(TaskRestartBehavior behavior);
    bool copyNoteOnTaskRestart() const;
    void setCopyNoteOnTaskRestart(bool copy);
    bool enableCustomThemes() const;
    void setEnableCustomThemes(bool enable);
    bool enableGlassEffects() const;
    void setEnableGlassEffects(bool enable);

    bool alwaysPreferQuickEntry() const;
    void setAlwaysPreferQuickEntry(bool prefer);
    bool showQuickEntryHint() const;
    void setShowQuickEntryHint(bool show);
    bool quickEntrySeparateTaskStep() const;
    void setQuickEntrySeparateTaskStep(bool separate);
    std::optional<HotKeyCombo> quickEntryHotKey() const;
    // None removes the key; every assignment reports `hotKey`.
    void setQuickEntryHotKey(const std::optional<HotKeyCombo> &combo);

    bool automaticBackupsEnabled() const;
    void setAutomaticBackupsEnabled(bool enabled);
    BackupInterval automaticBackupInterval() const;
    void setAutomaticBackupInterval(BackupInterval interval);
    BackupRetention automaticBackupRetention() const;
    void setAutomaticBackupRetention(BackupRetention retention);
    std::optional<QDateTime> lastAutomaticBackupAt() const;
    void setLastAutomaticBackupAt(const std::optional<QDateTime> &date);
    std::optional<QDateTime> lastAutomaticBackupFailedAt() const;
    void setLastAutomaticBackupFailedAt(const std::optional<QDateTime> &date);
    // The profiles whose backup failed in the last run that set `lastAutomaticBackupFailedAt`, as
    // canonical upper-case UUID texts; an empty list removes the key.
    QStringList lastAutomaticBackupFailedProfileIDs() const;
    void setLastAutomaticBackupFailedProfileIDs(const QStringList &ids);
    // The profile's failed backup is no longer to be told (its data restored, or the profile deleted):
    // its id is dropped, and the failure with the last id named.
    void forgetAutomaticBackupFailure(const QUuid &profileID);
    qint64 lastAutomaticBackupProfileCount() const;
    void setLastAutomaticBackupProfileCount(qint64 count);

    // Canonical upper-case profile UUID texts; an array holding anything but texts reads as empty.
    QStringList onboardedProfileIDs() const;
    void setOnboardedProfileIDs(const QStringList &ids);
    // The flag from before onboarding was tracked per profile.
    bool hasOnboarded() const;
    void setHasOnboarded(bool onboarded);

    // ---- Presets and resets (Preferences+Presets.cpp) ----
    void applyAppearancePreset(AppearancePreset preset);
    void applyThemePreset(ThemePreset preset);
    void resetAppearanceSettings();
    void resetGeneralSettings();
    void resetBehaviourSettings();
    void resetMenuBarSettings();
    void resetIdleSettings();
    void resetQuickEntrySettings();

    // ---- Onboarding bookkeeping (Preferences+Onboarding.cpp) ----
    // Once per launch: seeds the list from the older flag when the key has never been written.
    void migrateOnboardedProfiles(const QList<QUuid> &allProfileIDs);
    void markProfileOnboarded(const QUuid &profileID);
    void unmarkProfileOnboarded(const QUuid &profileID);

    // ---- Derived values (Preferences+Derived.cpp); observe the properties they are built from ----
    double dailyGoalHours() const;
    GoalMath::Settings goalSettings() const;
    // Steps the weekly goal by whole minutes, kept within 1 to 80 hours.
    void adjustWeeklyGoalHours(int deltaMinutes);
    QColor accentColor() const;
    // Black on a light custom accent, otherwise white.
    QColor onAccentColor() const;

    // The older application-wide theme keys, the fallback of a profile without theme values.
    static AppAppearance legacyAppearance();
    static ThemeAccent legacyAccentChoice();
    static ThemeFont legacyFontChoice();
    static bool legacyAccentHeader();
    // "textScale" of older versions, clamped to 0.85…1.35 (1.0 when absent).
    static double legacyTextScale();
    // Kept within 0.85…1.35; 1.0 for a scale that is not a number.
    static double clampedTextScale(double scale);

signals:
    void goalModeChanged();
    void weeklyGoalHoursChanged();
    void workDaysPerWeekChanged();
    void weeklyOnlyWorkedDaysChanged();
    void hiddenWeekdaysChanged();
    void breakAllowanceMinutesChanged();
    void usualStartMinutesChanged();
    void weekViewHoursChanged();
    void syncIntervalMinutesChanged();
    void nudgesEnabledChanged();
    void nudgeCadenceChanged();
    void nudgeScheduleModeChanged();
    void nudgeGlobalWindowChanged();
    void nudgeCustomScheduleChanged();
    void wfhTrackingEnabledChanged();
    void wfhAutoDetectChanged();
    void officeSSIDsChanged();
    void appearanceChanged();
    void accentChoiceChanged();
    void customAccentHexChanged();
    void fontChoiceChanged();
    void textScaleChanged();
    void accentHeaderChanged();

    void appearancePresetChanged();
    void listTextSizeChanged();
    void rowSpacingChanged();
    void compactRowsChanged();
    void showProjectColorsChanged();
    void showDeficitDotsChanged();
    void showRelogButtonChanged();
    void accentWeekStripChanged();
    void showDayInHeaderChanged();
    void enableBreaksChanged();
    void showGapSuggestionsChanged();
    void showOverlapWarningsChanged();
    void quoteSourceChanged();
    void mainWindowViewModeChanged();
    void summaryModeChanged();
    void projectSortChanged();
    void menuBarTextSizeChanged();
    void menuBarTimeDisplayChanged();
    void menuBarBoldChanged();
    void coloredMenuBarChanged();
    void customMenuAppearanceChanged();
    void pulseWhenRunningChanged();
    void menuBarOnlyChanged();
    void menuBarClickActionChanged();
    void debugModeEnabledChanged();
    void syncEnabledChanged();
    void automaticUpdateChecksChanged();
    void showReleaseNotesAfterUpdatesChanged();
    void idleDetectionEnabledChanged();
    void idleThresholdChanged();
    void taskRestartBehaviorChanged();
    void copyNoteOnTaskRestartChanged();
    void enableCustomThemesChanged();
    void enableGlassEffectsChanged();
    void alwaysPreferQuickEntryChanged();
    void showQuickEntryHintChanged();
    void quickEntrySeparateTaskStepChanged();
    void quickEntryHotKeyChanged();
    void automaticBackupsEnabledChanged();
    void automaticBackupIntervalChanged();
    void automaticBackupRetentionChanged();
    void lastAutomaticBackupAtChanged();
    void lastAutomaticBackupFailedAtChanged();
    void lastAutomaticBackupFailedProfileIDsChanged();
    void lastAutomaticBackupProfileCountChanged();
    void onboardedProfileIDsChanged();
    void hasOnboardedChanged();

private:
    using Signal = void (Preferences::*)();

    // The shared assignment rule of the per-profile properties: store, notify on a real change,
    // then ask for the write-back unless a profile is being applied. Returns whether it changed.
    template <typename T>
    bool assignPerProfile(T &member, const T &value, Signal changed);
    void requestWriteBack();
    void report(SideEffect effect);

    LaunchEnvironment m_launch;
    InactivityReminderPreferences m_inactivityReminder;
    std::function<void(SideEffect)> m_onSideEffect;
    std::function<void()> m_onPerProfileChange;
    bool m_applyingProfile = false;

    GoalMode m_goalMode = GoalMode::none;
    double m_weeklyGoalHours = 38;
    int m_workDaysPerWeek = 5;
    bool m_weeklyOnlyWorkedDays = true;
    QSet<int> m_hiddenWeekdays{1, 7};
    int m_breakAllowanceMinutes = 30;
    int m_usualStartMinutes = 540;
    WeekViewHours m_weekViewHours{8, 18};
    int m_syncIntervalMinutes = 30;
    bool m_nudgesEnabled = false;
    NudgeCadence m_nudgeCadence = NudgeCadence::fifteenMinutes;
    NudgeScheduleMode m_nudgeScheduleMode = NudgeScheduleMode::goalWorkdays;
    ScheduleWindow m_nudgeGlobalWindow{540, 1020};
    WeeklySchedule m_nudgeCustomSchedule = WeeklySchedule::defaultSchedule();
    bool m_wfhTrackingEnabled = true;
    bool m_wfhAutoDetect = false;
    QStringList m_officeSSIDs;
    AppAppearance m_appearance = AppAppearance::light;
    ThemeAccent m_accentChoice = ThemeAccent::navy;
    std::optional<QString> m_customAccentHex;
    ThemeFont m_fontChoice = ThemeFont::system;
    double m_textScale = 1.0;
    bool m_accentHeader = true;
};
