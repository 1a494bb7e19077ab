/*
 * Carries out one update, from manifest to restarted application. run() awaits update(), where
 * each step either lets the next one start or returns the message that run() then shows; no
 * message means success. Apart from the repair at the start, the installed folder is left alone
 * until the archive has been downloaded, matched against its digest and unpacked, and the running
 * copies have quit. The steps share m_progress: update() creates it and moves its step index, the
 * downloader feeds it bytes, and the presenter is given it to show.
 */
#include "SelfUpdater.h"

#include "ArchiveUnpacker.h"
#include "DownloadError.h"
#include "FolderSwap.h"
#include "LaunchControl.h"
#include "ProgressWindowState.h"
#include "ReleaseManifest.h"
#include "SelfUpdaterPresenter.h"
#include "SelfUpdaterTranslations.h"
#include "UpdateCheckTranslations.h"
#include "UpdaterLog.h"
#include "net/SafeNetworkRequest.h"
#include "prefs/BundleInfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Gives the reason that downloadAndVerify() logs and puts into the user's message. The switch has
// no default, so the return after it serves a value outside the listed kinds.
QString describe(const DownloadError &error)
{
    switch (error.kind()) {
    case DownloadError::Kind::transport:
        return error.detail();
    case DownloadError::Kind::httpStatus:
        return fillingPlaceholder(SelfUpdaterTranslations::unexpectedServerResponse, QString::number(error.status()));
    case DownloadError::Kind::fileSystem:
        return fillingPlaceholder(SelfUpdaterTranslations::downloadNotSaved, error.detail());
    case DownloadError::Kind::timedOut:
        return SelfUpdaterTranslations::downloadTimedOut;
    }
    return error.detail();
}

} // namespace

SelfUpdater::SelfUpdater(const Configuration &configuration, SelfUpdaterPresenter &presenter)
    : m_config(configuration), m_presenter(presenter)
{
}

// Defined here because the header only declares ProgressWindowState, and unique_ptr needs the
// complete type to delete it.
SelfUpdater::~SelfUpdater() = default;

std::optional<QUrl> SelfUpdater::validatedDownloadURL(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || !SafeNetworkRequest::isAllowedURL(url)) {
        UpdaterLog::text(QStringLiteral("The manifest URL is invalid: ") + text);
        return std::nullopt;
    }
    const QString encodedPath = url.path(QUrl::FullyEncoded);
    // The path is split while still encoded and the name decoded afterwards. For /get/a%2Fb.zip
    // the segment is a%2Fb.zip, which decodes to a/b.zip and is refused below; decoding first
    // would have passed it as b.zip. A path ending in a slash gives an empty name and is refused
    // too.
    const QString lastSegment = encodedPath.mid(encodedPath.lastIndexOf(QLatin1Char('/')) + 1);
    const QString name = QUrl::fromPercentEncoding(lastSegment.toUtf8());
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\'))) {
        UpdaterLog::text(QStringLiteral("The manifest URL does not point to a downloadable file: ") + text);
        return std::nullopt;
    }
    return url;
}

bool SelfUpdater::isDigest(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    return hex.match(text).hasMatch();
}

QString SelfUpdater::sha256OfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData() returns false when it cannot read the device to its end, so a partly read file
    // gives no digest.
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

QString SelfUpdater::archivePath() const
{
    return QDir(m_config.updaterPath).filePath(archiveName);
}

void SelfUpdater::logBanner() const
{
    const QString rule(43, QLatin1Char('='));
    UpdaterLog::text(rule);
    UpdaterLog::text(appDisplayName() + QStringLiteral(" Updater, version ") + appVersionDescription());
    UpdaterLog::text(rule);
    UpdaterLog::text(QStringLiteral("Configured for %1 bundles: [\"%2\"] in %3")
                         .arg(m_config.appName, m_config.identifier, m_config.installFolder));
    UpdaterLog::text(QStringLiteral("Updater directory set to: ") + m_config.updaterPath);
}

