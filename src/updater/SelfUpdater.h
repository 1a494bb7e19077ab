#pragma once

#include "FileDownloader.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

class ConnectivitySource;
class ProgressWindowState;
class SelfUpdaterPresenter;
struct ReleaseManifest;

// The updater application's one run: reads "update.json", downloads the release archive, checks its
// SHA-256, unpacks it beside the install folder, quits the running copies, swaps the folders (the
// old one comes back on any failure), cleans up and starts the new copy. Every tool runs with an
// argument list; every step's result is checked.
class SelfUpdater
{
public:
    struct Configuration {
        QString appName;
        QString identifier;
        // The folder the running application was started from; the one replaced.
        QString installFolder;
        // The version the check offered; the archive must hold exactly it.
        QString offeredVersion;
        // The updater folder as shown ("~/…") and as used.
        QString selfUpdaterPath;
        QString updaterPath;
        FileDownloader::Options download;
        std::chrono::milliseconds quitTimeout{10'000};
        std::chrono::milliseconds quitPollInterval{200};
    };

    static inline const QString archiveName = QStringLiteral("update.zip");
    static inline const QString manifestName = QStringLiteral("update.json");
    static inline const QString successMarkerName = QStringLiteral("upgrade.success");

    SelfUpdater(const Configuration &configuration, SelfUpdaterPresenter &presenter);
    ~SelfUpdater();

    // 0 after an installation, 1 after a failure (reported to the user).
    QCoro::Task<int> run();

    // The download URL when `text` is https (http to loopback) and names a file: its last path
    // segment, decoded, is not empty, "." or "..", and holds no "/" or "\"; else none.
    static std::optional<QUrl> validatedDownloadURL(const QString &text);
    // 64 hex digits, in either case.
    static bool isDigest(const QString &text);
    // The SHA-256 of a file in lower-case hex, read in pieces; empty when unreadable.
    static QString sha256OfFile(const QString &path);

private:
    // The steps; each failure is the message the user is shown.
    QCoro::Task<std::optional<QString>> update();
    void logBanner() const;
    std::optional<ReleaseManifest> readManifest() const;
    QCoro::Task<std::optional<QString>> downloadAndVerify(const QUrl &url, const QString &expectedDigest);
    bool install(const QString &newFolder);
    void cleanUp() const;
    QString archivePath() const;

    Configuration m_config;
    SelfUpdaterPresenter &m_presenter;
    std::unique_ptr<ProgressWindowState> m_progress;
};
