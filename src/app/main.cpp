#include "AppComposition.h"
#include "core/AppModel.h"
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

    AppComposition composition({});
    QObject::connect(&composition.model(), &AppModel::quitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    MainWindowPlaceholder window;
    window.show();
    return QApplication::exec();
}
