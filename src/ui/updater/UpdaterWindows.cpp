/*
 * Implements the updater's windows: a progress window run by its own controller, and an error
 * alert awaited as a coroutine. showProgress must come before closeProgress has anything to close;
 * showError needs neither, as it builds its own alert and suspends until that is finished.
 */
#include "UpdaterWindows.h"

#include "LaterDeleted.h"
#include "ProgressWindow.h"
#include "WindowPlacement.h"
#include "ui/theme/AlertText.h"
#include "updater/SelfUpdaterTranslations.h"
#include "updater/UpdateCheckTranslations.h"

#include <QCoroSignal>
#include <QMessageBox>

UpdaterWindows::UpdaterWindows(QString appName) : m_appName(std::move(appName)) {}

// Defined here because the header only forward-declares ProgressWindowController, and unique_ptr
// needs the complete type to delete it.
UpdaterWindows::~UpdaterWindows() = default;

void UpdaterWindows::showProgress(ProgressWindowState &state)
{
    // A second call replaces the controller and destroys the earlier one. The final 0 is the step
    // during which byte progress is shown.
    m_progress = std::make_unique<ProgressWindowController>(
        state, ProgressWindow::Texts{fillingPlaceholder(SelfUpdaterTranslations::updatingApp, m_appName),
                                     SelfUpdaterTranslations::waitingForDownloadSize,
                                     SelfUpdaterTranslations::downloadProgress, 0});
    m_progress->show();
}

void UpdaterWindows::closeProgress()
{
    // The controller is kept after closing, so progress() still returns it.
    if (m_progress)
        m_progress->close();
}

QMessageBox *UpdaterWindows::makeErrorAlert(const QString &appName, const QString &message)
{
    const QString title = fillingPlaceholder(SelfUpdaterTranslations::updateFailedTitle, appName);
    auto *alert = new QMessageBox(QMessageBox::Critical, title, QString());
    alert->setObjectName(QStringLiteral("updaterErrorAlert"));
    setAlertText(*alert, title, message);
    alert->addButton(SelfUpdaterTranslations::buttonOK, QMessageBox::AcceptRole);
    widenAlert(*alert);
    return alert;
}

QCoro::Task<> UpdaterWindows::showError(const QString &message)
{
    const LaterDeleted<QMessageBox> alert(makeErrorAlert(m_appName, message));
    alert->setWindowModality(Qt::ApplicationModal);
    alert->open();
    WindowPlacement::placeCentredRaised(*alert);
    WindowPlacement::applyUrgency(*alert, KelAlertUrgency::bringToFront);
    co_await qCoro(alert.get(), &QDialog::finished);
}
