/*
 * Puts a new folder in the place of an installed one and goes back to the old one when the check
 * fails. replace() first tries to exchange both names in one step, and falls back to two renames
 * only where the system lacks that call. The fallback has a moment with nothing installed;
 * repairInterrupted() mends a run that stopped there. File operations go through m_ops, and the
 * outcome tells which tree was kept.
 */
#include "FolderSwap.h"

#include "UpdaterLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>

bool FolderSwap::Operations::exchange(const QString &a, const QString &b, bool &unsupported)
{
    unsupported = false;
    // RENAME_EXCHANGE swaps both names atomically, so there is no moment without an installed
    // folder. Both paths have to exist on the same file system.
    if (::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(),
                    RENAME_EXCHANGE)
        == 0)
        return true;
    // Only these errors lead to the fallback. Others, such as EXDEV for two file systems, count as
    // a plain failure.
    unsupported = errno == EINVAL || errno == ENOSYS || errno == ENOTSUP;
    return false;
}

bool FolderSwap::Operations::rename(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool FolderSwap::Operations::removeTree(const QString &path)
{
    return QDir(path).removeRecursively();
}

QString FolderSwap::previousFolder(const QString &installed)
{
    const QFileInfo folder(installed);
    // "/opt/app" gives "/opt/.app.previous", in the same parent so that a rename suffices. A
    // trailing slash would leave fileName() empty, so the path has to come without one.
    return QDir(folder.absolutePath()).filePath(QLatin1Char('.') + folder.fileName() + QStringLiteral(".previous"));
}

bool FolderSwap::repairInterrupted(const QString &installed)
{
    const QString previous = previousFolder(installed);
    // Acts only on the state between the two renames: nothing installed, the old tree set aside.
    // If both folders exist, the new one had already moved in and is left alone.
    if (QFileInfo::exists(installed) || !QFileInfo(previous).isDir())
        return false;
    UpdaterLog::text(QStringLiteral("Restoring the previous installation from ") + previous);
    return m_ops.rename(previous, installed);
}

FolderSwap::Outcome FolderSwap::replace(const QString &installed, const QString &replacement)
{
    bool unsupported = false;
    const Outcome outcome = exchange(installed, replacement, unsupported);
    // An unsupported exchange has moved nothing, so its outcome is dropped and the renames start
    // from the untouched folders.
    if (!unsupported)
        return outcome;
    UpdaterLog::text(QStringLiteral("The file system cannot exchange folders; renaming instead."));
    return renameThrough(installed, replacement);
}

FolderSwap::Outcome FolderSwap::exchange(const QString &installed, const QString &replacement, bool &unsupported)
{
    if (!m_ops.exchange(replacement, installed, unsupported)) {
        if (!unsupported)
            UpdaterLog::text(QStringLiteral("The new folder could not take the installed one's place."));
        return Outcome::keptOld;
    }
    // `replacement` now holds the old tree.
    if (!m_check(installed)) {
        UpdaterLog::text(QStringLiteral("The installed folder failed its check; putting the old one back."));
        bool ignored = false;
        // Exchanging the same two names again undoes the first swap.
        if (!m_ops.exchange(replacement, installed, ignored))
            UpdaterLog::text(QStringLiteral("The old folder could not be put back; it is at ") + replacement);
        return Outcome::keptOld;
    }
    // The new tree is in place and checked by now, so a failed clean-up is only logged.
    if (!m_ops.removeTree(replacement))
        UpdaterLog::text(QStringLiteral("The replaced folder could not be removed: ") + replacement);
    return Outcome::installed;
}

FolderSwap::Outcome FolderSwap::renameThrough(const QString &installed, const QString &replacement)
{
    const QString previous = previousFolder(installed);
    // A leftover from an earlier run has to go first, since a folder cannot be renamed onto one
    // that is not empty.
    if (QFileInfo::exists(previous) && !m_ops.removeTree(previous)) {
        UpdaterLog::text(QStringLiteral("An earlier previous folder is in the way: ") + previous);
        return Outcome::keptOld;
    }
    if (!m_ops.rename(installed, previous)) {
        UpdaterLog::text(QStringLiteral("The installed folder could not be moved aside."));
        return Outcome::keptOld;
    }
    auto putBack = [&] {
        if (!m_ops.rename(previous, installed))
            UpdaterLog::text(QStringLiteral("The old folder could not be put back; it is at ") + previous);
    };
    if (!m_ops.rename(replacement, installed)) {
        UpdaterLog::text(QStringLiteral("The new folder could not be moved in; putting the old one back."));
        putBack();
        return Outcome::keptOld;
    }
    if (!m_check(installed)) {
        UpdaterLog::text(QStringLiteral("The installed folder failed its check; putting the old one back."));
        // The failed tree has to leave the installed path before the old one can return. It goes
        // back to where it came from, or is deleted if that fails.
        if (!m_ops.rename(installed, replacement))
            m_ops.removeTree(installed);
        putBack();
        return Outcome::keptOld;
    }
    if (!m_ops.removeTree(previous))
        UpdaterLog::text(QStringLiteral("The replaced folder could not be removed: ") + previous);
    return Outcome::installed;
}
