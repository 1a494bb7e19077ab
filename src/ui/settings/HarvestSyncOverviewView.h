#pragma once

#include "SettingsForm.h"

class SyncSetupNavigationBar;

// The information step of the Harvest setup: five rows on how a Harvest profile behaves, then the
// setup bar (back only when there is a provider choice to go back to).
class HarvestSyncOverviewView : public SettingsForm
{
    Q_OBJECT

public:
    explicit HarvestSyncOverviewView(bool showsBack, QWidget *parent = nullptr);

    SyncSetupNavigationBar *navigation() const { return m_navigation; }

signals:
    void backClicked();
    void continueClicked();

private:
    SyncSetupNavigationBar *m_navigation;
};
