#pragma once

#include "prefs/HotKeyCombo.h"
#include "prefs/SyncProviderKind.h"
#include "theme/ThemedPickerOptions.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

class HotKeyGrabbing;
class LoginItemSwitching;
class Preferences;

// The general settings without their widgets: the sections in order, the pickers' options, what
// shows when, the descriptions that name the application, opening at login (a service, not a
// setting) and the quick-entry shortcut with the global grab around its recording.
//
// The pickers' values are the settings' own enumerations. The own-server sync switch shows only with
// debug mode on and a build table that offers the own server. The shortcut caption shows where
// the desktop allows no global grab; the combination is still stored for an X11 session.
class GeneralSettingsModel
{
public:
    // The section headers' keys, in order.
    static const QStringList &sectionKeys();
    static ThemedPickerOptions taskRestartOptions();
    static ThemedPickerOptions menuBarClickOptions();
    static ThemedPickerOptions idleThresholdOptions();
    // The key's text filled with the application's display name.
    static QString withAppName(const QString &key);

    // `loginItem` and `grab` may be absent (a launch without them): opening at login then reads
    // off and changes nothing, and the grab counts as possible.
    GeneralSettingsModel(Preferences &prefs, LoginItemSwitching *loginItem, HotKeyGrabbing *grab,
                         QMap<SyncProviderKind, bool> availability);
    // A recording cut short by the tab going away must not leave the grab paused.
    ~GeneralSettingsModel() { setRecording(false); }
    GeneralSettingsModel(const GeneralSettingsModel &) = delete;
    GeneralSettingsModel &operator=(const GeneralSettingsModel &) = delete;

    bool showsWorkFromHomeRows() const;
    bool showsIdleThreshold() const;
    bool showsSyncSwitch() const;

    // ---- Opening at login ----
    bool startsAtLogin() const;
    void setStartsAtLogin(bool enabled);
    // The system's words for the last failed change, shown in red.
    std::optional<QString> loginError() const;
    // Each time the tab shows.
    void appeared();

    // ---- Quick-entry shortcut ----
    bool showsShortcutUnsupported() const;
    // Pauses the grab while the recorder records, resumes it after.
    void setRecording(bool recording);
    // None removes the stored key; both report the hot key to the model.
    void setHotKey(const std::optional<HotKeyCombo> &combo);

private:
    Preferences &m_prefs;
    LoginItemSwitching *m_loginItem;
    HotKeyGrabbing *m_grab;
    QMap<SyncProviderKind, bool> m_availability;
    bool m_paused = false;
};
