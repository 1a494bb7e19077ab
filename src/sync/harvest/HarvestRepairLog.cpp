/*
 * Keeps the repair journal and the pending files in one folder, using POSIX calls for the log so
 * that file modes, appending and syncing are under its control. Saving or closing a repair first
 * appends to the journal and only then touches the pending file. Loading lists the folder for one
 * profile and decodes the files whose stamp differs from the remembered one. That memory, m_known,
 * is shared by the writers and the loader, and each drops a path from it before changing or
 * rereading the file.
 */
#include "HarvestRepairLog.h"

#include "HarvestSyncError.h"

#include "platform/AtomicFile.h"
#include "platform/FileAccessError.h"
#include "prefs/Log.h"
#include "text/UuidText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Prefix and suffix both build the file names and select them when loading, so the two uses must
// stay in step.
const QString pendingPrefix = QStringLiteral("harvest-repair-pending-");
const QString pendingSuffix = QStringLiteral(".json");

// Reads errno, so it has to run directly after the failed call, before another call can overwrite
// it.
[[noreturn]] void throwErrno(const QString &path)
{
    throw FileAccessError(path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Closes the log whichever way the append ends; an error of the close itself is ignored.
class OpenFile
{
public:
    // Takes ownership of the descriptor. Copying is deleted because two owners would close the
    // same number twice.
    explicit OpenFile(int fd) : m_fd(fd) {}
    ~OpenFile() { ::close(m_fd); }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Looks at the name itself without following a symbolic link, so a dangling link exists. Any
// failure of the lookup counts as missing.
bool exists(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

const QString HarvestRepairLog::logFileName = QStringLiteral("harvest-repairs.jsonl");

HarvestRepairLog::HarvestRepairLog(std::optional<QString> directory, qint64 maxBytes, int archiveCount)
    : m_directory(std::move(directory)), m_maxBytes(maxBytes), m_archiveCount(archiveCount)
{
}

QString HarvestRepairLog::logPath() const
{
    return m_directory ? QDir(*m_directory).filePath(logFileName) : QString();
}

QString HarvestRepairLog::pendingPath(const QUuid &profileID, const QUuid &localID) const
{
    const QString name = pendingPrefix + uuidUpper(profileID) + QLatin1Char('-') + uuidUpper(localID) + pendingSuffix;
    return m_directory ? QDir(*m_directory).filePath(name) : QString();
}

const QString &HarvestRepairLog::requireDirectory() const
{
    if (!m_directory)
        throw HarvestSyncError(HarvestSyncError::Case::repairLogUnavailable);
    return *m_directory;
}

void HarvestRepairLog::ensureDirectory(const QString &path) const
{
    // Each missing folder is made 0700 from the start; never widened by the umask afterwards.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList missing;
    QString current = absolute;
    // Climbs to the nearest existing ancestor and prepends on the way, so parents are created
    // first: with only /a present, /a/b/c yields /a/b and then /a/b/c.
    while (!exists(current)) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).path();
        // The root is its own parent, and without this test the climb would not end there.
        if (parent == current)
            break;
        current = parent;
    }
    for (const auto &folder : missing) {
        // A folder that appeared since the lookup is accepted. If something other than a folder
        // has taken the final name, the check below catches it.
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
            throwErrno(folder);
    }
    if (!QFileInfo(absolute).isDir())
        throw FileAccessError(absolute, QStringLiteral("Not a directory"));
}

void HarvestRepairLog::rotate() const
{
    const QString log = logPath();
    // Goes from the oldest archive to the newest so that each name is free before it is reused:
    // with a count of 4, ".4" is deleted, ".3" becomes ".4", and so on until the log itself
    // becomes ".1". With a count of 0 nothing moves.
    for (int n = m_archiveCount; n >= 1; --n) {
        const QString target = log + QLatin1Char('.') + QString::number(n);
        const QString source = n == 1 ? log : log + QLatin1Char('.') + QString::number(n - 1);
        if (exists(target) && ::unlink(QFile::encodeName(target).constData()) != 0)
            throwErrno(target);
        if (exists(source)
            && ::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
            throwErrno(source);
    }
}

void HarvestRepairLog::appendEvent(const Event &event) const
{
    const QString &folder = requireDirectory();
    ensureDirectory(folder);
    const QByteArray line = event.logLine() + '\n';
    // Such a line would not fit even into an empty log. Refusing it before the rotation keeps it
    // from pushing out an archive for nothing.
    if (line.size() > m_maxBytes)
        throw HarvestSyncError(HarvestSyncError::Case::repairLogUnavailable);

    const QString path = logPath();
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    // Rotates only when the line would take the log past the limit: with a limit of 100 and 80
    // bytes present, a line of 20 still fits and one of 21 rotates. An empty log stays in place.
    if (::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 1
        && info.st_size + line.size() > m_maxBytes)
        rotate();

    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throwErrno(path);
    const OpenFile file(fd);
    // The mode given to open applies only to a newly created file, so this also narrows a log that
    // already existed with wider rights.
    if (::fchmod(fd, 0600) != 0)
        throwErrno(path);
    // One write of the whole line: a reader never sees half of it interleaved with another.
    qsizetype written = 0;
    // A write may take fewer bytes than asked or be interrupted by a signal. The loop continues
    // after the bytes already taken and repeats an interrupted call.
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + written, size_t(line.size() - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwErrno(path);
        }
        written += n;
    }
    if (::fsync(fd) != 0)
        throwErrno(path);
}

void HarvestRepairLog::savePendingRepair(const Event &event) const
{
    // If the journal cannot be written this throws, and the previous pending file stays as it was.
    appendEvent(event);
    writePendingFile(event);
}

std::optional<HarvestRepairLog::FileStamp> HarvestRepairLog::stampOf(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    // Joins seconds and nanoseconds into one number, so 5 s and 20 ns give 5000000020 and two
    // changes within a second can be told apart.
    const auto nanoseconds = [](const timespec &time) { return qint64(time.tv_sec) * 1000000000 + time.tv_nsec; };
    return FileStamp{qint64(info.st_dev), qint64(info.st_ino), qint64(info.st_size), nanoseconds(info.st_mtim),
                     nanoseconds(info.st_ctim)};
}

void HarvestRepairLog::remember(const QString &path, const Event &event) const
{
    // Without a stamp a later change could not be noticed, so the file is forgotten and decoded at
    // the next load.
    if (const auto stamp = stampOf(path))
        m_known.insert(path, {*stamp, event});
    else
        m_known.remove(path);
}

void HarvestRepairLog::writePendingFile(const Event &event) const
{
    requireDirectory();
    const QString path = pendingPath(event.profileID, event.localID);
    // Forgotten before the write, so a write that throws leaves no remembered event for a file in
    // an uncertain state.
    m_known.remove(path);
    writeFileDurably(path, event.pendingFileBytes());
    remember(path, event);
}

QList<HarvestRepairLog::Event> HarvestRepairLog::loadPendingRepairs(const QUuid &profileID) const
{
    // No folder means no unfinished repairs, which is not an error when reading.
    if (!m_directory || !QFileInfo(*m_directory).isDir())
        return {};
    const QString prefix = pendingPrefix + uuidUpper(profileID) + QLatin1Char('-');
    const QDir folder(*m_directory);
    QList<Event> events;
    QSet<QString> listed;
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const auto &name : names) {
        if (!name.startsWith(prefix) || !name.endsWith(pendingSuffix))
            continue;
        const QString path = folder.filePath(name);
        listed.insert(path);
        // Stamped before the read: a file replaced meanwhile no longer matches and is read again.
        const auto stamp = stampOf(path);
        // The remembered event is used only if the file could be stamped now and every part of the
        // stamp matches.
        if (const auto known = m_known.constFind(path); stamp && known != m_known.cend() && known->stamp == *stamp) {
            events.append(known->event);
            continue;
        }
        m_known.remove(path);
        QFile file(path);
        try {
            if (!file.open(QIODevice::ReadOnly))
                throw FileAccessError(path, file.errorString());
            const QByteArray bytes = file.readAll();
            if (file.error() != QFileDevice::NoError)
                throw FileAccessError(path, file.errorString());
            events.append(Event::fromPendingFile(bytes));
            if (stamp)
                m_known.insert(path, {*stamp, events.last()});
        } catch (const AppError &error) {
            // Failures to open, read or decode all end here, and the loop then goes on with the
            // next file.
            file.close();
            qCCritical(Log::sync).noquote()
                << "Unreadable Harvest repair file" << name << "set aside:" << error.logDescription();
            const QString quarantine = path + QStringLiteral(".corrupt");
            // The new name no longer ends in the pending suffix, so later loads pass over it. If
            // the rename fails, the file keeps its name and is tried again at the next load.
            if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(quarantine).constData()) != 0)
                qCCritical(Log::sync).noquote() << "Could not set aside" << name << std::strerror(errno);
        }
    }
    // Forgets files of this profile that have vanished from the folder. Other profiles' entries
    // stay, because their files were filtered out of the listing above.
    m_known.removeIf([&](const auto &known) {
        return QFileInfo(known.key()).fileName().startsWith(prefix) && !listed.contains(known.key());
    });
    return events;
}

void HarvestRepairLog::removePendingRepair(const Event &event) const
{
    // The closing event goes first: if it cannot be written, the pending file remains and the
    // repair is loaded again.
    appendEvent(event);
    removePendingFile(event.profileID, event.localID);
}

void HarvestRepairLog::removePendingFile(const QUuid &profileID, const QUuid &localID) const
{
    requireDirectory();
    const QString path = pendingPath(profileID, localID);
    m_known.remove(path);
    // A file that is already gone counts as removed, so the call can be repeated.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throwErrno(path);
}
