#include "FirstPaintLog.h"
#include "LaunchPrewarm.h"
#include "TickwellApp.h"
#include "platform/TimeZoneFollower.h"
#include "prefs/BundleInfo.h"
#include "ui/theme/ThemeStyle.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    TimeZoneFollower::pinProcessZone();
    QApplication app(argc, argv);
    // After QApplication: the platform plugin may change the environment while it starts.
    const LaunchPrewarm prewarm;
    FirstPaintLog::install();
    QApplication::setApplicationName(appDisplayName());
    QApplication::setApplicationVersion(appShortVersion().value_or(QString()));
    QApplication::setOrganizationDomain(BundleInfo::main().identifier.value_or(QString()));
    QApplication::setDesktopFileName(QStringLiteral("tickwell"));
    QApplication::setStyle(new ThemeStyle);
    // Closing the last window leaves the application running in the tray.
    QApplication::setQuitOnLastWindowClosed(false);
    return TickwellApp::run();
}
