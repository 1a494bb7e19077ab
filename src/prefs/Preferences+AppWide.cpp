/*
 * Pairs a getter and a setter around one key for each setting; both must spell the key alike, or a
 * written value would never be read back. Switches and enumerations pass through four small
 * helpers, while the idle threshold, hot key, backup times, ID lists and profile count use the
 * store in formats of their own. A setter writes, then emits its signal, and for settings with a
 * wider effect ends with report(). The launch options in m_launch influence three getters without
 * being stored.
 */
#include "Preferences.h"

#include "AppDefaults.h"
#include "text/UuidText.h"
#include "time/JsonDate.h"

// Application-wide settings: the defaults store is the only copy, so every read goes to it and
// every assignment writes and notifies, also when the value is already stored. A missing key, a
// value of another kind or an unrecognised enumeration text reads as the default (and is left in
// place until the setting is next written).

namespace {

// The fallback is only returned, not stored. Changing a default in a getter below therefore
// changes the setting for everyone who has not yet set it.
bool readBool(const QString &key, bool fallback)
{
    return appDefaults().boolValue(key).value_or(fallback);
}

// Does not notify; the calling setter has to emit its own signal.
void writeBool(const QString &key, bool value)
{
    appDefaults().setValue(key, value);
}

// E is deduced from the fallback, so a getter names its enumeration only through the default it
// passes.
template <typename E>
E readEnum(const QString &key, E fallback)
{
    return readDefaultsEnum<E>(key).value_or(fallback);
}

// Stores the raw value and not the enumerator's position, so enumerators can be reordered without
// changing what saved settings mean.
template <typename E>
void writeEnum(const QString &key, E value)
{
    appDefaults().setValue(key, rawValue(value));
}

} // namespace

AppearancePreset Preferences::appearancePreset() const
{
    return readEnum(QStringLiteral("appearancePreset"), AppearancePreset::custom);
}

void Preferences::setAppearancePreset(AppearancePreset preset)
{
    writeEnum(QStringLiteral("appearancePreset"), preset);
    // Emitted after the write because the getter reads the store: a slot that calls
    // appearancePreset() must find the new value. The other setters keep the same order.
    emit appearancePresetChanged();
}

ListTextSize Preferences::listTextSize() const
{
    // A stored "smaller" gives ListTextSize::smaller, while an unknown text such as "huge" gives
    // normal.
    return readEnum(QStringLiteral("listTextSize"), ListTextSize::normal);
}

void Preferences::setListTextSize(ListTextSize size)
{
    writeEnum(QStringLiteral("listTextSize"), size);
    emit listTextSizeChanged();
}

RowSpacing Preferences::rowSpacing() const
{
    return readEnum(QStringLiteral("rowSpacing"), RowSpacing::normal);
}

void Preferences::setRowSpacing(RowSpacing spacing)
{
    writeEnum(QStringLiteral("rowSpacing"), spacing);
    emit rowSpacingChanged();
}

QuoteSource Preferences::quoteSource() const
{
    return readEnum(QStringLiteral("quoteSource"), QuoteSource::all);
}

void Preferences::setQuoteSource(QuoteSource source)
{
    writeEnum(QStringLiteral("quoteSource"), source);
    emit quoteSourceChanged();
}

MainWindowViewMode Preferences::mainWindowViewMode() const
{
    // This is the mode last chosen; the window frame that goes with it is kept apart, by
    // MainWindowLayout.
    return readEnum(QStringLiteral("mainWindowViewMode"), MainWindowViewMode::day);
}

void Preferences::setMainWindowViewMode(MainWindowViewMode mode)
{
    writeEnum(QStringLiteral("mainWindowViewMode"), mode);
    emit mainWindowViewModeChanged();
}

SummaryMode Preferences::summaryMode() const
{
    return readEnum(QStringLiteral("summaryMode"), SummaryMode::todayLeft);
}

void Preferences::setSummaryMode(SummaryMode mode)
{
    writeEnum(QStringLiteral("summaryMode"), mode);
    emit summaryModeChanged();
}

ProjectSort Preferences::projectSort() const
{
    return readEnum(QStringLiteral("projectSort"), ProjectSort::name);
}

void Preferences::setProjectSort(ProjectSort sort)
{
    writeEnum(QStringLiteral("projectSort"), sort);
    emit projectSortChanged();
}

