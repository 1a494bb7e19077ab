/*
 * Applies groups of settings by calling the ordinary setters one after another. Each setting
 * therefore notifies on its own, and a listener can see a half-applied group between two calls.
 * Application-wide values go to the defaults, while theme, accent header and WFH values belong to
 * the active profile and ask for its write-back. Order matters where one setter changes what
 * another has set.
 */
#include "Preferences.h"

namespace {

// The table below fills these fields by position. Seven bools stand in a row, so a swapped or
// inserted field would still compile and silently shift the meaning.
struct AppearanceValues {
    ListTextSize listTextSize;
    RowSpacing rowSpacing;
    bool compactRows;
    bool showProjectColors;
    bool showDeficitDots;
    bool showRelogButton;
    bool accentHeader;
    bool accentWeekStrip;
    bool showDayInHeader;
};

std::optional<AppearanceValues> appearanceValues(AppearancePreset preset)
{
    switch (preset) {
    case AppearancePreset::standard:
        return AppearanceValues{ListTextSize::normal, RowSpacing::normal, false, true, true, true, true, true, true};
    case AppearancePreset::balanced:
        // Differs from standard in three places: compact rows on, relog button and accented week
        // strip off.
        return AppearanceValues{ListTextSize::normal, RowSpacing::normal, true, true, true, false, true, false, true};
    case AppearancePreset::minimal:
        // Tight, compact rows, with the six remaining switches off.
        return AppearanceValues{
            ListTextSize::normal, RowSpacing::tight, true, false, false, false, false, false, false};
    case AppearancePreset::custom:
        return std::nullopt;
    }
    // Each case returns, so only a value outside the enum gets here, which is undefined behaviour.
    Q_UNREACHABLE();
}

} // namespace

void Preferences::applyAppearancePreset(AppearancePreset preset)
{
    // Stored before the values are looked up, so `custom` is recorded too although it changes
    // nothing else.
    setAppearancePreset(preset);
    const auto values = appearanceValues(preset);
    if (!values)
        return;
    setListTextSize(values->listTextSize);
    setRowSpacing(values->rowSpacing);
    setCompactRows(values->compactRows);
    setShowProjectColors(values->showProjectColors);
    setShowDeficitDots(values->showDeficitDots);
    setShowRelogButton(values->showRelogButton);
    // The one per-profile value in the group: it changes the active profile's theme, the others
    // apply to the whole application.
    setAccentHeader(values->accentHeader);
    setAccentWeekStrip(values->accentWeekStrip);
    setShowDayInHeader(values->showDayInHeader);
}

// Sets appearance, accent, font and header; the text scale stays as the user had it.
void Preferences::applyThemePreset(ThemePreset preset)
{
    switch (preset) {
    case ThemePreset::system:
        setAppearance(AppAppearance::light);
        setAccentChoice(ThemeAccent::blue);
        setFontChoice(ThemeFont::system);
        setAccentHeader(true);
        return;
    case ThemePreset::tarnel:
        setAppearance(AppAppearance::themedDark);
        setAccentChoice(ThemeAccent::forest);
        setFontChoice(ThemeFont::recursive);
        setAccentHeader(false);
        return;
    case ThemePreset::ostrin:
        setAppearance(AppAppearance::light);
        setAccentChoice(ThemeAccent::navy);
        setFontChoice(ThemeFont::system);
        setAccentHeader(true);
        return;
    case ThemePreset::vantle:
        setAppearance(AppAppearance::light);
        setAccentChoice(ThemeAccent::navy);
        // Must follow `setAccentChoice`, which clears the custom colour; the other way round,
        // plain navy would show.
        setCustomAccentHex(QStringLiteral("#197593"));
        setFontChoice(ThemeFont::system);
        setAccentHeader(true);
        return;
    }
}

void Preferences::resetBehaviourSettings()
{
    setEnableBreaks(true);
    setShowGapSuggestions(true);
    setShowOverlapWarnings(true);
    setQuoteSource(QuoteSource::all);
}

// Leaves the time display and menu-bar-only mode alone; the click action is reset by
// `resetGeneralSettings`.
void Preferences::resetMenuBarSettings()
{
    setMenuBarTextSize(MenuBarTextSize::normal);
    setMenuBarBold(false);
    setColoredMenuBar(true);
    setCustomMenuAppearance(true);
    setPulseWhenRunning(true);
}

void Preferences::resetIdleSettings()
{
    setIdleDetectionEnabled(true);
    setIdleThreshold(IdleThreshold::fifteenMinutes);
}

void Preferences::resetQuickEntrySettings()
{
    setShowQuickEntryHint(true);
    setAlwaysPreferQuickEntry(true);
    setQuickEntrySeparateTaskStep(false);
    setQuickEntryHotKey(std::nullopt);
}

void Preferences::resetAppearanceSettings()
{
    // Has to come first: it stores `standard`, which the next call replaces with `custom` without
    // touching the values just set.
    applyAppearancePreset(AppearancePreset::standard);
    // The standard values, while the stored preset is the default one.
    setAppearancePreset(AppearancePreset::custom);
    setMainWindowViewMode(MainWindowViewMode::day);
    resetBehaviourSettings();
    resetMenuBarSettings();
}

void Preferences::resetGeneralSettings()
{
    resetQuickEntrySettings();
    setTaskRestartBehavior(TaskRestartBehavior::immediately);
    setCopyNoteOnTaskRestart(true);
    resetIdleSettings();
    setWfhTrackingEnabled(true);
    // Turning tracking on leaves detection as it was, so it needs its own reset.
    setWfhAutoDetect(false);
    setOfficeSSIDs({});
    setMenuBarClickAction(MenuBarClickAction::statusMenu);
    setAutomaticUpdateChecks(true);
    setShowReleaseNotesAfterUpdates(true);
}
