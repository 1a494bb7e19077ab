/*
 * Maps each tray click action to its localized title in the settings.
 */
#include "MenuBarClickAction.h"

#include "platform/LocalizedText.h"

QString title(MenuBarClickAction action)
{
    switch (action) {
    case MenuBarClickAction::statusMenu:
        return localizedText(QStringLiteral("settings.general.menu_bar_click.status_menu"));
    case MenuBarClickAction::mainWindow:
        return localizedText(QStringLiteral("settings.general.menu_bar_click.main_window"));
    case MenuBarClickAction::quickEntry:
        return localizedText(QStringLiteral("settings.general.menu_bar_click.quick_entry"));
    case MenuBarClickAction::dayViewPopover:
        return localizedText(QStringLiteral("settings.general.menu_bar_click.day_view_popover"));
    }
    // Reached only by a value outside the enumeration, which is undefined behaviour. Leaving out a
    // default label lets the compiler warn when a new action has no case.
    Q_UNREACHABLE();
}
