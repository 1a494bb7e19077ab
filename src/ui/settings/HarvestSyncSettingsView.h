#pragma once

#include "settings/HarvestSyncScreen.h"

#include <QPointer>
#include <QWidget>

class BusyButton;
class QLineEdit;
#include <QMessageBox>
class SettingsForm;
class SettingsSection;
class SyncSetupNavigationBar;
class SyncStatusSection;
class SyncValueLabel;
class ThemedButton;
class ThemedLabel;
class ThemedPicker;

// The Harvest screen of the sync tab: the duration warning over a form that holds either the
// connect section (token, create-token link or account picker, the setup bar when it has a back
// action, and the check's error) or, once connected, the account, what syncs, what stays here,
// the status and the sync-now and disconnect buttons. The local-data choice and the disconnect
// confirmation are window-modal questions over the window.
class HarvestSyncSettingsView : public QWidget
{
    Q_OBJECT

public:
    HarvestSyncSettingsView(AppModel &model, SyncModel &sync, HarvestSyncScreen::TokenBinding token,
                            std::function<void()> onBack = {}, QWidget *parent = nullptr);
    ~HarvestSyncSettingsView() override;

    HarvestSyncScreen &screen() { return *m_screen; }
    QMessageBox *openQuestion() const { return m_question; }
    // The local-data choice and the disconnect confirmation over `parent`'s window, not yet shown.
    static QMessageBox *makeLocalDataQuestion(QWidget *parent);
    static QMessageBox *makeDisconnectQuestion(QWidget *parent);

private:
    void buildWarning();
    void buildConnectSection();
    void buildConnectedSections();
    void refresh();
    void presentQuestions();
    void askLocalData();
    void askDisconnect();

    HarvestSyncScreen *m_screen;
    SettingsForm *m_form;
    QWidget *m_warning = nullptr;
    SettingsSection *m_connect = nullptr;
    QLineEdit *m_token = nullptr;
    ThemedButton *m_createToken = nullptr;
    QWidget *m_accountBlock = nullptr;
    ThemedPicker *m_account = nullptr;
    SyncSetupNavigationBar *m_navigation = nullptr;
    SettingsSection *m_errorSection = nullptr;
    SyncValueLabel *m_error = nullptr;
    QList<SettingsSection *> m_connectedSections;
    ThemedLabel *m_accountName = nullptr;
    QWidget *m_signedInRow = nullptr;
    ThemedLabel *m_signedInAs = nullptr;
    QList<SyncValueLabel *> m_whatSyncs;
    QList<SyncValueLabel *> m_localOnly;
    SyncStatusSection *m_status = nullptr;
    BusyButton *m_syncNow = nullptr;
    QPointer<QMessageBox> m_question;
};
