#pragma once

#include "NudgeNotificationDelivering.h"

// The nudges' delivery object. Holds no state and touches nothing of the desktop.
class SystemNudgeNotifications final : public NudgeNotificationDelivering
{
public:
    QCoro::Task<NudgeAuthorizationStatus> authorizationStatus() override
    {
        co_return NudgeAuthorizationStatus::notDetermined;
    }
    QCoro::Task<bool> requestAuthorization() override { co_return false; }
    QCoro::Task<> deliverNudge() override { co_return; }
};