MenuBarTextSize Preferences::menuBarTextSize() const
{
    return readEnum(QStringLiteral("menuBarTextSize"), MenuBarTextSize::normal);
}

void Preferences::setMenuBarTextSize(MenuBarTextSize size)
{
    writeEnum(QStringLiteral("menuBarTextSize"), size);
    emit menuBarTextSizeChanged();
}

MenuBarTimeDisplay Preferences::menuBarTimeDisplay() const
{
    // Note that none is a real stored choice here, not the absence of one; with nothing stored the
    // total is shown.
    return readEnum(QStringLiteral("menuBarTimeDisplay"), MenuBarTimeDisplay::total);
}

void Preferences::setMenuBarTimeDisplay(MenuBarTimeDisplay display)
{
    writeEnum(QStringLiteral("menuBarTimeDisplay"), display);
    emit menuBarTimeDisplayChanged();
}

MenuBarClickAction Preferences::menuBarClickAction() const
{
    return readEnum(QStringLiteral("menuBarClickAction"), MenuBarClickAction::statusMenu);
}

void Preferences::setMenuBarClickAction(MenuBarClickAction action)
{
    writeEnum(QStringLiteral("menuBarClickAction"), action);
    emit menuBarClickActionChanged();
}

TaskRestartBehavior Preferences::taskRestartBehavior() const
{
    return readEnum(QStringLiteral("taskRestartBehavior"), TaskRestartBehavior::immediately);
}

void Preferences::setTaskRestartBehavior(TaskRestartBehavior behavior)
{
    writeEnum(QStringLiteral("taskRestartBehavior"), behavior);
    emit taskRestartBehaviorChanged();
}

bool Preferences::compactRows() const
{
    // Independent of rowSpacing: each has its own key, and neither setter touches the other.
    return readBool(QStringLiteral("compactRows"), false);
}

void Preferences::setCompactRows(bool compact)
{
    writeBool(QStringLiteral("compactRows"), compact);
    emit compactRowsChanged();
}

bool Preferences::showProjectColors() const
{
    return readBool(QStringLiteral("showProjectColors"), true);
}

void Preferences::setShowProjectColors(bool show)
{
    writeBool(QStringLiteral("showProjectColors"), show);
    emit showProjectColorsChanged();
}

bool Preferences::showDeficitDots() const
{
    return readBool(QStringLiteral("showDeficitDots"), true);
}

void Preferences::setShowDeficitDots(bool show)
{
    writeBool(QStringLiteral("showDeficitDots"), show);
    emit showDeficitDotsChanged();
}

bool Preferences::showRelogButton() const
{
    return readBool(QStringLiteral("showRelogButton"), true);
}

void Preferences::setShowRelogButton(bool show)
{
    writeBool(QStringLiteral("showRelogButton"), show);
    emit showRelogButtonChanged();
}

bool Preferences::accentWeekStrip() const
{
    return readBool(QStringLiteral("accentWeekStrip"), true);
}

void Preferences::setAccentWeekStrip(bool accent)
{
    writeBool(QStringLiteral("accentWeekStrip"), accent);
    emit accentWeekStripChanged();
}

bool Preferences::showDayInHeader() const
{
    return readBool(QStringLiteral("showDayInHeader"), true);
}

void Preferences::setShowDayInHeader(bool show)
{
    writeBool(QStringLiteral("showDayInHeader"), show);
    emit showDayInHeaderChanged();
}

bool Preferences::enableBreaks() const
{
    return readBool(QStringLiteral("enableBreaks"), true);
}

void Preferences::setEnableBreaks(bool enable)
{
    writeBool(QStringLiteral("enableBreaks"), enable);
    emit enableBreaksChanged();
}

bool Preferences::showGapSuggestions() const
{
    return readBool(QStringLiteral("showGapSuggestions"), true);
}

void Preferences::setShowGapSuggestions(bool show)
{
    writeBool(QStringLiteral("showGapSuggestions"), show);
    emit showGapSuggestionsChanged();
}

bool Preferences::showOverlapWarnings() const
{
    return readBool(QStringLiteral("showOverlapWarnings"), true);
}

void Preferences::setShowOverlapWarnings(bool show)
{
    writeBool(QStringLiteral("showOverlapWarnings"), show);
    emit showOverlapWarningsChanged();
}

bool Preferences::menuBarBold() const
{
    return readBool(QStringLiteral("menuBarBold"), false);
}

