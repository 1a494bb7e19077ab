/*
 * Downloads a file by running curl as a child process and watching the files it writes. download()
 * waits for a network, starts curl on a part file, polls its size and the dumped headers for
 * progress, then maps curl's exit code to a DownloadError or renames the part file into place. The
 * last reported numbers are members shared by all calls, so one object should run one download at
 * a time.
 */
#include "FileDownloader.h"

#include "DownloadError.h"
#include "net/SafeNetworkRequest.h"
#include "platform/ConnectivitySource.h"
#include "platform/SignalWait.h"

#include <QCoroProcess>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The Content-Length of the last response in a header dump (one block per redirect); −1 without.
qint64 lastContentLength(const QString &headerFile)
{
    QFile file(headerFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 length = -1;
    for (const QByteArray &rawLine : file.readAll().split('\n')) {
        const QByteArray line = rawLine.trimmed();
        // Every status line starts a new response and drops the length of the one before. A
        // redirect with a length of 154 followed by an answer without any gives −1, not 154.
        if (line.startsWith("HTTP/"))
            length = -1;
        else if (line.toLower().startsWith("content-length:")) {
            bool ok = false;
            const qint64 value = line.mid(int(qstrlen("content-length:"))).trimmed().toLongLong(&ok);
            length = ok ? value : -1;
        }
    }
    return length;
}

bool isLoopbackHttp(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") && SafeNetworkRequest::isAllowedURL(url);
}

} // namespace

FileDownloader::FileDownloader(Options options, QObject *parent) : QObject(parent), m_options(std::move(options)) {}

QCoro::Task<> FileDownloader::waitForNetwork()
{
    ConnectivitySource *source = m_options.connectivity;
    if (!source || source->reachability() != ConnectivitySource::Reachability::offline)
        co_return;
    // The source is not owned and may be deleted during the wait. The guard then turns null, the
    // loop ends and the download goes ahead as if no source had been given.
    QPointer<ConnectivitySource> guard(source);
    const QDeadlineTimer deadline(m_options.hardTimeout);
    // Asked again after each wake-up, since a wait may also end by its time-out or with the state
    // still offline.
    while (guard && guard->reachability() == ConnectivitySource::Reachability::offline) {
        const auto left = deadline.remainingTimeAsDuration();
        if (left <= std::chrono::nanoseconds::zero())
            throw DownloadError(DownloadError::Kind::timedOut, {});
        co_await SignalWait(guard.data(), &ConnectivitySource::reachabilityChanged,
                            std::chrono::duration_cast<std::chrono::milliseconds>(left));
    }
}

void FileDownloader::reportProgress(const QString &partFile, const QString &headerFile)
{
    const qint64 written = QFileInfo(partFile).size();
    const qint64 total = lastContentLength(headerFile);
    // Called on every timer tick, so an unchanged pair is not sent again.
    if (written == m_lastWritten && total == m_lastTotal)
        return;
    m_lastWritten = written;
    m_lastTotal = total;
    emit progress(written, total);
}

