#pragma once

#include "ReleaseManifest.h"

#include <QCoroTask>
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

// Empty when the updater was started, its process id in `started` when given; else what failed
// (also logged).
QString launch(const Request &request, qint64 *started = nullptr);
// Ends once the started updater has ended (as it does when it gives up, or once it quit this
// application and replaced it); false at once when its end cannot be watched.
QCoro::Task<bool> ended(qint64 updater);

} // namespace SelfUpdaterLaunch