std::optional<ReleaseManifest> SelfUpdater::readManifest() const
{
    const QString path = QDir(m_config.updaterPath).filePath(manifestName);
    UpdaterLog::text(QStringLiteral("Checking manifest file at %1...").arg(path));
    QFile file(path);
    std::optional<ReleaseManifest> manifest;
    // A missing file, an unreadable one and bad JSON all end as no manifest, with the same log
    // line. Reading stops at 64 KiB.
    if (file.open(QIODevice::ReadOnly))
        manifest = ReleaseManifest::decode(file.read(64 * 1024));
    if (!manifest)
        UpdaterLog::text(QStringLiteral("Parsing the manifest failed (or the manifest file doesn't exist)!"));
    return manifest;
}

QCoro::Task<std::optional<QString>> SelfUpdater::downloadAndVerify(const QUrl &url, const QString &expectedDigest)
{
    const QStringList stale =
        QDir(m_config.updaterPath).entryList({QStringLiteral("*.zip")}, QDir::Files | QDir::Hidden);
    // Archives from earlier runs go first, hidden ones included and whatever their name before
    // ".zip".
    for (const QString &name : stale)
        QFile::remove(QDir(m_config.updaterPath).filePath(name));
    FileDownloader downloader(m_config.download);
    // m_progress must exist by now, which is why update() creates it before calling this method.
    // The connection ends with the local downloader.
    QObject::connect(&downloader, &FileDownloader::progress, m_progress.get(), &ProgressWindowState::setBytes);
    const QString archive = archivePath();
    std::optional<QString> reason;
    try {
        co_await downloader.download(url, archive);
    } catch (const DownloadError &error) {
        reason = describe(error);
    }
    if (reason) {
        UpdaterLog::text(QStringLiteral("The update could not be downloaded: ") + *reason);
        co_return fillingPlaceholder(SelfUpdaterTranslations::downloadFailed, *reason);
    }
    const QString actual = sha256OfFile(archive);
    // sha256OfFile() reports failure as an empty string, which must not reach the comparison as if
    // it were a digest.
    if (actual.isEmpty()) {
        UpdaterLog::text(QStringLiteral("The update checksum could not be calculated."));
        co_return QString(SelfUpdaterTranslations::checksumMismatch); // a copy: GCC 12 would move from it
    }
    UpdaterLog::text(
        QStringLiteral("Comparing checksums...\nExpected SHA256: %1\nActual SHA256: %2").arg(expectedDigest, actual));
    // The expected text must itself have the form of a digest. The manifest may write it in upper
    // case while the actual one is lower case, so letter case is ignored.
    if (!isDigest(expectedDigest) || expectedDigest.compare(actual, Qt::CaseInsensitive) != 0) {
        UpdaterLog::text(QStringLiteral("The checksums failed to match. Cancelling!"));
        co_return QString(SelfUpdaterTranslations::checksumMismatch); // a copy: GCC 12 would move from it
    }
    co_return std::nullopt;
}

// Swaps in the unpacked folder and hands FolderSwap the test for the installed result, using the
// same identifier and version that unpacking was given. The lambda borrows `expected`, which is
// declared before the swap and so outlives it.
bool SelfUpdater::install(const QString &newFolder)
{
    FolderSwap::Operations operations;
    const ArchiveUnpacker::Expected expected{m_config.identifier, m_config.offeredVersion};
    FolderSwap swap(operations, [&expected](const QString &folder) {
        return ArchiveUnpacker::isCompleteRelease(folder, expected);
    });
    UpdaterLog::text(QStringLiteral("Replacing %1...").arg(m_config.installFolder));
    return swap.replace(m_config.installFolder, newFolder) == FolderSwap::Outcome::installed;
}

// Called only after a successful installation, so a failed run leaves the manifest in place for
// another attempt.
void SelfUpdater::cleanUp() const
{
    const QDir updater(m_config.updaterPath);
    QFile::remove(archivePath());
    QFile::remove(updater.filePath(manifestName));
    QFile marker(updater.filePath(successMarkerName));
    // Append mode creates the marker or keeps the content of an existing one. The time is set
    // explicitly because opening an existing file without writing to it would leave the old time.
    if (marker.open(QIODevice::WriteOnly | QIODevice::Append))
        marker.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
}

