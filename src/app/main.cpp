#include "FirstPaintLog.h"
#include "TickwellApp.h"
#include "platform/TimeZoneFollower.h"
#include "prefs/BundleInfo.h"
#include "ui/theme/ThemeStyle.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    TimeZoneFollower::pinProcessZone();
    QApplication app(argc, argv);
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
