/*
 * Chooses between two localized templates and fills in the name, using a generic localized label
 * when displayName holds no value.
 */
#include "MenuBarTimerTitle.h"

#include "platform/LocalizedText.h"
#include "time/TimeTexts.h"

#include <algorithm>

QString menuBarTimerTitle(const std::optional<QString> &displayName, MenuBarTimeDisplay display, double elapsedSeconds)
{
    const QString name = displayName.value_or(localizedText(QStringLiteral("menu_bar.timer")));
    if (display == MenuBarTimeDisplay::currentActivity)
        return localizedText(QStringLiteral("menu_bar.stop"), {name});
    // 5400 seconds is passed as 1:30.
    return localizedText(QStringLiteral("menu_bar.stop_with_elapsed"),
                         {name, formatHours(std::max(elapsedSeconds, 0.0) / 3600.0)});
}
