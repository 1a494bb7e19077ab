/*
 * Derives what the header shows from the values passed in: title, identifiers and step tooltips
 * for the view mode, the colour role, and the width of the drag region. The functions keep no
 * state, so the caller asks again whenever an input changes.
 */
#include "HeaderValues.h"

#include "calendar/Week.h"
#include "platform/LocalizedText.h"
#include "time/DateFormatter.h"

#include <algorithm>

HeaderValues headerValues(MainWindowViewMode mode, const QDateTime &selectedDate, const Month &displayedMonth,
                          const QString &selectedDayTitle, bool showDayInHeader)
{
    HeaderValues values;
    switch (mode) {
    case MainWindowViewMode::day:
        // The title stays empty when the preference hides the day, but the identifier is set
        // either way.
        if (showDayInHeader)
            values.title = selectedDayTitle;
        values.titleIdentifier = QStringLiteral("header.dayTitle");
        // Returns before the shared hasSteps below, which week and month reach by breaking out of
        // the switch.
        return values;
    case MainWindowViewMode::week:
        // The title names the week's Monday, not the selected day: Thursday the 14th is shown as
        // the week of the 11th.
        values.title =
            localizedText(QStringLiteral("stats.week_of"), {dayMonthFormatter().format(Week(selectedDate).monday)});
        values.titleIdentifier = QStringLiteral("header.weekTitle");
        values.previousTooltip = localizedText(QStringLiteral("commands.previous_week"));
        values.previousIdentifier = QStringLiteral("week.previousWeek");
        values.nextTooltip = localizedText(QStringLiteral("commands.next_week"));
        values.nextIdentifier = QStringLiteral("week.nextWeek");
        values.showsHoursButton = true;
        break;
    case MainWindowViewMode::month:
        values.title = monthYearFormatter().format(displayedMonth.start);
        values.titleIdentifier = QStringLiteral("header.monthTitle");
        values.previousTooltip = localizedText(QStringLiteral("commands.previous_month"));
        values.previousIdentifier = QStringLiteral("month.previousMonth");
        values.nextTooltip = localizedText(QStringLiteral("commands.next_month"));
        values.nextIdentifier = QStringLiteral("month.nextMonth");
        break;
    }
    values.hasSteps = true;
    return values;
}

// An accent header decides first, whatever the theme. White remains for a dark theme that is not
// native.
HeaderColorRole headerColorRole(bool accentHeader, bool nativeTheme, bool dark)
{
    if (accentHeader)
        return HeaderColorRole::onAccent;
    if (nativeTheme || !dark)
        return HeaderColorRole::primaryText;
    return HeaderColorRole::white;
}

double headerDragRegionWidth(ContentPresentation presentation, double barWidth)
{
    if (presentation == ContentPresentation::dayPanel)
        return 0;
    // Half the bar less 230, never negative: a bar of 600 gives 70, while one of 400 would give
    // -30 and gets 0.
    return std::max(0.0, barWidth * 0.5 - 230);
}
