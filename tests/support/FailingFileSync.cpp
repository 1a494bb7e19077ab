/*
 * Replaces fsync for the process and steers it by file-level state that the two guard classes set
 * and clear. A call is first checked for a forced failure, then held while a stall applies to its
 * file, and otherwise passed on to the C library.
 */
#include "FailingFileSync.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// Zero means no failure is forced. The folder is written before this code is stored, so a thread
// that reads a nonzero code also sees the folder.
std::atomic<int> failingWith{0};
QByteArray failingUnder;

std::mutex stallLock;
std::condition_variable stallEnded;
bool stalling = false;
QByteArray stalledUnder;
QByteArray stalledMark;

QByteArray pathOf(int fd)
{
    char target[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    // readlink adds no terminating null, so the length has to be passed on.
    return length > 0 ? QByteArray(target, length) : QByteArray();
}

bool isUnder(const QByteArray &path, const QByteArray &folder)
{
    // The added slash keeps siblings out: "/a/b" covers "/a/b/c" but not "/a/bc".
    return !path.isEmpty() && (path == folder || path.startsWith(folder + '/'));
}

void waitWhileStalled(int fd)
{
    std::unique_lock lock(stallLock);
    if (!stalling)
        return;
    const QByteArray path = pathOf(fd);
    if (!isUnder(path, stalledUnder) || !path.mid(path.lastIndexOf('/')).contains(stalledMark))
        return;
    // Waiting releases the lock, which the destructor needs to end the stall; the condition guards
    // against spurious wake-ups.
    stallEnded.wait(lock, [] { return !stalling; });
}

} // namespace

// Stands before the C library's for the whole test binary; the real one is found behind it.
extern "C" int fsync(int fd)
{
    const int systemError = failingWith.load();
    if (systemError != 0 && isUnder(pathOf(fd), failingUnder)) {
        errno = systemError;
        return -1;
    }
    waitWhileStalled(fd);
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

FailingFileSync::FailingFileSync(const QString &folder, int systemError)
{
    // The kernel reports resolved paths, so symbolic links are resolved here too. The folder must
    // already exist, or the canonical path is empty.
    failingUnder = QFile::encodeName(QFileInfo(folder).canonicalFilePath());
    failingWith.store(systemError);
}

FailingFileSync::~FailingFileSync()
{
    failingWith.store(0);
}

StalledFileSync::StalledFileSync(const QString &folder, const QString &nameMark)
{
    const std::lock_guard lock(stallLock);
    stalledUnder = QFile::encodeName(QFileInfo(folder).canonicalFilePath());
    stalledMark = QFile::encodeName(nameMark);
    stalling = true;
}

StalledFileSync::~StalledFileSync()
{
    {
        const std::lock_guard lock(stallLock);
        stalling = false;
    }
    stallEnded.notify_all();
}
