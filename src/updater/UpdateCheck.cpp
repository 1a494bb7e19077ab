/*
 * Runs one update check as a chain of coroutines: the cask is fetched and parsed, its version
 * compared with the running one, and the result shown or, for an accepted offer, passed to the
 * updater. The cask and the parsed version live in the frame of `perform` and go down the chain by
 * reference, which holds because each step is awaited before that frame ends. The check object and
 * its presenter must outlive the running task. Failures end in a log line, and in a message where
 * the user should see one.
 */
#include "UpdateCheck.h"

#include "InstalledBundle.h"
#include "SelfUpdaterLaunch.h"
#include "UpdateCheckPresenter.h"
#include "UpdateCheckTranslations.h"
#include "UpdaterLog.h"
#include "net/HttpRequest.h"
#include "net/NetworkError.h"
#include "net/SafeNetworkRequest.h"

#include <QFile>
#include <QFileInfo>

QCoro::Task<std::optional<KelCaskFile>> fetchCaskFile(QNetworkAccessManager *network, const QUrl &url,
                                                      std::chrono::milliseconds timeout)
{
    // Stays empty when the request fails or the status is no success, so those cases reach the
    // parser as empty text instead of returning early.
    QString text;
    if (url.isLocalFile()) {
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly)) {
            UpdaterLog::text(QStringLiteral("The content of the URL for the CaskFile could not be retrieved"));
            co_return std::nullopt;
        }
        // Reads at most 1 MiB (1,048,576 bytes); anything beyond that is cut off before parsing.
        text = QString::fromUtf8(file.read(1024 * 1024));
    } else {
        try {
            const SafeNetworkRequest request(network, timeout);
            HttpRequest get;
            get.method = "GET";
            get.url = url;
            const HttpResponse response = co_await request.send(get);
            if (response.isSuccess())
                text = QString::fromUtf8(response.body);
            else
                UpdaterLog::text(QStringLiteral("The release endpoint answered with status %1").arg(response.status));
        } catch (const NetworkError &error) {
            UpdaterLog::text(QStringLiteral("The release endpoint could not be reached: ") + error.logDescription());
        }
    }
    co_return KelCaskFile::parse(text);
}

// The setup is taken over by value, but the presenter is only referenced and stays owned by the
// caller.
UpdateCheck::UpdateCheck(Setup setup, UpdateCheckPresenter &presenter)
    : m_setup(std::move(setup)), m_presenter(presenter)
{
}

// Returns the check itself so that calls can be chained. The callback is read when an offer is put
// together, so set it before `perform` starts.
UpdateCheck &UpdateCheck::withReleaseNotesUrlCallback(std::function<std::optional<QUrl>(const KelCaskFile &)> callback)
{
    m_releaseNotesUrlCallback = std::move(callback);
    return *this;
}

QCoro::Task<> UpdateCheck::perform()
{
    const auto cask = co_await fetchCaskFile(m_setup.network, m_setup.caskUrl, m_setup.caskTimeout);
    if (!cask) {
        // User name and password are removed from the address, which keeps them out of the log.
        UpdaterLog::text(QStringLiteral("The contents of the CaskFile at '%1' could not be retrieved.")
                             .arg(m_setup.caskUrl.toString(QUrl::RemoveUserInfo)));
        co_await showCheckFailed();
        co_return;
    }
    // A cask that was read but has no usable version ends like one that could not be fetched:
    // there is nothing to compare.
    const auto latest = AppVersion::parse(cask->version());
    if (!latest) {
        UpdaterLog::text(QStringLiteral("The version string from the CaskFile could not be read."));
        co_await showCheckFailed();
        co_return;
    }
    UpdaterLog::text(
        QStringLiteral("The latest version read from '%1' is: %2.").arg(m_setup.caskUrl.fileName(), latest->logText()));
    UpdaterLog::text(QStringLiteral("The current version is %1.").arg(m_setup.current.logText()));
    // The comparison is strict, so an equal version, or a running one newer than the cask, counts
    // as up to date.
    if (m_setup.current < *latest)
        co_await showUpdateAvailable(*cask, *latest);
    else
        co_await showUpToDate();
}

// Every argument of an awaited call here is a named object: GCC 12 can destroy temporaries of an
// awaited expression twice.
QCoro::Task<> UpdateCheck::showUpToDate()
{
    UpdaterLog::text(QStringLiteral("Application is up-to-date!"));
    // A check the user did not ask for leaves only the log line.
    if (!m_setup.isInteractive)
        co_return;
    const QString message = fillingPlaceholder(UpdateCheckTranslations::appIsUpToDate, m_setup.bundleName);
    co_await m_presenter.showMessage(message, UpdateCheckTranslations::appIsUpToDateDescription,
                                     UpdateCheckTranslations::buttonOK);
}

