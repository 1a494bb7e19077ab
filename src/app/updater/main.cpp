// tickwell-updater: replaces a release archive's install folder with the release named in
// "update.json" beside this program, then starts the new copy.
//
//     tickwell-updater <install folder> <offered version> <display name>
//
// The application starts it from its copy in the updater folder, never from inside the folder it
// replaces. Exits 0 after an installation, 1 after a failure (shown to the user), 2 on wrong use.

#include "platform/NetworkInformationConnectivitySource.h"
#include "prefs/BundleInfo.h"
#include "ui/updater/UpdaterWindows.h"
#include "updater/SelfUpdater.h"
#include "updater/UpdaterLog.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>

namespace {

// The configured folder as the messages show it, with the home folder as "~".
QString shownPath(const QString &path)
{
    const QString home = QDir::homePath();
    return path.startsWith(home + QLatin1Char('/')) ? QLatin1Char('~') + path.mid(home.size()) : path;
}

// By reference: the configuration lives in main() until the event loop ends.
QCoro::Task<> runUpdater(const SelfUpdater::Configuration &configuration, int &exitStatus)
{
    UpdaterWindows windows(configuration.appName);
    SelfUpdater updater(configuration, windows);
    exitStatus = co_await updater.run();
    QCoreApplication::exit(exitStatus);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 3 || arguments.contains(QString())) {
        std::fputs("usage: tickwell-updater <install folder> <offered version> <display name>\n", stderr);
        return 2;
    }
    QApplication::setApplicationDisplayName(arguments.at(2));

    NetworkInformationConnectivitySource connectivity;
    connectivity.start();
    SelfUpdater::Configuration configuration;
    configuration.installFolder = QDir(arguments.at(0)).absolutePath();
    configuration.offeredVersion = arguments.at(1);
    configuration.appName = arguments.at(2);
    configuration.identifier = BundleInfo::main().identifier.value_or(QString());
    configuration.updaterPath = QCoreApplication::applicationDirPath();
    configuration.selfUpdaterPath = shownPath(configuration.updaterPath);
    configuration.download.connectivity = &connectivity;

    int exitStatus = 1;
    QTimer::singleShot(0, &app, [&] { runUpdater(configuration, exitStatus); });
    QApplication::exec();
    return exitStatus;
}
