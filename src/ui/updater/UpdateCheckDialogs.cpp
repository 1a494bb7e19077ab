/*
 * Shows the update check's message box and offer alert and hands the outcome back through
 * coroutines. Each show method builds its window with the matching make method, passes it to
 * m_decorate while it is still hidden, records it in m_current and suspends until the window ends.
 * raise and closeShown work on m_current, a QPointer that turns null once its window is destroyed,
 * so a late call does nothing.
 */
#include "UpdateCheckDialogs.h"

#include "KelAlert.h"
#include "LaterDeleted.h"
#include "WindowPlacement.h"
#include "ui/theme/AlertText.h"

#include <QCoroSignal>
#include <QDesktopServices>
#include <QMessageBox>

UpdateCheckDialogs::UpdateCheckDialogs(Decorate decorate) : m_decorate(std::move(decorate)) {}

QMessageBox *UpdateCheckDialogs::makeMessage(const QString &message, const QString &informative, const QString &button)
{
    auto *box = new QMessageBox(QMessageBox::Information, message, QString());
    box->setObjectName(QStringLiteral("updateCheckMessage"));
    setAlertText(*box, message, informative);
    box->addButton(button, QMessageBox::AcceptRole);
    widenAlert(*box);
    return box;
}

KelAlert *UpdateCheckDialogs::makeOfferAlert(const Offer &offer, std::function<void(Answer)> answer)
{
    auto *alert = new KelAlert;
    alert->setObjectName(QStringLiteral("updateOffer"));
    // Both answering buttons finish with the same code 1, so only the callback tells them apart.
    // It runs before finish, so the answer is stored by the time the wait ends.
    alert->withInformation(offer.title, offer.subtitle, offer.description)
        .withPrimary(offer.installTitle,
                     [answer](KelAlert &self) {
                         answer(Answer::install);
                         self.finish(1);
                     })
        .withTertiary(true, offer.dismissTitle, [answer](KelAlert &self) {
            answer(Answer::dismiss);
            self.finish(1);
        });
    if (offer.releaseNotes) {
        // Copied because the button's handler can run after the caller's offer is gone. The
        // handler does not finish the alert, so the notes can be read before answering.
        const QUrl notes = *offer.releaseNotes;
        alert->withSecondary(true, offer.releaseNotesTitle, [notes](KelAlert &) { QDesktopServices::openUrl(notes); });
    }
    return alert;
}

QCoro::Task<> UpdateCheckDialogs::showMessage(const QString &message, const QString &informative, const QString &button)
{
    const LaterDeleted<QMessageBox> box(makeMessage(message, informative, button));
    if (m_decorate)
        m_decorate(*box);
    m_current = box.get();
    box->open();
    WindowPlacement::placeCentredRaised(*box);
    WindowPlacement::applyUrgency(*box, KelAlertUrgency::bringToFront);
    co_await qCoro(box.get(), &QDialog::finished);
}

QCoro::Task<UpdateCheckPresenter::Answer> UpdateCheckDialogs::showOffer(const Offer &offer)
{
    // Starts as dismiss, which is what the caller gets when the alert ends without either
    // answering button. It is shared because the button handlers hold copies of the callback.
    auto answer = std::make_shared<Answer>(Answer::dismiss);
    const LaterDeleted<KelAlert> alert(makeOfferAlert(offer, [answer](Answer given) { *answer = given; }));
    if (m_decorate)
        m_decorate(*alert);
    m_current = alert.get();
    co_await alert->runModal(offer.urgency);
    co_return *answer;
}

void UpdateCheckDialogs::openURL(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

void UpdateCheckDialogs::raise()
{
    if (m_current) {
        m_current->raise();
        m_current->activateWindow();
    }
}

void UpdateCheckDialogs::closeShown()
{
    if (auto *dialog = qobject_cast<QDialog *>(m_current.data()))
        dialog->reject();
}
