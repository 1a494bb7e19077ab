#pragma once

#include "KelAlertUrgency.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <optional>

// The update check's windows, as the check sees them. Each returns once its window is closed.
class UpdateCheckPresenter
{
public:
    struct Offer {
        QString title;
        QString subtitle;
        QString description;
        QString installTitle;
        QString dismissTitle;
        // The release-notes button, shown with an address; it opens it and leaves the offer open.
        QString releaseNotesTitle;
        std::optional<QUrl> releaseNotes;
        KelAlertUrgency urgency = KelAlertUrgency::bringToFront;
    };
    enum class Answer { install, dismiss };

    virtual ~UpdateCheckPresenter() = default;

    // An information box with one button.
    virtual QCoro::Task<> showMessage(const QString &message, const QString &informative, const QString &button) = 0;
    virtual QCoro::Task<Answer> showOffer(const Offer &offer) = 0;
    virtual void openURL(const QUrl &url) = 0;
    // A second request while a check runs brings its window forward.
    virtual void raise() = 0;
};
