#pragma once

#include "prefs/LaunchSwitches.h"
#include "settings/GeneralSettingsModel.h"
#include "settings/SettingsServices.h"

#include <QMap>
#include <QWidget>

class AppModel;
class HotKeyRecorder;
class SettingsBinder;
class SettingsForm;
class ThemedLabel;
class WorkFromHomeRowsView;

// The general tab: quick entry, task restart, working from home, startup, the tray, idle detection,
// updates and debug mode, in one form (settings/GeneralSettingsModel decides what shows). Controls
// write at once through the binder; rows that depend on another setting are hidden, never disabled.
// Each time it shows it reads the login item again.
class GeneralSettingsView : public QWidget
{
    Q_OBJECT

public:
    GeneralSettingsView(AppModel &app, const SettingsServices &services,
                        const QMap<SyncProviderKind, bool> &availability = syncProviderAvailability(),
                        QWidget *parent = nullptr);

    HotKeyRecorder *hotKeyRecorder() const { return m_recorder; }
    WorkFromHomeRowsView *workFromHomeRows() const { return m_workFromHome; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildQuickEntry(SettingsForm &form);
    void buildTaskRestart(SettingsForm &form);
    void buildWorkFromHome(SettingsForm &form, AppModel &app, const SettingsServices &services);
    void buildStartup(SettingsForm &form, const SettingsServices &services);
    void buildMenuBar(SettingsForm &form);
    void buildIdleDetection(SettingsForm &form);
    void buildUpdates(SettingsForm &form, const SettingsServices &services);
    void buildDebug(SettingsForm &form);
    void refresh();

    Preferences &m_prefs;
    GeneralSettingsModel m_model;
    SettingsBinder *m_binder;
    HotKeyRecorder *m_recorder = nullptr;
    WorkFromHomeRowsView *m_workFromHome = nullptr;
    ThemedLabel *m_shortcutUnsupported = nullptr;
    QWidget *m_trackingOffNote = nullptr;
    ThemedLabel *m_loginError = nullptr;
    QWidget *m_idleThreshold = nullptr;
    QWidget *m_syncToggle = nullptr;
};
