/*
 * Turns a kind of launch into the arguments and environment a composition is started with, leaving
 * the process's own untouched.
 */
#pragma once

#include "prefs/LaunchSwitches.h"

#include <QMetaType>

// The launches the composition tells apart.
enum class Launch { normal, inMemory, testRunner };

Q_DECLARE_METATYPE(Launch)

inline LaunchEnvironment launchOf(Launch launch)
{
    // Empty rather than the system's, so the real process's variables cannot change the launch.
    QProcessEnvironment environment;
    QStringList arguments{QStringLiteral("tickwell")};
    if (launch == Launch::inMemory)
        arguments << QStringLiteral("--in-memory-api");
    if (launch == Launch::testRunner)
        environment.insert(QStringLiteral("TICKWELL_TEST_RUNNER"), QStringLiteral("1"));
    return {arguments, environment};
}
