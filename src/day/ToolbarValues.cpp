/*
 * Computes what the toolbar, the month's total and the more menu show, as plain values without
 * widgets. The toolbar offers one of two controls for the view mode: a button leading to the next
 * mode while the day is shown, a picker in week and month. The day panel gets neither, as it has
 * no other mode to go to. The month total and the menu are independent of the toolbar's values.
 */
#include "ToolbarValues.h"

#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "time/TimeTexts.h"

#include <algorithm>

// Cycles day, week, month and back to day. The toolbar asks for it in day mode, where the answer
// is week.
MainWindowViewMode nextViewMode(MainWindowViewMode mode)
{
    switch (mode) {
    case MainWindowViewMode::day:
        return MainWindowViewMode::week;
    case MainWindowViewMode::week:
        return MainWindowViewMode::month;
    case MainWindowViewMode::month:
        break;
    }
    return MainWindowViewMode::day;
}

QString viewModeSymbol(MainWindowViewMode mode)
{
    switch (mode) {
    case MainWindowViewMode::day:
        return QStringLiteral("rectangle");
    case MainWindowViewMode::week:
        return QStringLiteral("rectangle.split.3x1");
    case MainWindowViewMode::month:
        break;
    }
    return QStringLiteral("calendar");
}

ToolbarValues toolbarValues(ContentPresentation presentation, MainWindowViewMode mode, bool transitioning,
                            bool prefersQuickEntry, bool syncsRemotely)
{
    // The day panel counts as the day whatever mode is passed in, so its add button doesn't vanish
    // when the main window shows a week.
    const MainWindowViewMode shown = presentation == ContentPresentation::dayPanel ? MainWindowViewMode::day : mode;
    ToolbarValues values;
    values.showsAddEntry = shown == MainWindowViewMode::day;
    values.addEntryTooltip =
        localizedText(prefersQuickEntry ? QStringLiteral("commands.quick_entry") : QStringLiteral("menu.add_entry"));
    values.showsSyncStatus = syncsRemotely;
    // Returns before the view-mode fields are touched, leaving them at their defaults for the
    // panel.
    if (presentation == ContentPresentation::dayPanel)
        return values;
    values.viewModeEnabled = !transitioning;
    if (shown == MainWindowViewMode::day) {
        values.viewModeForm = ViewModeControlForm::nextModeButton;
        values.nextMode = nextViewMode(shown);
        // Symbol and tooltip describe the mode the button leads to, not the one shown: in day mode
        // they are the week's.
        values.viewModeSymbol = viewModeSymbol(values.nextMode);
        values.viewModeTooltip = showCommandTitle(values.nextMode);
    } else {
        values.viewModeForm = ViewModeControlForm::picker;
        values.viewModeAccessibilityValue = commandTitle(shown);
    }
    // Has to come after the branch above, as it replaces the picker's mode name while a switch
    // runs; the day's button gets the same text.
    if (transitioning)
        values.viewModeAccessibilityValue = localizedText(QStringLiteral("commands.switching_views"));
    return values;
}

// Adds up the month's totals per day, with the running entries counted up to now. Days of 5400 s
// and 1800 s give 7200 s, shown as two hours. A month without tracked time shows zero.
MonthTotalValues monthTotalValues(const MonthData &data, const QDateTime &now,
                                  const std::vector<std::shared_ptr<StoredEntry>> &running)
{
    double total = 0;
    const auto totals = data.trackedSecondsByDayKey(now, running);
    for (const double seconds : totals)
        total += seconds;
    // The caption depends on whether now falls in the month, so a future month reads "that month"
    // just like a past one.
    const bool current = data.month.contains(now);
    const QString key =
        current ? QStringLiteral("summary.total_this_month") : QStringLiteral("summary.total_that_month");
    // The card sets the caption in capitals with its font; screen readers get it as written.
    return {localizedText(key), formatHours(std::max(0.0, total) / 3600)};
}

QList<MoreMenuItem> moreMenuItems(bool offersUpdateCheck)
{
    using Effect = MoreMenuItem::Effect;
    QList<MoreMenuItem> items{
        {Effect::openWindow, localizedText(QStringLiteral("menu.clients_and_projects")), QStringLiteral("suitcase"),
         AppWindow::projects},
        {Effect::openWindow, localizedText(QStringLiteral("menu.weekly_overview")), QStringLiteral("chart.bar"),
         AppWindow::stats},
        {},
        {Effect::openWindow, localizedText(QStringLiteral("commands.settings")), QStringLiteral("gearshape"),
         AppWindow::settings},
    };
    if (offersUpdateCheck)
        items.append({Effect::checkForUpdates, localizedText(QStringLiteral("commands.check_for_updates")),
                      QStringLiteral("arrow.down.circle")});
    // Another default-constructed item sets quit apart from the rest, as {} does in the list
    // above. It follows the optional update check, which keeps quit last in either case.
    items.append(MoreMenuItem{});
    items.append(
        {Effect::quit, localizedText(QStringLiteral("menu.quit"), {appDisplayName()}), QStringLiteral("power")});
    return items;
}
