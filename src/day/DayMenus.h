#pragma once

#include "theme/ThemedMenuItem.h"

#include <QDateTime>
#include <QList>
#include <functional>

class AppModel;

// The day's own menu sections, built afresh each time a menu opens, so options and check marks
// follow the preferences and the stored day off of that moment.
namespace DayMenus {

// The tracking section of a day: a header, add an entry (`onNewEntry`), the favourites submenu
// (disabled when no favourite resolves) and the day's time-off section.
QList<ThemedMenuItem> trackingMenuItems(AppModel &app, const QDateTime &date, std::function<void()> onNewEntry);

// The time-off section of the day of `date`: a separator, a header and a submenu that sets a full
// or half day off of the daily goal, or changes or removes the day off. Empty when the provider
// does not let days off be written, or when there is nothing to offer. `onChosen` runs first
// whenever one of its items is chosen.
QList<ThemedMenuItem> timeOffMenuItems(AppModel &app, const QDateTime &date, std::function<void()> onChosen);

} // namespace DayMenus