void Preferences::setMenuBarBold(bool bold)
{
    writeBool(QStringLiteral("menuBarBold"), bold);
    emit menuBarBoldChanged();
}

bool Preferences::coloredMenuBar() const
{
    return readBool(QStringLiteral("coloredMenuBar"), true);
}

void Preferences::setColoredMenuBar(bool colored)
{
    writeBool(QStringLiteral("coloredMenuBar"), colored);
    emit coloredMenuBarChanged();
}

bool Preferences::customMenuAppearance() const
{
    return readBool(QStringLiteral("customMenuAppearance"), true);
}

void Preferences::setCustomMenuAppearance(bool custom)
{
    writeBool(QStringLiteral("customMenuAppearance"), custom);
    emit customMenuAppearanceChanged();
}

bool Preferences::pulseWhenRunning() const
{
    return readBool(QStringLiteral("pulseWhenRunning"), true);
}

void Preferences::setPulseWhenRunning(bool pulse)
{
    writeBool(QStringLiteral("pulseWhenRunning"), pulse);
    emit pulseWhenRunningChanged();
    // Comes last, so that whatever acts on the side effect already reads the new value from
    // pulseWhenRunning().
    report(SideEffect::pulse);
}

bool Preferences::automaticUpdateChecks() const
{
    return readBool(QStringLiteral("automaticUpdateChecks"), true);
}

// Reports no side effect, so code that has to react at once must listen to the signal.
void Preferences::setAutomaticUpdateChecks(bool enabled)
{
    writeBool(QStringLiteral("automaticUpdateChecks"), enabled);
    emit automaticUpdateChecksChanged();
}

bool Preferences::showReleaseNotesAfterUpdates() const
{
    return readBool(QStringLiteral("showReleaseNotesAfterUpdates"), true);
}

void Preferences::setShowReleaseNotesAfterUpdates(bool show)
{
    writeBool(QStringLiteral("showReleaseNotesAfterUpdates"), show);
    emit showReleaseNotesAfterUpdatesChanged();
}

bool Preferences::idleDetectionEnabled() const
{
    return readBool(QStringLiteral("idleDetectionEnabled"), true);
}

void Preferences::setIdleDetectionEnabled(bool enabled)
{
    writeBool(QStringLiteral("idleDetectionEnabled"), enabled);
    emit idleDetectionEnabledChanged();
    // setIdleThreshold reports the same kind, so the side effect alone does not tell which of the
    // two settings changed; read both when handling it.
    report(SideEffect::idle);
}

bool Preferences::copyNoteOnTaskRestart() const
{
    return readBool(QStringLiteral("copyNoteOnTaskRestart"), true);
}

void Preferences::setCopyNoteOnTaskRestart(bool copy)
{
    writeBool(QStringLiteral("copyNoteOnTaskRestart"), copy);
    emit copyNoteOnTaskRestartChanged();
}

bool Preferences::enableCustomThemes() const
{
    return readBool(QStringLiteral("enableCustomThemes"), true);
}

void Preferences::setEnableCustomThemes(bool enable)
{
    writeBool(QStringLiteral("enableCustomThemes"), enable);
    emit enableCustomThemesChanged();
}

bool Preferences::enableGlassEffects() const
{
    return readBool(QStringLiteral("enableGlassEffects"), true);
}

void Preferences::setEnableGlassEffects(bool enable)
{
    writeBool(QStringLiteral("enableGlassEffects"), enable);
    emit enableGlassEffectsChanged();
}

bool Preferences::alwaysPreferQuickEntry() const
{
    return readBool(QStringLiteral("alwaysPreferQuickEntry"), true);
}

void Preferences::setAlwaysPreferQuickEntry(bool prefer)
{
    writeBool(QStringLiteral("alwaysPreferQuickEntry"), prefer);
    emit alwaysPreferQuickEntryChanged();
}

bool Preferences::showQuickEntryHint() const
{
    return readBool(QStringLiteral("showQuickEntryHint"), true);
}

void Preferences::setShowQuickEntryHint(bool show)
{
    writeBool(QStringLiteral("showQuickEntryHint"), show);
    emit showQuickEntryHintChanged();
}

bool Preferences::quickEntrySeparateTaskStep() const
{
    return readBool(QStringLiteral("quickEntrySeparateTaskStep"), false);
}

void Preferences::setQuickEntrySeparateTaskStep(bool separate)
{
    writeBool(QStringLiteral("quickEntrySeparateTaskStep"), separate);
    emit quickEntrySeparateTaskStepChanged();
}

