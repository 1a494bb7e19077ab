/*
 * Serves the bundled quotes together with those of a user-editable file, and keeps the latter up
 * to date. The bundled quotes are loaded once, at construction; the user's file is created from a
 * template if absent, loaded, and read again after changes. Watcher events only start a timer,
 * whose timeout does the reload, and each reload also renews the watcher. Load failures are kept
 * as messages beside the quotes, and while one applies, quotes() returns nothing.
 */
#include "QuoteFileService.h"

#include "QuoteCSVError.h"
#include "QuoteFileWatcher.h"
#include "QuotesFile.h"
#include "platform/FileAccessError.h"
#include "prefs/BundleInfo.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Each event restarts the single-shot timer, so a burst of changes leads to one reload, 200 ms
// after the last event.
constexpr auto reloadDelay = std::chrono::milliseconds(200);

QString describe(const std::exception &error)
{
    if (const auto *appError = dynamic_cast<const AppError *>(&error))
        return appError->localizedDescription();
    return QString::fromLocal8Bit(error.what());
}

// Creates `path` and any missing parents, each new folder readable by the owner only.
void makeOwnerOnlyPath(const QString &path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    QString current = clean;
    // Walks up to the nearest existing folder, prepending so that parents are created before their
    // children. At the root the parent equals the folder itself, which ends the walk.
    while (!QFileInfo(current).exists()) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    for (const QString &folder : std::as_const(missing)) {
        // A failed mkdir is accepted if the folder exists by now, for instance because another
        // process made it.
        if (!QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) && !QFileInfo(folder).isDir())
            throw FileAccessError(folder, QStringLiteral("the folder cannot be created"));
    }
    // Catches a path that exists but is a file, for which the loops above do nothing.
    if (!QFileInfo(clean).isDir())
        throw FileAccessError(clean, QStringLiteral("not a folder"));
}

} // namespace

QuoteFileService::QuoteFileService(std::optional<QString> filePath, std::optional<QString> bundledPath,
                                   bool watchesFile, QObject *parent)
    : QObject(parent),
      m_filePath(std::move(filePath)),
      m_watchesFile(watchesFile),
      m_opener([](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); })
{
    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setInterval(reloadDelay);
    connect(&m_reloadTimer, &QTimer::timeout, this, &QuoteFileService::reloadSupplemental);

    if (!bundledPath) {
        m_bundledError = QuoteCSVError::missingBundle().localizedDescription();
    } else {
        // A failure here does not stop construction; the user's own quotes remain available
        // through quotes(true).
        try {
            m_bundledQuotes = QuotesFile::loadQuotes(*bundledPath);
        } catch (const std::exception &error) {
            m_bundledError = describe(error);
        }
    }

    if (m_filePath) {
        try {
            ensureSupplementalFile();
        } catch (const std::exception &error) {
            // Returning without a reload keeps this message, which the reload would replace with
            // its own outcome. Watching still starts, so a later change can trigger a new attempt
            // to load. No signal is needed, as nobody can be connected yet.
            m_supplementalError = describe(error);
            startWatching();
            return;
        }
        reloadSupplemental();
    }
}

// Defined here, where QuoteFileWatcher is a complete type, as destroying m_watcher requires.
QuoteFileService::~QuoteFileService() = default;

std::optional<QString> QuoteFileService::bundledQuotesPath()
{
    const QString path = QStringLiteral(":/quotes.csv");
    if (!QFile::exists(path))
        return std::nullopt;
    return path;
}

QString QuoteFileService::userQuotesFilePath(const QString &configFolder)
{
    const QString root =
        configFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) : configFolder;
    return QDir(root).filePath(appDisplayName() + QStringLiteral("/quotes.csv"));
}

QStringList QuoteFileService::watchedPaths() const
{
    return m_watcher ? m_watcher->watchedPaths() : QStringList{};
}

QList<Quote> QuoteFileService::quotes(bool supplementalOnly) const
{
    // An error in the user's file empties the result in both modes, even when the bundled quotes
    // loaded well. A bundled error matters only when those quotes are asked for.
    if (currentError(supplementalOnly))
        return {};
    if (supplementalOnly)
        return m_supplementalQuotes;
    return m_bundledQuotes + m_supplementalQuotes;
}

std::optional<QString> QuoteFileService::currentError(bool ignoringBundled) const
{
    if (m_supplementalError)
        return m_supplementalError;
    if (ignoringBundled)
        return std::nullopt;
    return m_bundledError;
}

void QuoteFileService::ensureSupplementalFile()
{
    if (!m_filePath || QFileInfo::exists(*m_filePath))
        return;
    makeOwnerOnlyPath(QFileInfo(*m_filePath).path());
    // NewOnly never replaces a file that appeared in the meantime.
    QFile file(*m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // The file was created by someone else between the check and the open, so it is kept as it
        // is.
        if (QFileInfo::exists(*m_filePath))
            return;
        throw FileAccessError(*m_filePath, file.errorString());
    }
    const QByteArray content(QuotesFile::templateText);
    if (file.write(content) != content.size() || !file.flush()) {
        // The message is read first because closing and removing can reset it. The partial file
        // must go, or the next call would find it and take it for a finished one.
        const QString message = file.errorString();
        file.close();
        file.remove();
        throw FileAccessError(*m_filePath, message);
    }
}

void QuoteFileService::reloadSupplemental()
{
    if (!m_filePath)
        return;
    // Watching starts before the read, so a change made during the read can still lead to another
    // reload.
    startWatching();
    try {
        const QList<Quote> quotes = QuotesFile::loadQuotes(*m_filePath);
        // Listeners need both signals: after a failed load is followed by a good one, the quotes
        // change first, while the old error still makes quotes() return an empty list.
        setSupplementalQuotes(quotes);
        setSupplementalError(std::nullopt);
    } catch (const std::exception &error) {
        setSupplementalQuotes({});
        setSupplementalError(describe(error));
    }
}

// Replaces the current watcher, so it must not run inside that watcher's own callback; the
// callback only starts the timer, and the reload follows from there.
void QuoteFileService::startWatching()
{
    if (!m_watchesFile || !m_filePath)
        return;
    const QString folder = QFileInfo(*m_filePath).absolutePath();
    const QString parentFolder = QFileInfo(folder).absolutePath();
    // A new watcher re-opens the file, so a file an editor replaced by renaming is still followed.
    m_watcher = std::make_unique<QuoteFileWatcher>(QStringList{*m_filePath, folder, parentFolder},
                                                   [this] { m_reloadTimer.start(); });
}

void QuoteFileService::openSupplementalFile()
{
    if (!m_filePath)
        return;
    // Restores a file deleted since the last load. Unlike in the constructor, a failure here
    // reaches the caller as an exception.
    ensureSupplementalFile();
    if (!m_opener(*m_filePath))
        throw AppError(QStringLiteral("quotes.error.open"), {});
    reloadSupplemental();
}

void QuoteFileService::setSupplementalQuotes(const QList<Quote> &quotes)
{
    // Equal lists emit nothing, so reloading an unchanged file goes unnoticed by listeners.
    if (m_supplementalQuotes == quotes)
        return;
    m_supplementalQuotes = quotes;
    emit supplementalQuotesChanged();
}

void QuoteFileService::setSupplementalError(const std::optional<QString> &error)
{
    if (m_supplementalError == error)
        return;
    m_supplementalError = error;
    emit supplementalErrorChanged();
}
