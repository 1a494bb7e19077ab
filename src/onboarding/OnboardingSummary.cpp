/*
 * Builds the summary step's rows as a snapshot: storage and project name come from the arguments,
 * everything else from the preferences. A row keeps its label as a key but its value as a text
 * made during the call, so a later change of the preferences needs another `make`.
 */
#include "OnboardingSummary.h"

#include "OnboardingHotKeyPage.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "time/TimeTexts.h"

namespace {

// An empty optional equals neither value, so a run without a choice reads as local storage.
QString storageTitleKey(const std::optional<OnboardingSource> &source)
{
    if (source == OnboardingSource::harvest)
        return QStringLiteral("onboarding.harvest.title");
    if (source == OnboardingSource::tevraServer)
        return QStringLiteral("onboarding.tevra_server.title");
    return QStringLiteral("onboarding.local.title");
}

} // namespace

OnboardingSummary OnboardingSummary::make(const std::optional<OnboardingSource> &source, const QString &projectName,
                                          const Preferences &prefs)
{
    const bool quick = prefs.alwaysPreferQuickEntry();
    // The initializers go by position and must keep the order of the struct's members; the two
    // empty optionals stand for the hot key and the project, filled in below.
    OnboardingSummary summary{
        {QStringLiteral("onboarding.done.storage"), QStringLiteral("internaldrive"),
         localizedText(storageTitleKey(source))},
        {QStringLiteral("onboarding.done.entry"),
         quick ? QStringLiteral("bolt") : QStringLiteral("rectangle.and.pencil.and.ellipsis"),
         localizedText(quick ? QStringLiteral("onboarding.entry.quick.title")
                             : QStringLiteral("onboarding.entry.window.title"))},
        {QStringLiteral("onboarding.done.schedule"), QStringLiteral("calendar"), scheduleSummary(prefs)},
        {QStringLiteral("onboarding.done.menu_bar_time"), QStringLiteral("clock"), title(prefs.menuBarTimeDisplay())},
        {QStringLiteral("onboarding.done.menu_bar_click"), QStringLiteral("cursorarrow.click"),
         title(prefs.menuBarClickAction())},
        std::nullopt,
        std::nullopt,
    };
    if (const auto combo = prefs.quickEntryHotKey())
        summary.hotKey = Item{QStringLiteral("onboarding.done.hotkey"), OnboardingHotKeyPage::symbol(), combo->display};
    // "  Website " is listed as "Website"; a name of spaces alone adds no row.
    if (const QString name = projectName.trimmed(); !name.isEmpty())
        summary.project = Item{QStringLiteral("onboarding.done.project"), QStringLiteral("folder"), name};
    return summary;
}

QString OnboardingSummary::scheduleSummary(const Preferences &prefs)
{
    // Without a goal the hours and days are not read, so numbers still stored in the preferences
    // do not show.
    if (prefs.goalMode() == GoalMode::none)
        return localizedText(QStringLiteral("goal.mode.none"));
    return localizedText(QStringLiteral("onboarding.done.goal_value"),
                         {formatHours(prefs.weeklyGoalHours()), QString::number(prefs.workDaysPerWeek())});
}
