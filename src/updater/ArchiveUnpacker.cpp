/*
 * Turns an archive into a checked release folder by running unzip twice, first to list and then to
 * extract. The names are judged before anything is written; the links and the release itself can
 * only be judged on the extracted files. Each step that fails logs its reason and ends the task
 * with an empty text, leaving whatever was extracted in the staging folder.
 */
#include "ArchiveUnpacker.h"

#include "ArchiveEntries.h"
#include "InstalledBundle.h"
#include "ProgramRun.h"
#include "UpdaterLog.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

bool isInside(const QString &path, const QString &root)
{
    // The added slash keeps a sibling out: "/tmp/stage2" starts with "/tmp/stage" but is not
    // inside it.
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

} // namespace

bool ArchiveUnpacker::linksStayInside(const QString &root)
{
    // Link targets are compared with this path, so it must be free of links itself. It is empty
    // when the folder does not exist, which counts as a failure.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return false;
    // QDir::System is needed to list broken links too. Linked folders are not entered, since the
    // iterator follows links only when told to.
    QDirIterator entries(canonicalRoot, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (!entry.isSymLink())
            continue;
        // Checked twice: first the target as written, with ".." folded away, then the path after
        // following every link on the way. A broken link has no canonical path, so only the first
        // check applies to it.
        const QString target = entry.symLinkTarget();
        if (!isInside(QDir::cleanPath(target), canonicalRoot))
            return false;
        const QString resolved = entry.canonicalFilePath();
        if (!resolved.isEmpty() && !isInside(resolved, canonicalRoot))
            return false;
    }
    return true;
}

bool ArchiveUnpacker::isCompleteRelease(const QString &folder, const Expected &expected)
{
    const auto bundle = InstalledBundle::read(folder);
    if (!bundle || bundle->identifier != expected.identifier || bundle->shortVersion != expected.shortVersion)
        return false;
    const QFileInfo executable(QDir(folder).filePath(QStringLiteral("bin/tickwell")));
    // isFile() looks through a link, so a link in the program's place has to be ruled out
    // separately.
    return executable.isFile() && !executable.isSymLink() && executable.isExecutable();
}

// The references are used after each co_await, so the caller keeps the arguments alive until the
// task ends.
QCoro::Task<QString> ArchiveUnpacker::unpack(const QString &archive, const QString &staging, const Expected &expected)
{
    const QString unzipTool = QStringLiteral("unzip");
    // -Z1 prints bare names, one per line, which the split below relies on.
    const QStringList listArguments{QStringLiteral("-Z1"), archive};
    const ProgramRun listing = co_await ProgramRun::run(unzipTool, listArguments, toolTimeout);
    if (!listing.succeeded()) {
        UpdaterLog::text(QStringLiteral("The archive could not be listed: ") + listing.failureText());
        co_return QString();
    }
    const QStringList names = QString::fromUtf8(listing.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const auto top = ArchiveEntries::topFolder(names);
    if (!top) {
        UpdaterLog::text(QStringLiteral("The archive holds names outside one top folder; refusing it."));
        co_return QString();
    }
    // -o overwrites without asking; a question from unzip could not be answered here.
    const QStringList unpackArguments{QStringLiteral("-q"), QStringLiteral("-o"), archive, QStringLiteral("-d"),
                                      staging};
    const ProgramRun unzip = co_await ProgramRun::run(unzipTool, unpackArguments, toolTimeout);
    if (!unzip.succeeded()) {
        UpdaterLog::text(QStringLiteral("The archive could not be unpacked: ") + unzip.failureText());
        co_return QString();
    }
    if (!linksStayInside(staging)) {
        UpdaterLog::text(QStringLiteral("The archive holds a link that points outside it; refusing it."));
        co_return QString();
    }
    const QString folder = QDir(staging).filePath(*top);
    UpdaterLog::text(QStringLiteral("Finished extracting: ") + folder);
    // isDir() is also true for a link to a folder, hence the extra link check.
    if (!QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink() || !isCompleteRelease(folder, expected)) {
        UpdaterLog::text(QStringLiteral("The archive does not hold a complete release of version ")
                         + expected.shortVersion);
        co_return QString();
    }
    co_return folder;
}
