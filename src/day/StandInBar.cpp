#include "StandInBar.h"

#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"

StandInBarValues standInBarValues(const QString &profileName, const StandInWork &work)
{
    StandInBarValues values;
    values.text = work.isEmpty() ? localizedText(QStringLiteral("standin.bar.empty"), {profileName, appDisplayName()})
                                 : localizedText(QStringLiteral("standin.bar.added"),
                                                 {profileName, appDisplayName(), work.description()});
    values.restoreTitle = localizedText(QStringLiteral("standin.bar.restore"));
    return values;
}
