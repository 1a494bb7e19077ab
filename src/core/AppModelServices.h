#pragma once

class ActivationPolicyControlling;
class BackupFolderRetiring;
class BackupServing;
class ClockRestarting;
class ConnectivityWatching;
class HotKeyRegistering;
class IdleDetectionSwitching;
class IdleRefreshing;
class LoginItemSwitching;
class MenuBarPulsing;
class QuickEntryPanelControlling;
class ReminderRescheduling;
class ReminderStarting;
class SampleDataSeeding;
class StandInLeaveAsking;
class SystemEnvironmentWatching;
class WindowManaging;
class WorkFromHomeApplying;
class WorkFromHomeReading;

// The services the model calls, one pointer per role, each absent until it is built (a service
// whose part of the application does not exist yet stays absent and its calls are skipped). One
// service may play several roles. The model does not own them.
struct AppModelServices {
    ClockRestarting *clock = nullptr;
    ReminderRescheduling *inactivityReminder = nullptr;
    IdleRefreshing *idleMonitor = nullptr;
    MenuBarPulsing *pulse = nullptr;
    WorkFromHomeReading *workFromHome = nullptr;
    ReminderStarting *reminderStarting = nullptr;
    IdleDetectionSwitching *idleDetection = nullptr;
    WorkFromHomeApplying *workFromHomeApplying = nullptr;
    HotKeyRegistering *hotKey = nullptr;
    QuickEntryPanelControlling *quickPanel = nullptr;
    WindowManaging *windows = nullptr;
    ActivationPolicyControlling *activationPolicy = nullptr;
    ConnectivityWatching *connectivity = nullptr;
    SystemEnvironmentWatching *environment = nullptr;
    BackupServing *backups = nullptr;
    BackupFolderRetiring *backupFolders = nullptr;
    SampleDataSeeding *sampleData = nullptr;
    LoginItemSwitching *loginItem = nullptr;
    StandInLeaveAsking *standInLeave = nullptr;
};
