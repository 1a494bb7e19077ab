#include "AtomicFile.h"

#include "FileAccessError.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileAccessError(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString message = file.errorString();
        file.cancelWriting();
        throw FileAccessError(path, message);
    }
    if (!file.commit())
        throw FileAccessError(path, file.errorString());
}

namespace {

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
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwErrno(path);
        }
        written += n;
    }
}

} // namespace

void writeFileDurably(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".tmp-XXXXXX";
    // mkstemp creates the file exclusively, mode 0600.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throwErrno(path);
    const QString temporaryPath = QFile::decodeName(temporary);
    try {
        Descriptor file(fd);
        writeAll(fd, bytes, temporaryPath);
        if (::fsync(fd) != 0)
            throwErrno(temporaryPath);
    } catch (...) {
        ::unlink(temporary.constData());
        throw;
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        errno = error;
        throwErrno(path);
    }
    syncFolderToDisk(QFileInfo(path).absolutePath());
}

void copyFileDurably(const QString &from, const QString &to)
{
    const QByteArray target = QFile::encodeName(to);
    Descriptor source(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0)
        throwErrno(from);
    QByteArray temporary = target + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throwErrno(to);
    const QString temporaryPath = QFile::decodeName(temporary);
    try {
        Descriptor copy(fd);
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (;;) {
            const ssize_t n = ::read(source.get(), chunk.data(), size_t(chunk.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throwErrno(from);
            if (n == 0)
                break;
            writeAll(fd, QByteArray::fromRawData(chunk.constData(), n), temporaryPath);
        }
        if (::fsync(fd) != 0)
            throwErrno(temporaryPath);
    } catch (...) {
        ::unlink(temporary.constData());
        throw;
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        errno = error;
        throwErrno(to);
    }
    syncFolderToDisk(QFileInfo(to).absolutePath());
}

void syncFolderToDisk(const QString &folder)
{
    Descriptor directory(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0 || ::fsync(directory.get()) != 0)
        throwErrno(folder);
}
