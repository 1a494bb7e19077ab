/*
 * Builds the question from localized texts, choosing title, message and leave label by `kind`,
 * while the stay label is shared. The lost work is worded by StandInWork::description, so the
 * question is only as exact as that text.
 */
#include "StandInLeave.h"

#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"

StandInLeave::Question StandInLeave::question(const QString &profileName, const StandInWork &work) const
{
    Question asked;
    asked.stayLabel = localizedText(QStringLiteral("common.cancel"));
    if (kind == Kind::quit) {
        asked.title = localizedText(QStringLiteral("standin.leave.quit.title"));
        asked.message = localizedText(QStringLiteral("standin.leave.quit.message"),
                                      {profileName, appDisplayName(), work.description()});
        asked.leaveLabel = localizedText(QStringLiteral("standin.leave.quit.action"));
    } else {
        asked.title = localizedText(QStringLiteral("standin.leave.switch.title"));
        // The first three arguments keep the order of the quit message; the switch adds `target`
        // as a fourth.
        asked.message = localizedText(QStringLiteral("standin.leave.switch.message"),
                                      {profileName, appDisplayName(), work.description(), target});
        asked.leaveLabel = localizedText(QStringLiteral("standin.leave.switch.action"));
    }
    return asked;
}
