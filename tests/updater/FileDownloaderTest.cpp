/*
 * Runs FileDownloader against a local fake server and checks the error it ends with, the progress
 * it signals and what is left on disk. Each download writes into its own temporary folder, and
 * awaitTask or awaitError waits for the outcome before anything is compared. The last test leaves
 * the network aside and measures the memory SelfUpdater needs to hash a large file.
 */
#include "AwaitTask.h"
#include "FakeHttpServer.h"
#include "TestRegistry.h"
#include "platform/SettableConnectivitySource.h"
#include "updater/DownloadError.h"
#include "updater/FileDownloader.h"
#include "updater/SelfUpdater.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>

namespace {

// The one-second stall limit lets a silent server fail quickly, while the hard limit stays far
// enough above it not to end the download first.
FileDownloader::Options quickOptions()
{
    FileDownloader::Options options;
    options.stallTimeout = std::chrono::seconds(1);
    options.hardTimeout = std::chrono::seconds(20);
    return options;
}

// An unreadable file gives a marker text, so that it can't be mistaken for an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// This is the process's high-water mark, in KiB on Linux. It never falls, so the difference
// between two readings shows how much the peak grew in between.
long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// Downloads through curl: every way one ends maps to one error, and only a complete 2xx answer
// replaces the destination.
class FileDownloaderTest : public QObject
{
    Q_OBJECT

private slots:
    void outcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("fails");
        QTest::newRow("404") << 404 << true;
        QTest::newRow("500") << 500 << true;
        QTest::newRow("200") << 200 << false;
        QTest::newRow("206") << 206 << false;
    }
    void outcomes()
    {
        QFETCH(int, status);
        QFETCH(bool, fails);
        FakeHttpServer server;
        server.on("GET", QStringLiteral("/release.zip"), FakeHttpServer::Reply::text(status, "new archive"));
        QTemporaryDir folder;
        const QString destination = folder.filePath(QStringLiteral("update.zip"));
        // An older archive already sits at the destination: a failed download must leave it
        // untouched, and a successful one must replace it.
        QFile existing(destination);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("old archive");
        existing.close();

        FileDownloader downloader(quickOptions());
        if (fails) {
            const auto error =
                awaitError<DownloadError>(downloader.download(server.url(QStringLiteral("/release.zip")), destination));
            QCOMPARE(error.kind(), DownloadError::Kind::httpStatus);
            QCOMPARE(error.status(), status);
            QCOMPARE(contents(destination), QByteArray("old archive"));
        } else {
            awaitTask(downloader.download(server.url(QStringLiteral("/release.zip")), destination));
            QCOMPARE(contents(destination), QByteArray("new archive"));
        }
        // Whatever the outcome, no second file, such as a partial download, may be listed beside
        // the archive.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("update.zip")});
    }

