/*
 * Holds the nudges' delivery object without calling it; activation only yields to the event loop
 * and then ends.
 */
#include "NudgeService.h"

#include <QCoroTimer>
#include <chrono>

NudgeService::NudgeService(std::unique_ptr<NudgeNotificationDelivering> notifications, QObject *parent)
    : NudgeAuthorizing(parent), m_notifications(std::move(notifications))
{
}

QCoro::Task<> NudgeService::activate()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}
