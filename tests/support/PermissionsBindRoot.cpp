#include "PermissionsBindRoot.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> binding{false};
QByteArray boundUnder;

// An existing file under the bound folder that its owner may not write. Plain C library calls
// only: this runs inside open64 and access.
bool ownerMayNotWrite(const char *path)
{
    if (!binding.load() || !path)
        return false;
    char resolved[PATH_MAX];
    struct stat status;
    if (!::realpath(path, resolved) || ::stat(resolved, &status) != 0)
        return false;
    const QByteArray file(resolved);
    const bool under = file == boundUnder || file.startsWith(boundUnder + '/');
    return under && (status.st_mode & S_IWUSR) == 0;
}

} // namespace

// Both stand before the C library's for the whole test binary; the real ones are found behind them.
extern "C" int open64(const char *path, int flags, ...)
{
    mode_t mode = 0;
    // Only a call that may create a file passes a mode.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if (((flags & O_ACCMODE) != O_RDONLY || (flags & O_TRUNC) != 0) && ownerMayNotWrite(path)) {
        errno = EACCES;
        return -1;
    }
    using Open = int (*)(const char *, int, ...);
    static const auto real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open64"));
    return real(path, flags, mode);
}

extern "C" int access(const char *path, int mode)
{
    if ((mode & W_OK) != 0 && ownerMayNotWrite(path)) {
        errno = EACCES;
        return -1;
    }
    using Access = int (*)(const char *, int);
    static const auto real = reinterpret_cast<Access>(::dlsym(RTLD_NEXT, "access"));
    return real(path, mode);
}

PermissionsBindRoot::PermissionsBindRoot(const QString &folder)
{
    boundUnder = QFile::encodeName(QFileInfo(folder).canonicalFilePath());
    binding.store(true);
}

PermissionsBindRoot::~PermissionsBindRoot()
{
    binding.store(false);
}