bool Preferences::automaticBackupsEnabled() const
{
    return readBool(QStringLiteral("automaticBackupsEnabled"), true);
}

// Changes the switch alone: the interval, the retention and the record of the last failure keep
// their values while backups are off.
void Preferences::setAutomaticBackupsEnabled(bool enabled)
{
    writeBool(QStringLiteral("automaticBackupsEnabled"), enabled);
    emit automaticBackupsEnabledChanged();
}

bool Preferences::hasOnboarded() const
{
    // Separate from onboardedProfileIDs, which lists single profiles; setting one does not update
    // the other.
    return readBool(QStringLiteral("hasOnboarded"), false);
}

void Preferences::setHasOnboarded(bool onboarded)
{
    writeBool(QStringLiteral("hasOnboarded"), onboarded);
    emit hasOnboardedChanged();
}

bool Preferences::menuBarOnly() const
{
    // The launch options can only switch this on. When they do, the getter returns true even if
    // false is stored, and setMenuBarOnly(false) takes visible effect only in a launch without
    // them.
    return readBool(QStringLiteral("menuBarOnly"), false) || isMenuBarOnlyByLaunch(m_launch);
}

void Preferences::setMenuBarOnly(bool menuBarOnly)
{
    writeBool(QStringLiteral("menuBarOnly"), menuBarOnly);
    emit menuBarOnlyChanged();
    // Reported also when the launch options keep the getter at true, so a handler should read
    // menuBarOnly() and not assume that the value changed.
    report(SideEffect::menuBarOnly);
}

bool Preferences::debugModeEnabled() const
{
    // Here the launch options only supply the default. Unlike in menuBarOnly(), a stored false
    // wins over them.
    return readBool(QStringLiteral("debugModeEnabled"), usesInMemoryAPI(m_launch));
}

void Preferences::setDebugModeEnabled(bool enabled)
{
    writeBool(QStringLiteral("debugModeEnabled"), enabled);
    emit debugModeEnabledChanged();
}

bool Preferences::syncEnabled() const
{
    // Without a stored choice, sync is on when the server provider is available or the launch uses
    // the in-memory API. This is worked out on each read, so the answer can differ between
    // launches until setSyncEnabled stores a value, which then wins.
    const bool fallback = isSyncProviderAvailable(SyncProviderKind::tevraServer) || usesInMemoryAPI(m_launch);
    return readBool(QStringLiteral("syncEnabled"), fallback);
}

void Preferences::setSyncEnabled(bool enabled)
{
    writeBool(QStringLiteral("syncEnabled"), enabled);
    emit syncEnabledChanged();
    report(SideEffect::sync);
}

IdleThreshold Preferences::idleThreshold() const
{
    const auto minutes = appDefaults().integerValue(QStringLiteral("idleThresholdMinutes"));
    // The stored number must equal the raw value of a threshold; it is not rounded to the nearest
    // one. A missing number and an unmatched one both end at fifteen minutes.
    return (minutes ? enumFromRaw<IdleThreshold>(*minutes) : std::nullopt).value_or(IdleThreshold::fifteenMinutes);
}

void Preferences::setIdleThreshold(IdleThreshold threshold)
{
    // The cast gives setValue a 64-bit integer whatever integer type the raw value has, in keeping
    // with the integerValue() read above.
    appDefaults().setValue(QStringLiteral("idleThresholdMinutes"), qint64(rawValue(threshold)));
    emit idleThresholdChanged();
    report(SideEffect::idle);
}

std::optional<HotKeyCombo> Preferences::quickEntryHotKey() const
{
    // There is no default combination: without a readable stored one the result is nullopt, and
    // callers must cope with having no hot key.
    return readDefaultsJSON<HotKeyCombo>(QStringLiteral("quickEntryHotKey"));
}

void Preferences::setQuickEntryHotKey(const std::optional<HotKeyCombo> &combo)
{
    writeDefaultsJSON(QStringLiteral("quickEntryHotKey"), combo);
    emit quickEntryHotKeyChanged();
    report(SideEffect::hotKey);
}

std::optional<QDateTime> Preferences::lastAutomaticBackupAt() const
{
    // Gives nullopt when no time can be read, which callers must tell apart from a backup made
    // long ago.
    return readDefaultsJSON<QDateTime>(QStringLiteral("lastAutomaticBackupAt"));
}

