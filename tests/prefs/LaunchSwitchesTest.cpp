/*
 * Tests how command line arguments and environment variables become launch decisions: on/off
 * switches, the first view mode of the main window and a fixture path. The switch tests build a
 * LaunchEnvironment by hand and pass it to a query function chosen by the data row, so one test
 * body covers them all. The view mode tests need just the argument list, and sync provider
 * availability is asked by kind alone.
 */
#include "TestRegistry.h"
#include "prefs/LaunchSwitches.h"
#include "prefs/MainWindowViewMode.h"

#include <QTest>

using SwitchQuery = bool (*)(const LaunchEnvironment &);
// Lets a QTest data column hold the function pointer, so that each row names the query it runs.
Q_DECLARE_METATYPE(SwitchQuery)

class LaunchSwitchesTest : public QObject
{
    Q_OBJECT

    static LaunchEnvironment launch(const QStringList &arguments, const QList<QPair<QString, QString>> &variables)
    {
        // Starts out empty instead of copying the process environment, so variables set on the
        // machine that runs the tests cannot change a result.
        QProcessEnvironment environment;
        for (const auto &[name, value] : variables)
            environment.insert(name, value);
        return {arguments, environment};
    }

private slots:
    // A flag counts when an argument equals it exactly, at any position. A variable counts when
    // its value is exactly "1", so "true" and "01" leave the switch off. Either one is enough,
    // which is why a flag wins over a variable set to "0".
    void switchPrecedence_data()
    {
        QTest::addColumn<SwitchQuery>("query");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("on");
        const QStringList none;
        QTest::newRow("flag alone") << SwitchQuery(&isMenuBarOnlyByLaunch) << QStringList{"tickwell", "--menu-bar-only"}
                                    << ""
                                    << "" << true;
        QTest::newRow("flag anywhere") << SwitchQuery(&isSyncDisabledByLaunch)
                                       << QStringList{"--x", "--disable-sync", "--y"} << ""
                                       << "" << true;
        QTest::newRow("flag with value is not the flag")
            << SwitchQuery(&usesInMemoryAPI) << QStringList{"--in-memory-api=1"} << ""
            << "" << false;
        QTest::newRow("variable 1") << SwitchQuery(&isUITesting) << none << "TICKWELL_UI_TESTING"
                                    << "1" << true;
        QTest::newRow("variable true") << SwitchQuery(&isUITesting) << none << "TICKWELL_UI_TESTING"
                                       << "true" << false;
        QTest::newRow("variable 01") << SwitchQuery(&simulatesOffline) << none << "TICKWELL_SIMULATE_OFFLINE"
                                     << "01" << false;
        QTest::newRow("variable empty") << SwitchQuery(&simulatesReadOnly) << none << "TICKWELL_SIMULATE_READONLY"
                                        << "" << false;
        QTest::newRow("flag beats variable 0")
            << SwitchQuery(&forcesOnboarding) << QStringList{"--force-onboarding"} << "TICKWELL_FORCE_ONBOARDING"
            << "0" << true;
        QTest::newRow("reduce motion variable")
            << SwitchQuery(&simulatesReduceMotion) << none << "TICKWELL_SIMULATE_REDUCE_MOTION"
            << "1" << true;
        QTest::newRow("in-memory variable") << SwitchQuery(&usesInMemoryAPI) << none << "TICKWELL_IN_MEMORY_API"
                                            << "1" << true;
        // This variable works by its presence: the value is empty, yet the query answers true.
        QTest::newRow("test runner with empty value") << SwitchQuery(&usesInMemoryAPI) << none << "TICKWELL_TEST_RUNNER"
                                                      << "" << true;
        QTest::newRow("nothing set") << SwitchQuery(&usesInMemoryAPI) << none << ""
                                     << "" << false;
    }
    void switchPrecedence()
    {
        QFETCH(SwitchQuery, query);
        QFETCH(QStringList, arguments);
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(bool, on);
        QList<QPair<QString, QString>> variables;
        // An empty name in a row means that no variable is set. An empty value is still inserted,
        // which the rows with a named but empty variable rely on.
        if (!variable.isEmpty())
            variables.append({variable, value});
        QCOMPARE(query(launch(arguments, variables)), on);
    }

    // Month wins over week and week over day, whatever the order of the arguments. The last row
    // puts month first to show that the later flag does not simply win.
    void viewModeFlags_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("mode");
        QTest::newRow("none") << QStringList{"tickwell"} << "";
        QTest::newRow("day") << QStringList{"--main-window-day-view"} << "day";
        QTest::newRow("week over day") << QStringList{"--main-window-day-view", "--main-window-week-view"} << "week";
        QTest::newRow("month over day") << QStringList{"--main-window-day-view", "--main-window-month-view"} << "month";
        QTest::newRow("month over week") << QStringList{"--main-window-month-view", "--main-window-week-view"}
                                         << "month";
    }
    void viewModeFlags()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, mode);
        const auto chosen = launchMainWindowViewMode(arguments);
        // No chosen mode is compared as an empty string, which is what the "none" row expects.
        QCOMPARE(chosen ? rawValue(*chosen) : QString(), mode);
    }

    void restoreFixturePath()
    {
        // Without the variable there is no path at all, rather than an empty one.
        QVERIFY(!restoreFixtureJSONPath(launch({}, {})));
        QCOMPARE(restoreFixtureJSONPath(launch({}, {{"TICKWELL_RESTORE_FIXTURE_JSON", "/tmp/b.json"}})),
                 std::optional<QString>(QStringLiteral("/tmp/b.json")));
    }

    void providerAvailability()
    {
        // Of the three kinds checked, harvest alone is available.
        QVERIFY(isSyncProviderAvailable(SyncProviderKind::harvest));
        QVERIFY(!isSyncProviderAvailable(SyncProviderKind::tevraServer));
        QVERIFY(!isSyncProviderAvailable(SyncProviderKind::local));
    }
};

TICKWELL_TEST(LaunchSwitchesTest)
#include "LaunchSwitchesTest.moc"
