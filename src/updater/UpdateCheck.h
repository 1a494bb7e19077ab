#pragma once

#include "AppVersion.h"
#include "KelCaskFile.h"
#include "platform/QuitConsent.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class UpdateCheckPresenter;

// One check for a newer release, run inside the application: reads the cask file, compares its
// version with the running one and says "up to date" or "failed" (only when the user asked) or
// offers the release (always). Install hands over to the updater application when the install
// folder may be replaced, else opens the website. Logs through UpdaterLog. Main thread; nothing
// blocks it.
class UpdateCheck
{
public:
    struct Setup {
        QUrl caskUrl;
        bool isInteractive = false;
        QString bundleName;
        AppVersion current{QString()};
        // Where Install goes for a folder that is not replaced here (a distribution package).
        std::optional<QUrl> website;
        // The folder the application runs from; replaced only when InstallFolder allows.
        QString installFolder;
        // The built updater beside the application, and the folder it is copied to.
        QString updaterProgram;
        QString updaterFolder;
        QNetworkAccessManager *network = nullptr;
        std::chrono::milliseconds caskTimeout{10'000};
        // Asked before the updater starts, as the updater quits this application the way a quit
        // does: a refusal keeps the application running and installs nothing. The consent holds only
        // while the updater it was given for runs.
        std::function<QCoro::Task<QuitConsent>()> confirmQuit;
        // Told the version an updater was started for, and none once it ended without ending this
        // application (it gave up, or its end cannot be watched).
        std::function<void(std::optional<QString> version)> updaterRuns;
    };

    explicit UpdateCheck(Setup setup, UpdateCheckPresenter &presenter);

    UpdateCheck &withReleaseNotesUrlCallback(std::function<std::optional<QUrl>(const KelCaskFile &)> callback);

    QCoro::Task<> perform();

private:
    QCoro::Task<> showUpToDate();
    QCoro::Task<> showCheckFailed();
    QCoro::Task<> showUpdateAvailable(const KelCaskFile &cask, const AppVersion &latest);
    QCoro::Task<> install(const KelCaskFile &cask, const AppVersion &latest);

    Setup m_setup;
    UpdateCheckPresenter &m_presenter;
    std::function<std::optional<QUrl>(const KelCaskFile &)> m_releaseNotesUrlCallback;
};

// The cask file at `url` (https, http to loopback, or a file); none after a logged reason.
QCoro::Task<std::optional<KelCaskFile>> fetchCaskFile(QNetworkAccessManager *network, const QUrl &url,
                                                      std::chrono::milliseconds timeout);
