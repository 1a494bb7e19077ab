/*
 * Maps each choice of menu bar time to its localized title.
 */
#include "MenuBarTimeDisplay.h"

#include "platform/LocalizedText.h"

QString title(MenuBarTimeDisplay display)
{
    switch (display) {
    case MenuBarTimeDisplay::none:
        return localizedText(QStringLiteral("appearance.menu_bar_time.none"));
    case MenuBarTimeDisplay::total:
        return localizedText(QStringLiteral("appearance.menu_bar_time.total"));
    case MenuBarTimeDisplay::currentActivity:
        return localizedText(QStringLiteral("appearance.menu_bar_time.current_activity"));
    }
    // A new enumerator needs its own case above, since arriving here is undefined behaviour.
    Q_UNREACHABLE();
}
