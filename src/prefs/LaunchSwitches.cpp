#include "LaunchSwitches.h"

#include "MainWindowViewMode.h"

#include <QCoreApplication>

LaunchEnvironment LaunchEnvironment::current()
{
    return {QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList{},
            QProcessEnvironment::systemEnvironment()};
}

bool LaunchEnvironment::isOn(const QString &flag, const QString &variable) const
{
    if (arguments.contains(flag))
        return true;
    return environment.contains(variable) && environment.value(variable) == QLatin1String("1");
}

bool isRunningForPreviews(const LaunchEnvironment &)
{
    // Linux has no preview runner.
    return false;
}

bool isRunningUnitTests(const LaunchEnvironment &launch)
{
    return launch.environment.contains(QStringLiteral("TICKWELL_TEST_RUNNER"));
}

bool usesInMemoryAPI(const LaunchEnvironment &launch)
{
    return launch.isOn(QStringLiteral("--in-memory-api"), QStringLiteral("TICKWELL_IN_MEMORY_API"))
           || isRunningForPreviews(launch) || isRunningUnitTests(launch);
}

bool isMenuBarOnlyByLaunch(const LaunchEnvironment &launch)
{
    return launch.isOn(QStringLiteral("--menu-bar-only"), QStringLiteral("TICKWELL_MENU_BAR_ONLY"));
}

bool isUITesting(const LaunchEnvironment &launch)
{
    return launch.isOn(QStringLiteral("--ui-testing"), QStringLiteral("TICKWELL_UI_TESTING"));
}

bool isSyncDisabledByLaunch(const LaunchEnvironment &launch)
{
    return launch.isOn(QStringLiteral("--disable-sync"), QStringLiteral("TICKWELL_DISABLE_SYNC"));
}

bool simulatesReadOnly(const LaunchEnvironment &launch)
{
    return launch.isOn(QStringLiteral("--simulate-readonly"), QStringLiteral("TICKWELL_SIMULATE_READONLY"));
}

bool simulatesReduceMotion(const LaunchEnvironment &launch)
{
    return launch.isOn(QStringLiteral("--simulate-reduce-motion"), QStringLiteral("TICKWELL_SIMULATE_REDUCE_MOTION"));
}

bool simulatesOffline(const LaunchEnvironment &launch)
{
    return launch.isOn(QStringLiteral("--simulate-offline"), QStringLiteral("TICKWELL_SIMULATE_OFFLINE"));
}

bool forcesOnboarding(const LaunchEnvironment &launch)
{
    return launch.isOn(QStringLiteral("--force-onboarding"), QStringLiteral("TICKWELL_FORCE_ONBOARDING"));
}

bool forcesProfileScope(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--force-profile-scope"));
}

std::optional<QString> restoreFixtureJSONPath(const LaunchEnvironment &launch)
{
    const QString variable = QStringLiteral("TICKWELL_RESTORE_FIXTURE_JSON");
    if (!launch.environment.contains(variable))
        return std::nullopt;
    return launch.environment.value(variable);
}

std::optional<MainWindowViewMode> launchMainWindowViewMode(const QStringList &arguments)
{
    if (arguments.contains(QStringLiteral("--main-window-month-view")))
        return MainWindowViewMode::month;
    if (arguments.contains(QStringLiteral("--main-window-week-view")))
        return MainWindowViewMode::week;
    if (arguments.contains(QStringLiteral("--main-window-day-view")))
        return MainWindowViewMode::day;
    return std::nullopt;
}

const QMap<SyncProviderKind, bool> &syncProviderAvailability()
{
    static const QMap<SyncProviderKind, bool> table{
        {SyncProviderKind::tevraServer, false},
        {SyncProviderKind::harvest, true},
    };
    return table;
}

bool isSyncProviderAvailable(SyncProviderKind kind)
{
    return syncProviderAvailability().value(kind, false);
}
