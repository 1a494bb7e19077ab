#pragma once

#include "SettingsForm.h"
#include "settings/BackupFileChooser.h"

#include <QMessageBox>
#include <QPointer>
#include <functional>
#include <memory>

class AppModel;
class BackupServing;
class DataSettingsModel;
class ManualBackupFlow;
class QCheckBox;
class SettingsBinder;
class SettingsSection;
class ThemedButton;
class ThemedLabel;

// The data tab: automatic backups (switch, frequency, retention, the last run
// and its failure, open the folder, back up now), the manual backup (export,
// restore), clearing the active profile, the demonstration profile in debug
// mode and the in-memory note. Its three alerts are window-modal message boxes.
// The last-backup text ages once a minute while the tab is shown.
class DataSettings : public SettingsForm
{
    Q_OBJECT

public:
    // `chooser`: the file dialogs' stand-in (tests, screenshots); none uses the
    // desktop's.
    DataSettings(AppModel &model, BackupServing &backups, std::unique_ptr<BackupFileChooser> chooser = nullptr,
                 QWidget *parent = nullptr);
    ~DataSettings() override;

    DataSettingsModel &data() { return *m_data; }
    ManualBackupFlow &flow() { return *m_flow; }
    // The alert shown now; none while none is.
    QMessageBox *openAlert() const { return m_alert; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildAutomaticSection();
    void buildManualSection();
    void buildResetSection();
    void buildDebugSection();
    void buildDemoSection();
    ThemedButton *button(const QString &titleKey, const QString &objectName);
    void refresh();
    void presentAlerts();
    void showClearAlert();
    void showRestoreAlert();
    void showSummaryAlert();
    // Opens the alert over the window; `answered` runs once it closes.
    void present(std::unique_ptr<QMessageBox> alert, std::function<void(const QMessageBox &)> answered);

    AppModel &m_model;
    std::unique_ptr<BackupFileChooser> m_chooser;
    DataSettingsModel *m_data;
    ManualBackupFlow *m_flow;
    SettingsBinder *m_binder;
    QPointer<QMessageBox> m_alert;
    SettingsSection *m_manual = nullptr;
    SettingsSection *m_debug = nullptr;
    SettingsSection *m_demo = nullptr;
    QWidget *m_frequencyRow = nullptr;
    QWidget *m_retentionRow = nullptr;
    QWidget *m_lastBackupRow = nullptr;
    ThemedLabel *m_lastBackup = nullptr;
    QWidget *m_failureRow = nullptr;
    ThemedButton *m_restore = nullptr;
    QWidget *m_restoreUnavailable = nullptr;
    QWidget *m_managedNote = nullptr;
};