void Preferences::setLastAutomaticBackupAt(const std::optional<QDateTime> &date)
{
    writeDefaultsJSON(QStringLiteral("lastAutomaticBackupAt"), date);
    emit lastAutomaticBackupAtChanged();
}

std::optional<QDateTime> Preferences::lastAutomaticBackupFailedAt() const
{
    return readDefaultsJSON<QDateTime>(QStringLiteral("lastAutomaticBackupFailedAt"));
}

// Leaves the list of failed profiles alone. The time and the list are separate keys, so a caller
// recording a failure has to set both.
void Preferences::setLastAutomaticBackupFailedAt(const std::optional<QDateTime> &date)
{
    writeDefaultsJSON(QStringLiteral("lastAutomaticBackupFailedAt"), date);
    emit lastAutomaticBackupFailedAtChanged();
}

QStringList Preferences::lastAutomaticBackupFailedProfileIDs() const
{
    return appDefaults().stringListValue(QStringLiteral("lastAutomaticBackupFailedProfileIDs")).value_or(QStringList{});
}

void Preferences::setLastAutomaticBackupFailedProfileIDs(const QStringList &ids)
{
    // An empty list is represented by a missing key. The getter turns a missing key into an empty
    // list, so readers see no difference.
    if (ids.isEmpty())
        appDefaults().remove(QStringLiteral("lastAutomaticBackupFailedProfileIDs"));
    else
        appDefaults().setValue(QStringLiteral("lastAutomaticBackupFailedProfileIDs"), ids);
    emit lastAutomaticBackupFailedProfileIDsChanged();
}

// Takes one profile out of the failure record and drops the failure time with the last one. With A
// and B recorded, forgetting A leaves B and the time; forgetting B then clears both.
void Preferences::forgetAutomaticBackupFailure(const QUuid &profileID)
{
    QStringList ids = lastAutomaticBackupFailedProfileIDs();
    // The comparison is case-sensitive, so the list must hold IDs in the form uuidUpper() gives.
    // Repeated entries all go at once, and a profile that is not listed causes neither a write nor
    // a signal.
    if (ids.removeAll(uuidUpper(profileID)) == 0)
        return;
    setLastAutomaticBackupFailedProfileIDs(ids);
    // Runs after the list has been written and announced, so a slot on the list's signal can still
    // see the old failure time beside an empty list.
    if (ids.isEmpty())
        setLastAutomaticBackupFailedAt(std::nullopt);
}

qint64 Preferences::lastAutomaticBackupProfileCount() const
{
    // A result of 0 can mean that no count was ever stored, as well as a stored 0.
    return appDefaults().integerValue(QStringLiteral("lastAutomaticBackupProfileCount")).value_or(0);
}

void Preferences::setLastAutomaticBackupProfileCount(qint64 count)
{
    appDefaults().setValue(QStringLiteral("lastAutomaticBackupProfileCount"), count);
    emit lastAutomaticBackupProfileCountChanged();
}

QStringList Preferences::onboardedProfileIDs() const
{
    return appDefaults().stringListValue(QStringLiteral("onboardedProfileIDs")).value_or(QStringList{});
}

// Replaces the whole list. To add one profile, read the list, append the ID and pass the result
// back, or the earlier IDs are lost.
void Preferences::setOnboardedProfileIDs(const QStringList &ids)
{
    // An empty list is written as such here and does not remove the key, unlike in
    // setLastAutomaticBackupFailedProfileIDs; the getter returns an empty list either way.
    appDefaults().setValue(QStringLiteral("onboardedProfileIDs"), ids);
    emit onboardedProfileIDsChanged();
}

BackupInterval Preferences::automaticBackupInterval() const
{
    return readEnum(QStringLiteral("automaticBackupInterval"), BackupInterval::daily);
}

void Preferences::setAutomaticBackupInterval(BackupInterval interval)
{
    writeEnum(QStringLiteral("automaticBackupInterval"), interval);
    emit automaticBackupIntervalChanged();
}

BackupRetention Preferences::automaticBackupRetention() const
{
    return readEnum(QStringLiteral("automaticBackupRetention"), BackupRetention::week);
}

// Stores the choice and notifies, with no side effect reported; nothing here deletes backups that
// fall outside the new retention.
void Preferences::setAutomaticBackupRetention(BackupRetention retention)
{
    writeEnum(QStringLiteral("automaticBackupRetention"), retention);
    emit automaticBackupRetentionChanged();
}
