#pragma once

#include "updater/UpdateCheckPresenter.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class KelAlert;
class QMessageBox;

// The update check's windows inside the application: information boxes for "up to date" and
// "failed", the KelAlert offer. Each opens without a nested event loop and is awaited.
class UpdateCheckDialogs final : public UpdateCheckPresenter
{
public:
    // Called on every dialog before it opens (the application themes them).
    using Decorate = std::function<void(QWidget &)>;

    explicit UpdateCheckDialogs(Decorate decorate = {});

    QCoro::Task<> showMessage(const QString &message, const QString &informative, const QString &button) override;
    QCoro::Task<Answer> showOffer(const Offer &offer) override;
    void openURL(const QUrl &url) override;
    void raise() override;
    // Closes the window shown, as Escape would.
    void closeShown();

    // Builds the offer's alert as `showOffer` shows it; answers `answer` when a button ends it.
    static KelAlert *makeOfferAlert(const Offer &offer, std::function<void(Answer)> answer);
    static QMessageBox *makeMessage(const QString &message, const QString &informative, const QString &button);

private:
    Decorate m_decorate;
    QPointer<QWidget> m_current;
};