QCoro::Task<int> SelfUpdater::run()
{
    const std::optional<QString> failure = co_await update();
    if (!failure)
        co_return 0;
    // The progress window is closed before the error is shown. On success update() has already
    // closed it.
    m_presenter.closeProgress();
    co_await m_presenter.showError(*failure);
    co_return 1;
}

// Every argument of an awaited call below is a named object: GCC 12 can destroy temporaries of an
// awaited expression twice.
QCoro::Task<std::optional<QString>> SelfUpdater::update()
{
    logBanner();
    FolderSwap::Operations operations;
    // Comes before the other steps because a swap cut short leaves nothing at the installed path,
    // and quitting and replacing both work on that path.
    FolderSwap(operations, {}).repairInterrupted(m_config.installFolder);

    const auto manifest = readManifest();
    if (!manifest)
        co_return fillingPlaceholder(SelfUpdaterTranslations::manifestNotFound, m_config.appName);
    const auto url = validatedDownloadURL(manifest->url);
    if (!url)
        co_return fillingPlaceholder(SelfUpdaterTranslations::invalidDownloadUrl, m_config.appName);

    // Has to exist before the presenter and the download use it. The titles match the step indexes
    // 0, 1 and 2 set in this method, so an added step needs a title and an index in the same
    // place.
    m_progress = std::make_unique<ProgressWindowState>(
        QStringList{SelfUpdaterTranslations::downloadingUpdate, SelfUpdaterTranslations::extractingUpdate,
                    fillingPlaceholder(SelfUpdaterTranslations::restartingApp, m_config.appName)},
        0);
    m_presenter.showProgress(*m_progress);
    if (auto failure = co_await downloadAndVerify(*url, manifest->sha256))
        co_return failure;

    m_progress->setCurrentStepIndex(1);
    // For /opt/tickwell the staging folder is /opt/.tickwell.staging- followed by six random
    // characters. QTemporaryDir deletes it when this coroutine ends, on failure as well as
    // success, so whatever is unpacked there must be moved into place before then.
    const QFileInfo installed(m_config.installFolder);
    // Beside the install folder, so the swap is a rename on one file system.
    QTemporaryDir staging(QDir(installed.absolutePath())
                              .filePath(QLatin1Char('.') + installed.fileName() + QStringLiteral(".staging-XXXXXX")));
    if (!staging.isValid()) {
        UpdaterLog::text(QStringLiteral("No staging folder could be made beside ") + m_config.installFolder);
        co_return fillingPlaceholder(SelfUpdaterTranslations::extractionFailed, installed.absolutePath());
    }
    const QString archive = archivePath();
    const QString stagingPath = staging.path();
    const ArchiveUnpacker::Expected expected{m_config.identifier, m_config.offeredVersion};
    const QString newFolder = co_await ArchiveUnpacker::unpack(archive, stagingPath, expected);
    // An empty path is taken as a failed unpacking; the installed copy is still untouched and
    // still running.
    if (newFolder.isEmpty())
        co_return fillingPlaceholder(SelfUpdaterTranslations::extractionFailed, m_config.selfUpdaterPath);

    m_progress->setCurrentStepIndex(2);
    // Quitting comes this late so that a bad download or archive does not cost the user the
    // running copy. It must still come before the swap, which replaces the folder those processes
    // run from.
    if (!co_await LaunchControl::quitApplications(m_config.installFolder, m_config.quitTimeout,
                                                  m_config.quitPollInterval)) {
        UpdaterLog::text(QStringLiteral("The running application did not quit."));
        co_return fillingPlaceholder(SelfUpdaterTranslations::appCouldNotQuit, m_config.appName);
    }
    if (!install(newFolder))
        co_return fillingPlaceholder(SelfUpdaterTranslations::installFailed, m_config.appName);
    cleanUp();
    UpdaterLog::text(QStringLiteral("Installed version %1 in %2").arg(m_config.offeredVersion, m_config.installFolder));

    const QString program = QDir(m_config.installFolder).filePath(QStringLiteral("bin/tickwell"));
    // The new version is already in place, so a failed start is only logged and the run still
    // counts as a success.
    if (!QProcess::startDetached(program, {}, m_config.installFolder))
        UpdaterLog::text(QStringLiteral("The installed application could not be started: ") + program);
    m_presenter.closeProgress();
    co_return std::nullopt;
}
