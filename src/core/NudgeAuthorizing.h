#pragma once

#include "NudgeAuthorizationStatus.h"

#include <QCoroTask>
#include <QObject>

// The notification permission of the nudges as their settings show it.
class NudgeAuthorizing : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~NudgeAuthorizing() override = default;

    virtual NudgeAuthorizationStatus authorizationStatus() const = 0;
    // Run each time the nudges settings show.
    virtual QCoro::Task<> activate() = 0;

signals:
    void authorizationStatusChanged();
};
