#include "FirstPaintLog.h"
#include "LaunchPrewarm.h"
#include "TickwellApp.h"
#include "platform/TimeZoneFollower.h"
#include "prefs/BundleInfo.h"
#include "prefs/BundleURLSchemes.h"
#include "shell/CommandLine.h"
#include "ui/theme/ClosedDialogClicks.h"
#include "ui/theme/ThemeStyle.h"

#include <QApplication>
#include <cstdio>

namespace {

void print(const QString &text, FILE *stream)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

int main(int argc, char *argv[])
{
    // Before the application object: the usage and the version need no display, no instance
    // channel and no settings.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    switch (CommandLine::read(arguments, bundleURLSchemes()).action) {
    case CommandLine::Action::help:
        print(CommandLine::usage(), stdout);
        return 0;
    case CommandLine::Action::version:
        print(CommandLine::version(), stdout);
        return 0;
    case CommandLine::Action::launch:
        break;
    }
    TimeZoneFollower::pinProcessZone();
    QApplication app(argc, argv);
    // Read again without the options Qt itself took (-platform, -display, …).
    for (const QString &argument : CommandLine::read(QApplication::arguments().mid(1), bundleURLSchemes()).unknown)
        print(CommandLine::unknownWarning(argument), stderr);
    // After QApplication: the platform plugin may change the environment while it starts.
    const LaunchPrewarm prewarm;
    FirstPaintLog::install();
    QApplication::setApplicationName(appDisplayName());
    QApplication::setApplicationVersion(appShortVersion().value_or(QString()));
    QApplication::setOrganizationDomain(BundleInfo::main().identifier.value_or(QString()));
    QApplication::setDesktopFileName(QStringLiteral("tickwell"));
    QApplication::setStyle(new ThemeStyle);
    ClosedDialogClicks::install();
    // Closing the last window leaves the application running in the tray.
    QApplication::setQuitOnLastWindowClosed(false);
    return TickwellApp::run();
}