QCoro::Task<> UpdateCheck::showCheckFailed()
{
    UpdaterLog::text(QStringLiteral("Could not retrieve update manifest!"));
    if (m_setup.isInteractive)
        co_await m_presenter.showMessage(UpdateCheckTranslations::couldNotRetrieveUpdate,
                                         UpdateCheckTranslations::couldNotRetrieveUpdateDescription,
                                         UpdateCheckTranslations::buttonOK);
}

QCoro::Task<> UpdateCheck::showUpdateAvailable(const KelCaskFile &cask, const AppVersion &latest)
{
    UpdaterLog::text(QStringLiteral("A newer version is available!"));
    UpdateCheckPresenter::Offer offer;
    offer.title = fillingPlaceholder(UpdateCheckTranslations::updateAvailable, m_setup.bundleName);
    offer.subtitle = fillingPlaceholder(UpdateCheckTranslations::updateAvailableSubtitle, latest.version());
    offer.description = UpdateCheckTranslations::updateAvailableDescription;
    offer.installTitle = UpdateCheckTranslations::buttonInstall;
    offer.dismissTitle = UpdateCheckTranslations::buttonDismiss;
    offer.releaseNotesTitle = UpdateCheckTranslations::buttonViewReleaseNotes;
    // Without a callback `releaseNotes` stays empty, and the offer then has no release-notes
    // button.
    if (m_releaseNotesUrlCallback)
        offer.releaseNotes = m_releaseNotesUrlCallback(cask);
    // The user is waiting for the answer to an interactive check, so its window may come to the
    // front; a background check only asks for attention.
    offer.urgency = m_setup.isInteractive ? KelAlertUrgency::bringToFront : KelAlertUrgency::urgentRequestAttention;
    if (co_await m_presenter.showOffer(offer) == UpdateCheckPresenter::Answer::install)
        co_await install(cask, latest);
}

QCoro::Task<> UpdateCheck::install(const KelCaskFile &cask, const AppVersion &latest)
{
    // Tested before the quit question, so nobody is asked to agree to a quit that cannot lead to
    // an install. Either failed condition takes the website path, and without a website the
    // install ends with the log line.
    if (!InstallFolder::isReplaceable(m_setup.installFolder) || !QFileInfo(m_setup.updaterProgram).isExecutable()) {
        UpdaterLog::text(QStringLiteral("%1 is not a release folder this user may replace; opening the website.")
                             .arg(m_setup.installFolder));
        if (m_setup.website)
            m_presenter.openURL(*m_setup.website);
        co_return;
    }
    // Without a `confirmQuit` callback the consent stays empty and the install goes on; only an
    // empty consent returned by the callback cancels it.
    QuitConsent consent;
    if (m_setup.confirmQuit) {
        consent = co_await m_setup.confirmQuit();
        if (!consent) {
            UpdaterLog::text(QStringLiteral("The install was cancelled: the application was not to quit."));
            co_return;
        }
    }
    // Stays 0 unless the launch stores a process id, and `ended` answers false for 0.
    qint64 updater = 0;
    const QString failure = SelfUpdaterLaunch::launch({m_setup.updaterProgram, m_setup.updaterFolder,
                                                       ReleaseManifest{cask.url(), cask.sha256()},
                                                       m_setup.installFolder, latest.version(), m_setup.bundleName},
                                                      &updater);
    if (failure.isEmpty()) {
        // The updater ends this application once it holds the release. While it runs, the consent
        // holds for the end it brings; once it gave up (a failed download, the network gone) the
        // application runs on, and the consent goes with it. An end that cannot be watched keeps it.
        if (m_setup.updaterRuns)
            m_setup.updaterRuns(latest.version());
        // This wait can span the whole download. `consent` is a local of this coroutine, so it
        // lives through the wait and is dropped on return unless `keep` was called.
        if (!co_await SelfUpdaterLaunch::ended(updater))
            consent.keep();
        // Reached only while this application still runs, so the version announced before the wait
        // is withdrawn.
        if (m_setup.updaterRuns)
            m_setup.updaterRuns(std::nullopt);
        co_return;
    }
    // The application runs on: what was agreed to for this install holds for no later end.
    consent = QuitConsent{};
    // The consent is given up before this wait, so a quit while the message is open is not covered
    // by it. `failure` is the reason `launch` has already logged.
    co_await m_presenter.showMessage(UpdateCheckTranslations::updaterNotStarted, failure,
                                     UpdateCheckTranslations::buttonOK);
}
