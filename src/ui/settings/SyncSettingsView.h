#pragma once

#include "settings/SyncSettingsFlow.h"

#include <QPointer>
#include <QWidget>

class AppModel;
class QVBoxLayout;
class SyncModel;

// The sync tab: the connected screen of the active service, or the setup step by step (the
// service choice, Harvest's overview, the credentials). Its state lives as long as the tab is
// shown; the shown screen is built again whenever what it should be changes.
class SyncSettingsView : public QWidget
{
    Q_OBJECT

public:
    SyncSettingsView(AppModel &model, SyncModel &sync, SyncSettingsFlow::EnabledCheck enabled = {},
                     QWidget *parent = nullptr);

    SyncSettingsFlow &flow() { return *m_flow; }
    QWidget *content() const { return m_content; }

private:
    void showContent();
    QWidget *makeContent();
    QWidget *makeProviderChoice();

    AppModel &m_model;
    SyncModel &m_sync;
    SyncSettingsFlow *m_flow;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_content;
};
