#include "FailingFileSync.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <climits>
#include <dlfcn.h>
#include <unistd.h>

namespace {

std::atomic<int> failingWith{0};
QByteArray failingUnder;

bool isUnderFailingFolder(int fd)
{
    char target[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length <= 0)
        return false;
    const QByteArray path(target, length);
    return path == failingUnder || path.startsWith(failingUnder + '/');
}

} // namespace

// Stands before the C library's for the whole test binary; the real one is found behind it.
extern "C" int fsync(int fd)
{
    const int systemError = failingWith.load();
    if (systemError != 0 && isUnderFailingFolder(fd)) {
        errno = systemError;
        return -1;
    }
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

FailingFileSync::FailingFileSync(const QString &folder, int systemError)
{
    failingUnder = QFile::encodeName(QFileInfo(folder).canonicalFilePath());
    failingWith.store(systemError);
}

FailingFileSync::~FailingFileSync()
{
    failingWith.store(0);
}
