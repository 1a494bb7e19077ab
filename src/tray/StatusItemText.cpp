/*
 * Turns today's entries or the running one into the tray item's short clock text, and that text
 * into its tooltip.
 */
#include "StatusItemText.h"

#include "core/EntryDaySeconds.h"
#include "model/StoredEntry.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "time/LocalCalendar.h"
#include "time/TimeTexts.h"

#include <algorithm>

QString statusItemText(MenuBarTimeDisplay display, const std::vector<std::shared_ptr<StoredEntry>> &todayEntries,
                       const std::shared_ptr<StoredEntry> &running, const QDateTime &now)
{
    switch (display) {
    case MenuBarTimeDisplay::none:
        return {};
    case MenuBarTimeDisplay::total: {
        double seconds = 0;
        for (const auto &entry : todayEntries)
            seconds += secondsOnDay(*entry, LocalCalendar::localDate(now), now);
        // The clamp applies to the sum, not to each entry, so a negative entry still lowers the
        // total. 5400 seconds become 1.5 hours, and a day without entries is formatted as zero
        // hours rather than left empty.
        return formatHours(std::max(seconds, 0.0) / 3600);
    }
    case MenuBarTimeDisplay::currentActivity:
        if (!running)
            return {};
        return formatHours(std::max(running->elapsedSeconds(now), 0.0) / 3600);
    }
    return {};
}

QString statusItemAccessibilityText(const QString &text, const std::optional<QString> &standInProfile)
{
    const QString first = text.isEmpty()
                              ? appDisplayName()
                              : localizedText(QStringLiteral("menu_bar.accessibility.clock"), {appDisplayName(), text});
    if (!standInProfile)
        return first;
    return first + QLatin1Char('\n') + localizedText(QStringLiteral("standin.tooltip"), {*standInProfile});
}
