#include "AppComposition.h"
#include "DesktopServiceFactory.h"
#include "core/AppModel.h"
#include "platform/PortalColorSchemeSource.h"
#include "platform/TimeZoneFollower.h"
#include "prefs/AppDefaults.h"
#include "prefs/BundleInfo.h"
#include "prefs/LaunchSwitches.h"
#include "prefs/MainWindowViewMode.h"
#include "prefs/Preferences.h"
#include "ui/shell/MainWindowPlaceholder.h"
#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemeStyle.h"

#include <QApplication>
#include <QCoroTask>

int main(int argc, char *argv[])
{
    TimeZoneFollower::pinProcessZone();
    QApplication app(argc, argv);
    TimeZoneFollower timeZoneFollower;
    QApplication::setApplicationName(appDisplayName());
    QApplication::setApplicationVersion(appShortVersion().value_or(QString()));
    QApplication::setOrganizationDomain(BundleInfo::main().identifier.value_or(QString()));
    QApplication::setDesktopFileName(QStringLiteral("tickwell"));
    QApplication::setStyle(new ThemeStyle);

    if (const auto mode = launchMainWindowViewMode(QApplication::arguments()))
        appDefaults().setValue(QStringLiteral("mainWindowViewMode"), rawValue(*mode));

    PortalColorSchemeSource colorScheme;
    AppComposition::Options options;
    options.colorScheme = &colorScheme;
    DesktopServiceFactory::Options desktop;
    desktop.desktop = &colorScheme;
    desktop.timeZone = &timeZoneFollower;
    options.services = std::make_unique<DesktopServiceFactory>(std::move(desktop));
    // No window exists yet, so nothing else runs while the start-up waits for the keychain.
    const std::unique_ptr<AppComposition> composition = QCoro::waitFor(AppComposition::start(std::move(options)));
    QObject::connect(&composition->model(), &AppModel::quitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    ThemeManager themes(composition->prefs(), composition->model());
    // The theme's family before the first window; the other one registers when first used.
    ThemeFonts::registerFamily(fontFamily(themes.theme().fontChoice));

    MainWindowPlaceholder window;
    bindThemeRoot(&window, themes);
    window.show();
    return QApplication::exec();
}
