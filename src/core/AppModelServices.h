#pragma once

class BackupServing;
class ClockRestarting;
class IdleRefreshing;
class MenuBarPulsing;
class ReminderRescheduling;
class WorkFromHomeReading;

// The background services the model calls, each absent until it is built. The model does not own
// them.
struct AppModelServices {
    ClockRestarting *clock = nullptr;
    ReminderRescheduling *inactivityReminder = nullptr;
    IdleRefreshing *idleMonitor = nullptr;
    MenuBarPulsing *pulse = nullptr;
    WorkFromHomeReading *workFromHome = nullptr;
    BackupServing *backups = nullptr;
};
