/*
 * Looks up the localized command titles of a view mode. Each key is put together from fixed text
 * and the mode's raw value, so week gives "commands.show_week_view", and a changed raw value needs
 * matching translation keys.
 */
#include "MainWindowViewMode.h"

#include "platform/LocalizedText.h"

// Keys: "commands.day_view", "commands.show_day_view", "commands.previous_day", "commands.next_day",
// and the same for "week" and "month".
QString commandTitle(MainWindowViewMode mode)
{
    return localizedText(QStringLiteral("commands.") + rawValue(mode) + QStringLiteral("_view"));
}

QString showCommandTitle(MainWindowViewMode mode)
{
    return localizedText(QStringLiteral("commands.show_") + rawValue(mode) + QStringLiteral("_view"));
}

QString previousCommandTitle(MainWindowViewMode mode)
{
    return localizedText(QStringLiteral("commands.previous_") + rawValue(mode));
}

QString nextCommandTitle(MainWindowViewMode mode)
{
    return localizedText(QStringLiteral("commands.next_") + rawValue(mode));
}
