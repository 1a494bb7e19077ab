#pragma once

#include "SettingRow.h"
#include "theme/ThemedPickerOptions.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class AppModel;
class BackupServing;
class QTimer;

// The data tab's state and actions apart from the manual backup flow: which sections and rows show,
// the last automatic run's texts (aging once a minute while the tab is shown), opening the backups
// folder, backing up now, erasing the active profile behind a confirmation and a safety copy, and
// the demonstration profile. Main thread only; `changed` whenever something shown may differ.
class DataSettingsModel : public QObject
{
    Q_OBJECT

public:
    // Shows a folder in the desktop's file manager.
    using FolderOpener = std::function<void(const QString &folder)>;
    static constexpr int lastBackupTickMs = 60 * 1000;

    DataSettingsModel(AppModel &model, BackupServing &backups, QObject *parent = nullptr);

    // Nothing is opened under the test runner unless an opener is given.
    void setFolderOpener(FolderOpener opener) { m_opener = std::move(opener); }

    // The switch and pickers of the automatic backups ("pref.automaticBackupsEnabled",
    // "pref.automaticBackupInterval", "pref.automaticBackupRetention").
    SettingRow row(const QString &objectName) const;
    // Every case in declaration order with its label.
    static ThemedPickerOptions intervalOptions();
    static ThemedPickerOptions retentionOptions();

    // ---- Visibility ----
    bool showsSchedule() const;
    bool showsLastBackup() const;
    bool showsFailure() const;
    bool showsManualBackup() const;
    bool isProviderConnected() const;
    bool showsManagedBackupNote() const;
    bool showsDebug() const;
    bool showsDemoMode() const;

    // ---- Texts ----
    // "Today at …, 3 profiles" as of the last tick; empty without a last run.
    QString lastBackupText() const;
    QString failureText() const;
    static QString profileCountText(qint64 count);

    // The minute timer of the last-backup row runs only while the tab is shown.
    void setShown(bool shown);
    bool isTicking() const;
    QDateTime tickDate() const { return m_tickDate; }

    // ---- Actions ----
    // Creates "<data>/Backups" and opens it; nothing without a data folder.
    void openBackupsFolder();
    // A run over every profile at once, as of the application clock's now.
    void backUpNow();
    void requestClear();
    bool isConfirmingClear() const { return m_confirmingClear; }
    void cancelClear();
    // Writes the safety copy, then has the model erase the active profile on a later turn; when
    // the copy fails nothing is erased and the error becomes the pending error message.
    QCoro::Task<> confirmClear();
    // Creates the demonstration profile and selects the profiles tab.
    void createDemoProfile();

signals:
    void changed();

private:
    void tick();
    void watchProvider();

    AppModel &m_model;
    QPointer<BackupServing> m_backups;
    FolderOpener m_opener;
    QTimer *m_timer;
    QDateTime m_tickDate;
    bool m_confirmingClear = false;
    QMetaObject::Connection m_providerConnection;
};
