#pragma once

#include "platform/NotificationError.h"
#include "services/InactivityReminderDelivering.h"

#include <QCoroSignal>
#include <QObject>

// Holds a waiting step until the test opens it.
class Gate : public QObject
{
    Q_OBJECT

public:
    bool closed = false;
    int waiting = 0;

    QCoro::Task<> pass()
    {
        if (!closed)
            co_return;
        ++waiting;
        co_await qCoro(this, &Gate::opened);
        --waiting;
    }
    void open()
    {
        closed = false;
        emit opened();
    }

signals:
    void opened();
};

// The reminder's notifications in memory: counts every call, answers with `authorization`, and can
// hold the permission read or the scheduling on a gate, or fail them. The counters outlive the
// service that owns the delivery object, through `Log`.
class RecordingReminderDelivery final : public InactivityReminderDelivering
{
public:
    struct Log {
        ReminderAuthorization authorization = ReminderAuthorization::authorized;
        // After a request the permission reads as this.
        ReminderAuthorization afterRequest = ReminderAuthorization::authorized;
        int authorizationReads = 0;
        int requests = 0;
        int deliveries = 0;
        QList<QList<ScheduledInactivityReminder>> replacements;
        bool failDelivery = false;
        bool failReplacement = false;
        Gate authorizationGate;
        Gate replacementGate;
    };

    explicit RecordingReminderDelivery(Log &log) : m_log(log) {}

    QCoro::Task<ReminderAuthorization> authorizationStatus() override
    {
        Log &log = m_log;
        ++log.authorizationReads;
        co_await log.authorizationGate.pass();
        co_return log.authorization;
    }
    QCoro::Task<bool> requestAuthorization() override
    {
        ++m_log.requests;
        m_log.authorization = m_log.afterRequest;
        co_return m_log.authorization == ReminderAuthorization::authorized;
    }
    QCoro::Task<> deliverReminder() override
    {
        ++m_log.deliveries;
        if (m_log.failDelivery)
            throw NotificationError(QStringLiteral("the server refused"));
        co_return;
    }
    QCoro::Task<> replaceScheduledReminders(QList<ScheduledInactivityReminder> wanted) override
    {
        Log &log = m_log;
        log.replacements.append(wanted);
        co_await log.replacementGate.pass();
        if (log.failReplacement)
            throw NotificationError(QStringLiteral("the server refused"));
    }

private:
    Log &m_log;
};
