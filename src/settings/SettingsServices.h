#pragma once

class HotKeyGrabbing;
class LoginItemSwitching;
class NudgeAuthorizing;
class ReminderAuthorizing;
class WorkFromHomeEditing;

// The services the settings tabs show beside the preferences, one pointer per role, not owned.
// Any may be absent (a launch without it): its controls then show what an inert service would.
struct SettingsServices {
    WorkFromHomeEditing *workFromHome = nullptr;
    LoginItemSwitching *loginItem = nullptr;
    HotKeyGrabbing *hotKeyGrab = nullptr;
    ReminderAuthorizing *reminders = nullptr;
    NudgeAuthorizing *nudges = nullptr;
    // Whether this build checks for updates (it names a website): without it no switch offers
    // an automatic check.
    bool checksForUpdates = false;
};
