#pragma once

#include "ContentPresentation.h"
#include "calendar/Month.h"
#include "prefs/MainWindowViewMode.h"

#include <QDateTime>
#include <QString>

// Which colour the header's titles, chevrons and focus rings take.
enum class HeaderColorRole { onAccent, primaryText, white };

// The header's title and navigation for the mode shown. The day mode has no steps.
struct HeaderValues {
    QString title;
    QString titleIdentifier;
    bool hasSteps = false;
    QString previousTooltip;
    QString previousIdentifier;
    QString nextTooltip;
    QString nextIdentifier;
    bool showsHoursButton = false;
};

HeaderValues headerValues(MainWindowViewMode mode, const QDateTime &selectedDate, const Month &displayedMonth,
                          const QString &selectedDayTitle, bool showDayInHeader);
HeaderColorRole headerColorRole(bool accentHeader, bool nativeTheme, bool dark);
// The window-move region at the header's leading side: none in the day panel, 0 wide below 460.
double headerDragRegionWidth(ContentPresentation presentation, double barWidth);
