#pragma once

#include "ReminderAuthorization.h"

#include <QCoroTask>
#include <QObject>

// The notification permission of the inactivity reminder as its settings show it.
class ReminderAuthorizing : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~ReminderAuthorizing() override = default;

    virtual ReminderAuthorization authorization() const = 0;
    // Reads the permission again; asks for it first when `request`, the reminder is on and it
    // has not been decided.
    virtual QCoro::Task<> refreshAuthorization(bool request) = 0;

signals:
    void authorizationChanged();
};
