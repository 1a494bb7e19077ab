/*
 * Replaces and copies files so that the target holds whole content, old or new.
 * `writeFileAtomically` leaves this to QSaveFile; the two durable functions share
 * `writeThroughTemporary` and differ only in the callback that fills the temporary. Failed system
 * calls become a FileAccessError through errno, which must be read before another call can change
 * it. `durableTemporaries` recognises leftovers by the same mark the writer puts in their names.
 */
#include "AtomicFile.h"

#include "FileAccessError.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <unistd.h>

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileAccessError(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        // Taken before the cancel, so the message is that of the failed write.
        const QString message = file.errorString();
        file.cancelWriting();
        throw FileAccessError(path, message);
    }
    if (!file.commit())
        throw FileAccessError(path, file.errorString());
}

namespace {

// mkstemp replaces the six X after it with letters and digits.
constexpr const char *temporaryMark = ".tmp-";

[[noreturn]] void throwErrno(const QString &path)
{
    const int error = errno;
    throw FileAccessError(path, QString::fromLocal8Bit(std::strerror(error)), error);
}

// Closes the descriptor whichever way the write ends; an error of the close itself is ignored.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor number twice, the second time perhaps after another
    // file had been given it.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

void writeAll(int fd, const QByteArray &bytes, const QString &path)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than asked: if 4 of 10 are taken, the next round starts at
        // offset 4 and asks for 6.
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwErrno(path);
        }
        written += n;
    }
}

// Writes the file at `path` through `fill`, given a temporary beside it (created exclusively, mode
// 0600) and its name, then syncs it, renames it over `path` and syncs the folder.
void writeThroughTemporary(const QString &path, const std::function<void(int fd, const QString &name)> &fill)
{
    const QByteArray target = QFile::encodeName(path);
    // Beside the target, because rename works only within one file system. mkstemp puts the final
    // name into this buffer, for example "data.tmp-aB3xZ9" for "data".
    QByteArray temporary = target + temporaryMark + "XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throwErrno(path);
    const QString temporaryPath = QFile::decodeName(temporary);
    try {
        // Closed at the end of the block, so before the unlink or the rename.
        Descriptor file(fd);
        fill(fd, temporaryPath);
        // The content must be on disk before the rename; otherwise a power loss could leave the
        // target's name on a file with missing data.
        if (::fsync(fd) != 0)
            throwErrno(temporaryPath);
    } catch (...) {
        ::unlink(temporary.constData());
        throw;
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        // unlink may overwrite errno, and the rename's error is the one to report.
        const int error = errno;
        ::unlink(temporary.constData());
        errno = error;
        throwErrno(path);
    }
    // The target is already replaced here, so a throw means the rename may not survive a power
    // loss, not that the old content is still there.
    syncFolderToDisk(QFileInfo(path).absolutePath());
}

} // namespace

void writeFileDurably(const QString &path, const QByteArray &bytes)
{
    writeThroughTemporary(path, [&bytes](int fd, const QString &name) { writeAll(fd, bytes, name); });
}

void copyFileDurably(const QString &from, const QString &to)
{
    // Opened first, so an unreadable source fails before a temporary is created.
    Descriptor source(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0)
        throwErrno(from);
    writeThroughTemporary(to, [&source, &from](int fd, const QString &name) {
        // Chunks of 1 MiB keep the memory use the same for a file of any size.
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (;;) {
            const ssize_t n = ::read(source.get(), chunk.data(), size_t(chunk.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throwErrno(from);
            if (n == 0)
                return;
            // fromRawData does not copy; this holds because writeAll is done with the chunk before
            // the next read refills it.
            writeAll(fd, QByteArray::fromRawData(chunk.constData(), n), name);
        }
    });
}

void syncFolderToDisk(const QString &folder)
{
    Descriptor directory(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0 || ::fsync(directory.get()) != 0)
        throwErrno(folder);
}

QStringList durableTemporaries(const QString &folder, const QString &prefix)
{
    // For the prefix "data.db", both "data.db.tmp-aB3xZ9" and "data.db-wal.tmp-aB3xZ9" match, but
    // "data.db.tmp-abc" does not. Escaping makes the dots literal.
    const QRegularExpression named(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(prefix) + QStringLiteral(".*") + QRegularExpression::escape(QLatin1String(temporaryMark))
        + QStringLiteral("[A-Za-z0-9]{6}")));
    const QDir dir(folder);
    QStringList found;
    // The wildcard only narrows the listing; the expression decides. Hidden admits temporaries of
    // targets whose names start with a dot.
    for (const QString &name : dir.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (named.match(name).hasMatch())
            found.append(dir.filePath(name));
    }
    return found;
}
