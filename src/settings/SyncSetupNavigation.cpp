/*
 * Looks up the bar's two titles on each call; the continue title depends on isWorking alone.
 */
#include "SyncSetupNavigation.h"

#include "platform/LocalizedText.h"

QString SyncSetupNavigation::backTitle() const
{
    return localizedText(QStringLiteral("common.back"));
}

QString SyncSetupNavigation::continueTitle() const
{
    return localizedText(isWorking ? QStringLiteral("sync.status.checking") : QStringLiteral("common.continue"));
}
