#pragma once

#include "core/NudgeAuthorizationStatus.h"

#include <QCoroTask>

// The desktop's notifications as nudges would reach them. Nothing calls them yet: nudges have no
// firing rule.
class NudgeNotificationDelivering
{
public:
    virtual ~NudgeNotificationDelivering() = default;

    virtual QCoro::Task<NudgeAuthorizationStatus> authorizationStatus() = 0;
    virtual QCoro::Task<bool> requestAuthorization() = 0;
    virtual QCoro::Task<> deliverNudge() = 0;

protected:
    NudgeNotificationDelivering() = default;
    NudgeNotificationDelivering(const NudgeNotificationDelivering &) = default;
    NudgeNotificationDelivering &operator=(const NudgeNotificationDelivering &) = default;
};
