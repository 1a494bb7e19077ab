#pragma once

#include "SettingsForm.h"
#include "settings/OwnServerSyncScreen.h"

#include <QPointer>

class BusyButton;
class QLineEdit;
#include <QMessageBox>
class SyncStatusSection;
class SyncValueLabel;
class ThemedLabel;
class ThemedPicker;

// The own-server screen of the sync tab: the connect section (address, token, Connect) or, once
// connected, the organisation, the permissions, the sync interval and the sync-now and disconnect
// buttons; the status under either. The disconnect confirmation is a window-modal question.
class OwnServerSyncSettingsView : public SettingsForm
{
    Q_OBJECT

public:
    OwnServerSyncSettingsView(AppModel &model, SyncModel &sync, QWidget *parent = nullptr);
    ~OwnServerSyncSettingsView() override;

    OwnServerSyncScreen &screen() { return *m_screen; }
    QMessageBox *openQuestion() const { return m_question; }
    // The disconnect confirmation over `parent`'s window, not yet shown.
    QMessageBox *makeDisconnectQuestion(QWidget *parent) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildConnectedSections();
    void buildConnectSection();
    void refresh();
    void presentQuestion();

    OwnServerSyncScreen *m_screen;
    QList<SettingsSection *> m_connectedSections;
    ThemedLabel *m_organization = nullptr;
    QWidget *m_signedInRow = nullptr;
    ThemedLabel *m_signedInAs = nullptr;
    ThemedLabel *m_role = nullptr;
    ThemedLabel *m_server = nullptr;
    QList<SyncValueLabel *> m_permissions;
    ThemedPicker *m_interval = nullptr;
    BusyButton *m_syncNow = nullptr;
    SettingsSection *m_connect = nullptr;
    QLineEdit *m_url = nullptr;
    QLineEdit *m_token = nullptr;
    BusyButton *m_connectButton = nullptr;
    SyncStatusSection *m_status = nullptr;
    QPointer<QMessageBox> m_question;
};