    void reportsProgressAgainstLength()
    {
        FakeHttpServer server;
        const QByteArray body(300'000, 'x');
        server.on("GET", QStringLiteral("/sized.zip"), FakeHttpServer::Reply::text(200, body));
        QTemporaryDir folder;
        FileDownloader downloader(quickOptions());
        QSignalSpy progress(&downloader, &FileDownloader::progress);
        awaitTask(
            downloader.download(server.url(QStringLiteral("/sized.zip")), folder.filePath(QStringLiteral("a.zip"))));
        QVERIFY(!progress.isEmpty());
        // The signal carries the bytes received, then the total. At the end both must equal the
        // body's 300,000 bytes.
        QCOMPARE(progress.last().at(0).toLongLong(), qint64(body.size()));
        QCOMPARE(progress.last().at(1).toLongLong(), qint64(body.size()));
    }

    void withoutLengthTotalIsUnknown()
    {
        FakeHttpServer server;
        // The body is written out in chunked form: a chunk of 3 bytes, "abc", then the zero-length
        // chunk that ends it. Just "abc" may reach the file.
        FakeHttpServer::Reply chunked = FakeHttpServer::Reply::text(200, "3\r\nabc\r\n0\r\n\r\n");
        server.on("GET", QStringLiteral("/unsized.zip"), chunked.withHeader("Transfer-Encoding", "chunked"));
        QTemporaryDir folder;
        const QString destination = folder.filePath(QStringLiteral("a.zip"));
        FileDownloader downloader(quickOptions());
        QSignalSpy progress(&downloader, &FileDownloader::progress);
        awaitTask(downloader.download(server.url(QStringLiteral("/unsized.zip")), destination));
        QCOMPARE(contents(destination), QByteArray("abc"));
        QVERIFY(!progress.isEmpty());
        // No length was announced, so the total is reported as -1, not 0.
        QCOMPARE(progress.last().at(1).toLongLong(), qint64(-1));
    }

    void stallTimesOut()
    {
        FakeHttpServer server;
        server.on("GET", QStringLiteral("/stall.zip"), FakeHttpServer::Reply::hang());
        QTemporaryDir folder;
        FileDownloader downloader(quickOptions());
        const auto error = awaitError<DownloadError>(
            downloader.download(server.url(QStringLiteral("/stall.zip")), folder.filePath(QStringLiteral("a.zip"))));
        QCOMPARE(error.kind(), DownloadError::Kind::timedOut);
    }

    void waitsForNetworkWithinHardTimeout()
    {
        SettableConnectivitySource connectivity;
        connectivity.report(ConnectivitySource::Reachability::offline);
        FileDownloader::Options options = quickOptions();
        // Shortened from 20 seconds, since this test has to wait until the download gives up.
        options.hardTimeout = std::chrono::seconds(1);
        // The options hold a bare pointer, so the source is declared before the downloader and
        // outlives it.
        options.connectivity = &connectivity;
        FakeHttpServer server;
        QTemporaryDir folder;
        FileDownloader downloader(options);
        const auto error = awaitError<DownloadError>(
            downloader.download(server.url(QStringLiteral("/a.zip")), folder.filePath(QStringLiteral("a.zip"))));
        QCOMPARE(error.kind(), DownloadError::Kind::timedOut);
        // While offline, no request may reach the server at all.
        QVERIFY(server.requests().isEmpty());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("kind");
        QTest::newRow("missing folder") << "missing folder" << int(DownloadError::Kind::fileSystem);
        QTest::newRow("redirect to http") << "redirect" << int(DownloadError::Kind::transport);
        QTest::newRow("no curl") << "no curl" << int(DownloadError::Kind::transport);
        QTest::newRow("connection dropped") << "drop" << int(DownloadError::Kind::transport);
    }
    // Starts from a download that would succeed and changes one thing for each situation, so the
    // error can be put down to that change.
    void failures()
    {
        QFETCH(QString, situation);
        QFETCH(int, kind);
        FakeHttpServer server;
        // The redirect's target answers 200 with a body, so a downloader that followed it would
        // succeed and fail this row.
        server.on("GET", QStringLiteral("/moved.zip"),
                  FakeHttpServer::Reply::redirect(302, server.url(QStringLiteral("/a.zip"))));
        server.on("GET", QStringLiteral("/a.zip"), FakeHttpServer::Reply::text(200, "body"));
        server.on("GET", QStringLiteral("/drop.zip"), FakeHttpServer::Reply::drop());
        QTemporaryDir folder;
        FileDownloader::Options options = quickOptions();
        QString destination = folder.filePath(QStringLiteral("update.zip"));
        QUrl source = server.url(QStringLiteral("/a.zip"));
        if (situation == QLatin1String("missing folder"))
            destination = folder.filePath(QStringLiteral("missing/update.zip"));
        if (situation == QLatin1String("redirect"))
            source = server.url(QStringLiteral("/moved.zip"));
        // A path inside the fresh temporary folder, where no such program exists.
        if (situation == QLatin1String("no curl"))
            options.curl = folder.filePath(QStringLiteral("no-such-curl"));
        if (situation == QLatin1String("drop"))
            source = server.url(QStringLiteral("/drop.zip"));
        FileDownloader downloader(options);
        const auto error = awaitError<DownloadError>(downloader.download(source, destination));
        QCOMPARE(int(error.kind()), kind);
        QVERIFY(!QFile::exists(destination));
    }

    void hashingReadsInPieces()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("large.zip"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sets the length to 200 MiB without building that much data in memory, which would raise
        // the peak before the first reading.
        QVERIFY(file.resize(200LL * 1024 * 1024));
        file.close();
        const long before = peakResidentKiB();
        // A SHA-256 digest has 32 bytes, which makes 64 hexadecimal digits.
        QCOMPARE(SelfUpdater::sha256OfFile(path).size(), 64);
        // The limit is 32 * 1024 KiB, or 32 MiB. Loading the file whole would need about 200 MiB.
        QVERIFY2(peakResidentKiB() - before < 32 * 1024, "hashing must not read the whole file at once");
    }
};

TICKWELL_TEST(FileDownloaderTest)
#include "FileDownloaderTest.moc"
