/*
 * Sends each line to the handler if one is set, otherwise to standard output.
 */
#include "UpdaterLog.h"

#include <cstdio>

namespace UpdaterLog {
namespace {

Handler &currentHandler()
{
    static Handler handler;
    return handler;
}

} // namespace

void setHandler(Handler handler)
{
    currentHandler() = std::move(handler);
}

void text(const QString &line)
{
    if (const Handler &handler = currentHandler()) {
        handler(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    // Flushed per line, so lines reach a redirected file without waiting for a full buffer.
    std::fflush(stdout);
}

} // namespace UpdaterLog
