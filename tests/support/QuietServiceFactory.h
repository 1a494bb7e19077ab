/*
 * Fills the application's service slots with pointers into one shared recorder, so a test can read
 * there what the application asked of its desktop.
 */
#pragma once

#include "RecordingServices.h"
#include "app/AppServiceFactory.h"
#include "core/AppModelServices.h"

// The real sync model and backups, recording stand-ins for every desktop service.
class QuietServiceFactory final : public AppServiceFactory
{
public:
    // Only a reference is kept and the services get bare pointers, so the recorder must outlive
    // both the factory and whatever uses those services.
    explicit QuietServiceFactory(RecordingServices &recorded) : m_recorded(recorded) {}

    void makeInitialServices(AppModel &, AppModelServices &services) override
    {
        services.pulse = &m_recorded;
        services.hotKey = &m_recorded.hotKey;
        services.quickPanel = &m_recorded.panel;
        services.environment = &m_recorded.environment;
    }
    void makeClock(AppModel &, AppModelServices &services) override { services.clock = &m_recorded; }
    void makeActivationPolicy(AppModel &, AppModelServices &services, bool menuBarOnly, bool inert) override
    {
        // Both start-up choices are written to the recorder before it is handed out, so its user
        // finds them already set.
        m_recorded.activationPolicy.flag = menuBarOnly;
        m_recorded.activationPolicy.inert = inert;
        services.activationPolicy = &m_recorded.activationPolicy;
    }
    void makeWorkFromHome(AppModel &, AppModelServices &services) override
    {
        services.workFromHomeApplying = &m_recorded.workFromHome;
    }
    // Adds nothing, so the services keep whatever they held for nudges.
    void makeNudges(AppModel &, AppModelServices &) override {}
    void makeInactivityReminders(AppModel &, AppModelServices &services) override
    {
        services.inactivityReminder = &m_recorded;
        services.reminderStarting = &m_recorded.reminders;
    }
    void makeWindowManager(AppModel &, AppModelServices &services) override { services.windows = &m_recorded.windows; }

private:
    RecordingServices &m_recorded;
};
