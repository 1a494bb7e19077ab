// The update check's windows (the offer with and without release notes, up to date, failed) and
// the updater's (progress while waiting, at a quarter and extracting; the error alert).
#include "ScreenshotRegistry.h"

#ifdef TICKWELL_UPDATE_CHECK
#include "ui/updater/KelAlert.h"
#include "ui/updater/ProgressWindow.h"
#include "ui/updater/UpdateCheckDialogs.h"
#include "ui/updater/UpdaterWindows.h"
#include "updater/ProgressWindowState.h"
#include "updater/SelfUpdaterTranslations.h"
#include "updater/UpdateCheckTranslations.h"

#include <QMessageBox>

namespace {

// Registers the update check's dialogs and the updater's windows as screenshots, built from fixed
// sample values. One helper fills the offer that both offer shots pass to the alert; the other
// pairs a progress state with the window that reads it, and the three progress shots differ only
// in the step and byte counts they hand it. Each shot gives its widget to the caller as an owning
// pointer. All of it is compiled only when TICKWELL_UPDATE_CHECK is defined.
UpdateCheckPresenter::Offer offer(bool releaseNotes)
{
    UpdateCheckPresenter::Offer offer;
    offer.title = fillingPlaceholder(UpdateCheckTranslations::updateAvailable, QStringLiteral("Tickwell"));
    offer.subtitle = fillingPlaceholder(UpdateCheckTranslations::updateAvailableSubtitle, QStringLiteral("1.4.1"));
    offer.description = UpdateCheckTranslations::updateAvailableDescription;
    offer.installTitle = UpdateCheckTranslations::buttonInstall;
    offer.dismissTitle = UpdateCheckTranslations::buttonDismiss;
    offer.releaseNotesTitle = UpdateCheckTranslations::buttonViewReleaseNotes;
    // Without release notes the link keeps its default value, although the title of its button is
    // filled in either way.
    if (releaseNotes)
        offer.releaseNotes = QUrl(QStringLiteral("https://tickwell.app/releases/1.4.1"));
    return offer;
}

// The window owns its state.
std::unique_ptr<QWidget> progress(int step, qint64 written, qint64 total)
{
    // Created without a parent because the window takes the state by reference and so has to be
    // constructed after it.
    auto *state = new ProgressWindowState(
        {SelfUpdaterTranslations::downloadingUpdate, SelfUpdaterTranslations::extractingUpdate,
         fillingPlaceholder(SelfUpdaterTranslations::restartingApp, QStringLiteral("Tickwell"))},
        step);
    state->setBytes(written, total);
    auto window = std::make_unique<ProgressWindow>(
        *state, ProgressWindow::Texts{
                    fillingPlaceholder(SelfUpdaterTranslations::updatingApp, QStringLiteral("Tickwell")),
                    SelfUpdaterTranslations::waitingForDownloadSize, SelfUpdaterTranslations::downloadProgress, 0});
    // Qt deletes children in the base class destructor, so the state outlives ProgressWindow's own
    // destructor and members.
    state->setParent(window.get());
    return window;
}

} // namespace

TICKWELL_SCREENSHOT(update, offer)
{
    // The callback ignores the answer, so the alert is only drawn.
    return std::unique_ptr<QWidget>(UpdateCheckDialogs::makeOfferAlert(offer(false), [](auto) {}));
}

TICKWELL_SCREENSHOT(update, offer_release_notes)
{
    return std::unique_ptr<QWidget>(UpdateCheckDialogs::makeOfferAlert(offer(true), [](auto) {}));
}

TICKWELL_SCREENSHOT(update, up_to_date)
{
    return std::unique_ptr<QWidget>(UpdateCheckDialogs::makeMessage(QStringLiteral("Tickwell is up-to-date!"),
                                                                    UpdateCheckTranslations::appIsUpToDateDescription,
                                                                    UpdateCheckTranslations::buttonOK));
}

TICKWELL_SCREENSHOT(update, check_failed)
{
    return std::unique_ptr<QWidget>(UpdateCheckDialogs::makeMessage(
        UpdateCheckTranslations::couldNotRetrieveUpdate, UpdateCheckTranslations::couldNotRetrieveUpdateDescription,
        UpdateCheckTranslations::buttonOK));
}

TICKWELL_SCREENSHOT(updater, progress_waiting)
{
    // Nothing written and a total of -1: the size is not known yet.
    return progress(0, 0, -1);
}

TICKWELL_SCREENSHOT(updater, progress_quarter)
{
    // 2,500,000 of 10,000,000 bytes is 25 percent.
    return progress(0, 2'500'000, 10'000'000);
}

TICKWELL_SCREENSHOT(updater, progress_extracting)
{
    // Step 1 is the second title in the state's list, extractingUpdate, with the download's bytes
    // complete.
    return progress(1, 10'000'000, 10'000'000);
}

TICKWELL_SCREENSHOT(updater, error)
{
    return std::unique_ptr<QWidget>(
        UpdaterWindows::makeErrorAlert(QStringLiteral("Tickwell"), SelfUpdaterTranslations::checksumMismatch));
}
#endif
