/*
 * Defines the command-line switches and answers what a launch asked for. Each query looks at a
 * snapshot of arguments and environment, mostly through isOn(), which accepts either the flag or
 * its variable. The view and profile-scope queries take just the argument list, as those switches
 * have no variable. The table of available sync providers at the end is fixed in code and doesn't
 * depend on the launch.
 */
#include "LaunchSwitches.h"

#include "MainWindowViewMode.h"
#include "platform/LocalizedText.h"

#include <QCoreApplication>

namespace {

// Empty braces in second place mean that no environment variable turns the switch on.
const LaunchOption mainWindowDayView{QStringLiteral("--main-window-day-view"), {},
                                     textKey("launch.option.main_window_day_view")};
const LaunchOption mainWindowWeekView{QStringLiteral("--main-window-week-view"), {},
                                      textKey("launch.option.main_window_week_view")};
const LaunchOption mainWindowMonthView{QStringLiteral("--main-window-month-view"), {},
                                       textKey("launch.option.main_window_month_view")};
const LaunchOption menuBarOnly{QStringLiteral("--menu-bar-only"), QStringLiteral("TICKWELL_MENU_BAR_ONLY"),
                               textKey("launch.option.menu_bar_only")};
const LaunchOption inMemoryAPI{QStringLiteral("--in-memory-api"), QStringLiteral("TICKWELL_IN_MEMORY_API"),
                               textKey("launch.option.in_memory_api")};
const LaunchOption disableSync{QStringLiteral("--disable-sync"), QStringLiteral("TICKWELL_DISABLE_SYNC"),
                               textKey("launch.option.disable_sync")};
const LaunchOption simulateOffline{QStringLiteral("--simulate-offline"), QStringLiteral("TICKWELL_SIMULATE_OFFLINE"),
                                   textKey("launch.option.simulate_offline")};
const LaunchOption simulateReadOnly{QStringLiteral("--simulate-readonly"), QStringLiteral("TICKWELL_SIMULATE_READONLY"),
                                    textKey("launch.option.simulate_readonly")};
const LaunchOption simulateReduceMotion{QStringLiteral("--simulate-reduce-motion"),
                                        QStringLiteral("TICKWELL_SIMULATE_REDUCE_MOTION"),
                                        textKey("launch.option.simulate_reduce_motion")};
const LaunchOption forceOnboarding{QStringLiteral("--force-onboarding"), QStringLiteral("TICKWELL_FORCE_ONBOARDING"),
                                   textKey("launch.option.force_onboarding")};
const LaunchOption forceProfileScope{QStringLiteral("--force-profile-scope"), {},
                                     textKey("launch.option.force_profile_scope")};
const LaunchOption uiTesting{QStringLiteral("--ui-testing"), QStringLiteral("TICKWELL_UI_TESTING"),
                             textKey("launch.option.ui_testing")};

} // namespace

const QList<LaunchOption> &launchOptions()
{
    // A switch defined above still has to be added here to be listed.
    static const QList<LaunchOption> options{mainWindowDayView, mainWindowWeekView, mainWindowMonthView,
                                             menuBarOnly,       inMemoryAPI,        disableSync,
                                             simulateOffline,   simulateReadOnly,   simulateReduceMotion,
                                             forceOnboarding,   forceProfileScope,  uiTesting};
    return options;
}

LaunchEnvironment LaunchEnvironment::current()
{
    // QCoreApplication::arguments() needs an application object. Before one exists the arguments
    // are empty, so flags read as off while variables still work.
    return {QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList{},
            QProcessEnvironment::systemEnvironment()};
}

bool LaunchEnvironment::isOn(const QString &flag, const QString &variable) const
{
    // Compares whole arguments: "--disable-sync=1" doesn't match "--disable-sync".
    if (arguments.contains(flag))
        return true;
    // Values such as "true" or "yes" leave the switch off.
    return environment.contains(variable) && environment.value(variable) == QLatin1String("1");
}

bool isRunningForPreviews(const LaunchEnvironment &)
{
    // Linux has no preview runner.
    return false;
}

bool isRunningUnitTests(const LaunchEnvironment &launch)
{
    // Being set is enough here, whatever the value: even "0" counts, unlike in isOn().
    return launch.environment.contains(QStringLiteral("TICKWELL_TEST_RUNNER"));
}

bool usesInMemoryAPI(const LaunchEnvironment &launch)
{
    // A unit test run gets the in-memory API without asking for it by flag or variable.
    return launch.isOn(inMemoryAPI)
           || isRunningForPreviews(launch) || isRunningUnitTests(launch);
}

bool isMenuBarOnlyByLaunch(const LaunchEnvironment &launch)
{
    // Called without an argument, this query and its siblings take a new snapshot each time. Pass
    // one LaunchEnvironment to several of them when they must agree.
    return launch.isOn(menuBarOnly);
}

bool isUITesting(const LaunchEnvironment &launch)
{
    return launch.isOn(uiTesting);
}

bool isSyncDisabledByLaunch(const LaunchEnvironment &launch)
{
    return launch.isOn(disableSync);
}

bool simulatesReadOnly(const LaunchEnvironment &launch)
{
    return launch.isOn(simulateReadOnly);
}

bool simulatesReduceMotion(const LaunchEnvironment &launch)
{
    return launch.isOn(simulateReduceMotion);
}

bool simulatesOffline(const LaunchEnvironment &launch)
{
    return launch.isOn(simulateOffline);
}

bool forcesOnboarding(const LaunchEnvironment &launch)
{
    return launch.isOn(forceOnboarding);
}

bool forcesProfileScope(const QStringList &arguments)
{
    // Reads the flag directly, so adding a variable to the option would have no effect here.
    return arguments.contains(forceProfileScope.flag);
}

std::optional<QString> restoreFixtureJSONPath(const LaunchEnvironment &launch)
{
    const QString variable = QStringLiteral("TICKWELL_RESTORE_FIXTURE_JSON");
    if (!launch.environment.contains(variable))
        return std::nullopt;
    // Returned as it stands, without checking that the path exists. A variable set to nothing
    // gives an empty string, not none.
    return launch.environment.value(variable);
}

std::optional<MainWindowViewMode> launchMainWindowViewMode(const QStringList &arguments)
{
    // The order of these tests decides, not the order of the arguments: a day flag followed by a
    // month flag gives month, and so does the reverse.
    if (arguments.contains(mainWindowMonthView.flag))
        return MainWindowViewMode::month;
    if (arguments.contains(mainWindowWeekView.flag))
        return MainWindowViewMode::week;
    if (arguments.contains(mainWindowDayView.flag))
        return MainWindowViewMode::day;
    // None tells the caller that no view flag was given, which differs from asking for day.
    return std::nullopt;
}

const QMap<SyncProviderKind, bool> &syncProviderAvailability()
{
    // A provider that is switched off keeps its entry with false, so code walking the table still
    // sees it.
    static const QMap<SyncProviderKind, bool> table{
        {SyncProviderKind::tevraServer, false},
        {SyncProviderKind::harvest, true},
    };
    return table;
}

bool isSyncProviderAvailable(SyncProviderKind kind)
{
    // The second argument makes a kind that was never added to the table unavailable.
    return syncProviderAvailability().value(kind, false);
}
