#pragma once

#include <QCoroTask>

// A service that takes part when the application becomes the active one and before it quits
// (the inactivity reminders: read the notification permission without asking, then reschedule;
// at quit, reschedule and finish writing the schedule). The shell calls the participants in the
// order they were registered; neither call runs in in-memory mode or under the test runner.
class ApplicationLifecycleParticipant
{
public:
    virtual ~ApplicationLifecycleParticipant() = default;
    virtual QCoro::Task<> applicationDidBecomeActive() = 0;
    // The quit waits for the task a limited time (the shell's quit grace), then quits regardless.
    virtual QCoro::Task<> applicationWillQuit() = 0;

protected:
    ApplicationLifecycleParticipant() = default;
    ApplicationLifecycleParticipant(const ApplicationLifecycleParticipant &) = default;
    ApplicationLifecycleParticipant &operator=(const ApplicationLifecycleParticipant &) = default;
};
