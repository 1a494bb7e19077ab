#pragma once

#include <QString>
#include <functional>

// The update package's own log: one line per call, to standard output unless a handler is set
// (the updater's standard output is appended to "updater.log"; tests capture the lines).
namespace UpdaterLog {

using Handler = std::function<void(const QString &line)>;

// An empty handler restores standard output. Set before the work that logs starts.
void setHandler(Handler handler);
void text(const QString &line);

} // namespace UpdaterLog
