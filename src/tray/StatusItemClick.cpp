/*
 * Decides what a tray click or the menu's day panel row does, as pure functions from a state
 * snapshot to an effect that the caller carries out. The order in which the flags are tested
 * settles which one wins.
 */
#include "StatusItemClick.h"

StatusItemClickEffect statusItemClickEffect(TrayClick click, const StatusItemClickState &state)
{
    if (click == TrayClick::context)
        return state.dayPanelVisible ? StatusItemClickEffect::hideDayPanel : StatusItemClickEffect::nothing;
    switch (state.action) {
    case MenuBarClickAction::statusMenu:
        return StatusItemClickEffect::showMenuAtPointer;
    case MenuBarClickAction::mainWindow:
        return StatusItemClickEffect::toggleMainWindow;
    case MenuBarClickAction::quickEntry:
        return StatusItemClickEffect::toggleQuickEntry;
    case MenuBarClickAction::dayViewPopover:
        if (state.dayPanelVisible)
            return StatusItemClickEffect::hideDayPanel;
        // Losing focus to this very click has already hidden the panel, so showing it here would
        // reopen what the click closed.
        if (state.dayPanelJustHid)
            return StatusItemClickEffect::nothing;
        if (state.shouldShowOnboarding)
            return StatusItemClickEffect::openMainWindow;
        return StatusItemClickEffect::showDayPanel;
    }
    return StatusItemClickEffect::nothing;
}

StatusItemClickEffect statusMenuDayPanelEffect(const StatusItemClickState &state)
{
    if (state.dayPanelVisible)
        return StatusItemClickEffect::nothing;
    if (state.shouldShowOnboarding)
        return StatusItemClickEffect::openMainWindow;
    return StatusItemClickEffect::showDayPanel;
}
