#pragma once

#include "InactivityReminderDelivering.h"
#include "core/ReminderAuthorizing.h"
#include "core/ReminderRescheduling.h"
#include "core/ReminderStarting.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>

class AppModel;
class InactivityReminderPreferences;

// Reminds the user once a day, at the time of day the active profile chose, by a desktop
// notification when nothing has been tracked that day; and keeps the scheduled reminders of the
// desktop in step (InactivityReminderService+Scheduling.cpp).
//
// A minute timer, re-armed to half a second past each whole minute, checks whether the reminder is
// due; the store is read only in the reminder's minute. The asynchronous steps are coroutines on
// the main thread that end at their next step once the service is gone. `checking` and
// `requestingPermission` keep checks and permission requests from overlapping. Any number of
// `reschedule` requests during a scheduling pass give exactly one more pass.
//
// In test mode (in-memory, test-runner or preview runs) it starts no timer and no task.
class InactivityReminderService : public ReminderAuthorizing, public ReminderRescheduling, public ReminderStarting
{
    Q_OBJECT

public:
    InactivityReminderService(AppModel &app, std::unique_ptr<InactivityReminderDelivering> notifications,
                              QObject *parent = nullptr);
    ~InactivityReminderService() override;

    bool isTestMode() const { return m_testMode; }
    bool hasTimer() const { return m_timer.isActive(); }
    bool checking() const { return m_checking; }
    bool requestingPermission() const { return m_requestingPermission; }
    // Whether the schedule loop runs; the application waits for it before it quits.
    bool isScheduling() const { return m_scheduling; }
    int scheduleRevision() const { return m_scheduleRevision; }
    bool schedulingFailed() const { return m_schedulingFailed; }
    ReminderAuthorization authorization() const override { return m_authorization; }

    // Replaces the minute timer (none while reminders are off), reschedules and, while they are
    // on, reads the permission (asking for it when `requestPermission` and not yet determined).
    void start(bool requestPermission) override;
    // Reads the permission; asks for it first when `request`, reminders are on, it is not
    // determined and no request runs. Rescheduled after a request.
    QCoro::Task<> refreshAuthorization(bool request) override;
    QCoro::Task<> checkForReminder(QDateTime now);
    // In the reminder's minute and `shouldRemind`.
    bool isReminderDue(const QDateTime &now) const;
    // Reminders on, not yet reminded today, today not hidden, the profile's own store open (not its
    // stand-in), nothing tracked today, nothing running, and no day off that covers the day's goal.
    // A failed read logs and gives false.
    bool shouldRemind(const QDateTime &now) const;

    // ---- Scheduling (InactivityReminderService+Scheduling.cpp) ----
    // Starts the schedule loop, or asks the running one for one more pass. Returns at once.
    void reschedule() override;
    // At quit: asks for a last pass and waits until the schedule loop has ended, at most `limit`.
    // True when it ended in time.
    QCoro::Task<bool> finishScheduling(std::chrono::milliseconds limit);
    // Counts a scheduled reminder the desktop already showed today at the reminder's minute as
    // today's reminder.
    void markDeliveredScheduledReminder(const QDateTime &now);

signals:
    void timerChanged();
    void checkingChanged();
    void requestingPermissionChanged();
    void schedulingChanged();
    void scheduleRevisionChanged();
    void schedulingFailedChanged();

private:
    // Hour × 60 + minute of the local time.
    static int minutesSinceMidnight(const QDateTime &instant);
    InactivityReminderPreferences &reminderPreferences() const;
    void armTimer();
    QCoro::Task<> tick();
    QCoro::Task<> runScheduleLoop();
    QCoro::Task<> runSchedulingPass(QDateTime now);
    void setChecking(bool checking);
    void setRequestingPermission(bool requesting);
    void setScheduling(bool scheduling);
    void setSchedulingFailed(bool failed);
    void setAuthorization(ReminderAuthorization authorization);

    AppModel &m_app;
    std::unique_ptr<InactivityReminderDelivering> m_notifications;
    bool m_testMode;
    QTimer m_timer;
    bool m_checking = false;
    bool m_requestingPermission = false;
    bool m_scheduling = false;
    int m_scheduleRevision = 0;
    bool m_schedulingFailed = false;
    ReminderAuthorization m_authorization = ReminderAuthorization::notDetermined;
};
