#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>

class ConnectivitySource;

// Fetches one file with curl into a destination, reporting progress. curl writes "<destination>.part"
// (with the response headers beside it), which takes the destination's place only after a complete
// 2xx answer, so a failed download leaves the destination untouched. Only https is fetched (http as
// well from a loopback address, which tests use) and redirects lead to https only. Fails with
// DownloadError.
class FileDownloader : public QObject
{
    Q_OBJECT

public:
    struct Options {
        std::chrono::seconds stallTimeout{30};
        std::chrono::seconds hardTimeout{900};
        QString curl = QStringLiteral("curl");
        // Without a network the download waits for one, within the hard time-out. Not owned.
        ConnectivitySource *connectivity = nullptr;
    };

    // Progress reports come at most this often.
    static constexpr std::chrono::milliseconds progressInterval{33};

    explicit FileDownloader(Options options, QObject *parent = nullptr);

    // The caller keeps both arguments alive until the task ends.
    QCoro::Task<> download(const QUrl &source, const QString &destination);

signals:
    // Bytes received so far and the size the last response announced (−1 without one).
    void progress(qint64 written, qint64 total);

private:
    QCoro::Task<> waitForNetwork();
    void reportProgress(const QString &partFile, const QString &headerFile);

    Options m_options;
    qint64 m_lastWritten = -2;
    qint64 m_lastTotal = -2;
};
