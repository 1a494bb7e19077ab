#include "UpdaterWindows.h"

#include "ProgressWindow.h"
#include "WindowPlacement.h"
#include "updater/SelfUpdaterTranslations.h"
#include "updater/UpdateCheckTranslations.h"

#include <QCoroSignal>
#include <QMessageBox>
#include <QPointer>

UpdaterWindows::UpdaterWindows(QString appName) : m_appName(std::move(appName)) {}

UpdaterWindows::~UpdaterWindows() = default;

void UpdaterWindows::showProgress(ProgressWindowState &state)
{
    m_progress = std::make_unique<ProgressWindowController>(
        state, ProgressWindow::Texts{fillingPlaceholder(SelfUpdaterTranslations::updatingApp, m_appName),
                                     SelfUpdaterTranslations::waitingForDownloadSize,
                                     SelfUpdaterTranslations::downloadProgress, 0});
    m_progress->show();
}

void UpdaterWindows::closeProgress()
{
    if (m_progress)
        m_progress->close();
}

QMessageBox *UpdaterWindows::makeErrorAlert(const QString &appName, const QString &message)
{
    const QString title = fillingPlaceholder(SelfUpdaterTranslations::updateFailedTitle, appName);
    auto *alert = new QMessageBox(QMessageBox::Critical, title, title);
    alert->setObjectName(QStringLiteral("updaterErrorAlert"));
    alert->setInformativeText(message);
    alert->addButton(SelfUpdaterTranslations::buttonOK, QMessageBox::AcceptRole);
    WindowPlacement::widen(*alert);
    return alert;
}

QCoro::Task<> UpdaterWindows::showError(const QString &message)
{
    QPointer<QMessageBox> alert = makeErrorAlert(m_appName, message);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::ApplicationModal);
    alert->open();
    WindowPlacement::placeCentredRaised(*alert);
    WindowPlacement::applyUrgency(*alert, KelAlertUrgency::bringToFront);
    co_await qCoro(alert.data(), &QDialog::finished);
}
