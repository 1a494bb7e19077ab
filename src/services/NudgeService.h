#pragma once

#include "NudgeNotificationDelivering.h"
#include "core/NudgeAuthorizing.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

// The place of periodic nudges. Nudges have no firing rule yet: the service keeps its initial state
// for its whole life (no timer, no handled slot, permission not determined), so the nudges
// settings never warn, and its entry points are cheap. Main thread only.
class NudgeService : public NudgeAuthorizing
{
    Q_OBJECT

public:
    explicit NudgeService(std::unique_ptr<NudgeNotificationDelivering> notifications, QObject *parent = nullptr);

    bool hasTimer() const { return m_timer != nullptr; }
    std::optional<QDateTime> lastHandledSlot() const { return m_lastHandledSlot; }
    NudgeAuthorizationStatus authorizationStatus() const override { return m_authorizationStatus; }

    // Run when the application becomes active and when the nudges settings show: resumes once on
    // the main thread and changes nothing.
    QCoro::Task<> activate() override;

signals:
    void timerChanged();
    void lastHandledSlotChanged();

private:
    std::unique_ptr<NudgeNotificationDelivering> m_notifications;
    std::unique_ptr<QTimer> m_timer;
    std::optional<QDateTime> m_lastHandledSlot;
    NudgeAuthorizationStatus m_authorizationStatus = NudgeAuthorizationStatus::notDetermined;
};
