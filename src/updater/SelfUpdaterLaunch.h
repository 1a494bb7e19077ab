#pragma once

#include "ReleaseManifest.h"

#include <QString>

// Hands an accepted offer to the updater application: copies the updater into the updater folder
// (under a temporary name, renamed when complete, mode 0755, checked against the source), writes
// "update.json" and starts the copy detached, its output appended to "updater.log". The copy runs
// from outside the folder it replaces. A failed step starts nothing.
namespace SelfUpdaterLaunch {

inline const QString programName = QStringLiteral("tickwell-updater");
inline const QString logName = QStringLiteral("updater.log");

struct Request {
    QString updaterProgram;
    QString updaterFolder;
    ReleaseManifest manifest;
    QString installFolder;
    QString offeredVersion;
    QString appName;
};

// Empty when the updater was started; else what failed (also logged).
QString launch(const Request &request);

} // namespace SelfUpdaterLaunch
