#include "platform/TimeZoneFollower.h"
#include "prefs/AppDefaults.h"
#include "prefs/BundleInfo.h"
#include "prefs/LaunchSwitches.h"
#include "prefs/MainWindowViewMode.h"
#include "ui/shell/MainWindowPlaceholder.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    TimeZoneFollower::pinProcessZone();
    QApplication app(argc, argv);
    TimeZoneFollower timeZoneFollower;
    QApplication::setApplicationName(appDisplayName());
    QApplication::setApplicationVersion(appShortVersion().value_or(QString()));
    QApplication::setOrganizationDomain(BundleInfo::main().identifier.value_or(QString()));
    QApplication::setDesktopFileName(QStringLiteral("tickwell"));

    if (const auto mode = launchMainWindowViewMode(QApplication::arguments()))
        appDefaults().setValue(QStringLiteral("mainWindowViewMode"), rawValue(*mode));

    MainWindowPlaceholder window;
    window.show();
    return QApplication::exec();
}
