#pragma once

#include "settings/SyncSetupNavigation.h"

#include <QWidget>

class BusyButton;
class ThemedButton;

// The back and continue bar at the foot of the Harvest setup screens: back (bordered) at the
// leading edge when shown, continue (prominent) at the trailing edge. Holds no state of its own.
class SyncSetupNavigationBar : public QWidget
{
    Q_OBJECT

public:
    explicit SyncSetupNavigationBar(QWidget *parent = nullptr);

    void setNavigation(const SyncSetupNavigation &navigation);
    ThemedButton *backButton() const { return m_back; }
    BusyButton *continueButton() const { return m_continue; }

signals:
    void backClicked();
    void continueClicked();

private:
    ThemedButton *m_back;
    BusyButton *m_continue;
};