QCoro::Task<> FileDownloader::download(const QUrl &source, const QString &destination)
{
    const QFileInfo target(destination);
    if (!QFileInfo(target.absolutePath()).isDir())
        throw DownloadError(DownloadError::Kind::fileSystem,
                            QStringLiteral("The folder %1 does not exist.").arg(target.absolutePath()));
    // Starts before the wait for a network, so that waiting uses up the same time: 60 of 900
    // seconds offline leave curl 840.
    const QDeadlineTimer deadline(m_options.hardTimeout);
    co_await waitForNetwork();

    const QString part = destination + QStringLiteral(".part");
    const QString headers = destination + QStringLiteral(".headers");
    // Leftovers of an earlier run have to go: curl may write no file for an empty body, and an old
    // part file would then be taken for the download.
    QFile::remove(part);
    QFile::remove(headers);
    // The "=" allows exactly the listed protocols in place of curl's defaults. Redirects have
    // their own list below, which is https even when the first address is http.
    const QString protocols = isLoopbackHttp(source) ? QStringLiteral("=http,https") : QStringLiteral("=https");
    // At least 1, because curl takes a limit of 0 as no limit.
    const qint64 maxTime = std::max<qint64>(1, deadline.remainingTime() / 1000);
    // The speed options end a transfer that stays below 1 byte per second for the stall time-out.
    // The body goes to the part file, which leaves standard output to the status code alone.
    const QStringList arguments{QStringLiteral("--silent"),      QStringLiteral("--show-error"),
                                QStringLiteral("--fail"),        QStringLiteral("--location"),
                                QStringLiteral("--proto"),       protocols,
                                QStringLiteral("--proto-redir"), QStringLiteral("=https"),
                                QStringLiteral("--max-time"),    QString::number(maxTime),
                                QStringLiteral("--speed-limit"), QStringLiteral("1"),
                                QStringLiteral("--speed-time"),  QString::number(m_options.stallTimeout.count()),
                                QStringLiteral("--dump-header"), headers,
                                QStringLiteral("--write-out"),   QStringLiteral("%{http_code}"),
                                QStringLiteral("--output"),      part,
                                QStringLiteral("--url"),         source.toString(QUrl::FullyEncoded)};

    // A program that cannot start is caught here: awaiting its start would wait for good.
    const QString program = QStandardPaths::findExecutable(m_options.curl);
    QProcess curl;
    curl.setStandardInputFile(QProcess::nullDevice());
    if (program.isEmpty())
        throw DownloadError(DownloadError::Kind::transport, QStringLiteral("%1 was not found.").arg(m_options.curl));
    if (!co_await qCoro(curl).start(program, arguments))
        throw DownloadError(DownloadError::Kind::transport,
                            QStringLiteral("%1 could not be started: %2").arg(program, curl.errorString()));
    // −2 is neither a size nor the −1 for an unknown total, so the first report of each download
    // is always sent.
    m_lastWritten = m_lastTotal = -2;
    QTimer poll;
    poll.setInterval(progressInterval);
    connect(&poll, &QTimer::timeout, this, [this, part, headers] { reportProgress(part, headers); });
    poll.start();
    // curl keeps its own limits; this only catches a tool that hangs past them.
    const bool finished = co_await qCoro(curl).waitForFinished(std::chrono::milliseconds(maxTime * 1000 + 10'000));
    poll.stop();
    // A last report for what came in after the final tick; it reads the total from the header file
    // and so has to precede its removal.
    reportProgress(part, headers);
    QFile::remove(headers);
    if (!finished) {
        // The process is killed and given up to a second to end before its part file is removed,
        // so that it is not still writing. This short wait blocks the thread.
        curl.kill();
        curl.waitForFinished(1000);
        QFile::remove(part);
        throw DownloadError(DownloadError::Kind::timedOut, {});
    }
    const int status = QString::fromLatin1(curl.readAllStandardOutput()).trimmed().toInt();
    const QString message = QString::fromUtf8(curl.readAllStandardError()).trimmed();
    if (curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0) {
        QFile::remove(part);
        // curl's own exit codes: 28 for either time limit, 22 for an HTTP error status under
        // --fail, 23 for a failed write. Only 22 carries the status along.
        switch (curl.exitCode()) {
        case 28:
            throw DownloadError(DownloadError::Kind::timedOut, message);
        case 22:
            throw DownloadError(DownloadError::Kind::httpStatus, message, status);
        case 23:
            throw DownloadError(DownloadError::Kind::fileSystem, message);
        default:
            throw DownloadError(DownloadError::Kind::transport,
                                message.isEmpty() ? QStringLiteral("curl ended with status %1").arg(curl.exitCode())
                                                  : message);
        }
    }
    // An empty body leaves no file behind curl; it is still a (empty) download.
    if (!QFileInfo::exists(part)) {
        QFile empty(part);
        if (!empty.open(QIODevice::WriteOnly))
            throw DownloadError(DownloadError::Kind::fileSystem, empty.errorString());
    }
    // std::rename replaces an existing destination in one step, where QFile::rename would refuse.
    // Both names lie in the same folder, so the move does not cross file systems.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(destination).constData()) != 0) {
        // Read before the removal, which may change errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(part);
        throw DownloadError(DownloadError::Kind::fileSystem, reason);
    }
}
