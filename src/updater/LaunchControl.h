#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <chrono>
#include <sys/types.h>

// Quits the running copies of the application before their folder is replaced: this user's
// processes whose executable lies in the install folder (the updater itself excepted).
namespace LaunchControl {

QList<pid_t> runningApplications(const QString &installFolder);
// Sends SIGTERM to each, then waits until none is left or `timeout` has passed, checking every
// `pollInterval` (at least 50 ms). True when none is left.
QCoro::Task<bool> quitApplications(const QString &installFolder, std::chrono::milliseconds timeout,
                                   std::chrono::milliseconds pollInterval);

} // namespace LaunchControl
