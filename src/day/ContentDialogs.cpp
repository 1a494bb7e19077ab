#include "ContentDialogs.h"

std::optional<ContentDialog> nextContentDialog(const ContentDialogDemand &demand, bool hostsModelDialogs)
{
    if (demand.editing)
        return ContentDialog::editor;
    if (!hostsModelDialogs)
        return std::nullopt;
    // Before the first-run wizard it may bring back: it tells why.
    if (demand.settingsReset)
        return ContentDialog::settingsReset;
    if (demand.idleQuestion)
        return ContentDialog::idleQuestion;
    if (demand.onboarding)
        return ContentDialog::onboarding;
    if (demand.error)
        return ContentDialog::error;
    if (demand.storeRecovery)
        return ContentDialog::storeRecovery;
    return std::nullopt;
}

bool hostsModelDialogs(ContentPresentation presentation, bool mainWindowVisible)
{
    return (presentation == ContentPresentation::mainWindow) == mainWindowVisible;
}
