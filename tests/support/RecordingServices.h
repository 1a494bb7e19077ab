#pragma once

#include "core/AppModelServices.h"
#include "core/ClockRestarting.h"
#include "core/IdleRefreshing.h"
#include "core/MenuBarPulsing.h"
#include "core/ReminderRescheduling.h"

// Services that count what the model asked of them.
struct RecordingServices final : ClockRestarting, ReminderRescheduling, IdleRefreshing, MenuBarPulsing {
    int clockStarts = 0;
    int reschedules = 0;
    int idleRefreshes = 0;
    bool pulseActive = false;
    double pulsePhase = 0;

    void start() override { ++clockStarts; }
    void reschedule() override { ++reschedules; }
    void refresh() override { ++idleRefreshes; }
    void setActive(bool active) override
    {
        pulseActive = active;
        if (!active)
            pulsePhase = 0;
    }
    double phase() const override { return pulsePhase; }

    AppModelServices all() { return {this, this, this, this}; }
};
