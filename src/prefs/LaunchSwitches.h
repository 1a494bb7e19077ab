#pragma once

#include "SyncProviderKind.h"

#include <QList>
#include <QMap>
#include <QProcessEnvironment>
#include <QStringList>
#include <optional>

enum class MainWindowViewMode;

// A switch of the command line: its flag, the environment variable that turns it on too (empty
// when only the flag does) and the text key of the line `--help` shows for it.
struct LaunchOption {
    QString flag;
    QString variable;
    QString helpKey;
};

// Every switch the launch reads, in the order `--help` lists them.
const QList<LaunchOption> &launchOptions();

// What the process was started with. `current()` reads the arguments and environment afresh.
struct LaunchEnvironment {
    QStringList arguments;
    QProcessEnvironment environment;

    static LaunchEnvironment current();
    // A switch is on for its exact flag among the arguments, else for its variable set to exactly "1".
    bool isOn(const QString &flag, const QString &variable) const;
    bool isOn(const LaunchOption &option) const { return isOn(option.flag, option.variable); }
};

bool usesInMemoryAPI(const LaunchEnvironment &launch = LaunchEnvironment::current());
bool isRunningForPreviews(const LaunchEnvironment &launch = LaunchEnvironment::current());
bool isRunningUnitTests(const LaunchEnvironment &launch = LaunchEnvironment::current());
bool isMenuBarOnlyByLaunch(const LaunchEnvironment &launch = LaunchEnvironment::current());
bool isUITesting(const LaunchEnvironment &launch = LaunchEnvironment::current());
bool isSyncDisabledByLaunch(const LaunchEnvironment &launch = LaunchEnvironment::current());
bool simulatesReadOnly(const LaunchEnvironment &launch = LaunchEnvironment::current());
bool simulatesReduceMotion(const LaunchEnvironment &launch = LaunchEnvironment::current());
bool simulatesOffline(const LaunchEnvironment &launch = LaunchEnvironment::current());
bool forcesOnboarding(const LaunchEnvironment &launch = LaunchEnvironment::current());
// The exact argument "--force-profile-scope"; a flag of the command line only, never the environment.
bool forcesProfileScope(const QStringList &arguments);

std::optional<QString> restoreFixtureJSONPath(const LaunchEnvironment &launch = LaunchEnvironment::current());

// Month wins over week, week over day.
std::optional<MainWindowViewMode> launchMainWindowViewMode(const QStringList &arguments);

// Which remote providers this build offers; a kind without an entry reads as off.
const QMap<SyncProviderKind, bool> &syncProviderAvailability();
bool isSyncProviderAvailable(SyncProviderKind kind);
