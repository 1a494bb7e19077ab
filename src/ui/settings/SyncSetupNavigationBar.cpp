/*
 * Lays out the back and continue buttons of a setup step and passes their clicks on as its own
 * signals. setNavigation writes the whole look of both buttons from one value, so nothing is left
 * over from the step before.
 */
#include "SyncSetupNavigationBar.h"

#include "BusyButton.h"

#include <QHBoxLayout>

SyncSetupNavigationBar::SyncSetupNavigationBar(QWidget *parent)
    : QWidget(parent),
      m_back(new ThemedButton(ThemedButtonStyle::bordered())),
      m_continue(new BusyButton(QString(), ThemedButtonStyle::prominent()))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_back);
    // The stretch keeps continue at the trailing edge even while back is hidden.
    layout->addStretch(1);
    layout->addWidget(m_continue);
    m_continue->setFocusColor(ButtonFocusColor::onAccent());
    connect(m_back, &ThemedButton::clicked, this, &SyncSetupNavigationBar::backClicked);
    connect(m_continue, &ThemedButton::clicked, this, &SyncSetupNavigationBar::continueClicked);
    // Gives the buttons a defined state before the first real step is set.
    setNavigation({});
}

void SyncSetupNavigationBar::setNavigation(const SyncSetupNavigation &navigation)
{
    m_back->setVisible(navigation.showsBack);
    m_back->setText(navigation.backTitle());
    m_back->setObjectName(navigation.backIdentifier);
    m_continue->setText(navigation.continueTitle());
    m_continue->setObjectName(navigation.continueIdentifier);
    m_continue->setBusy(navigation.isWorking);
    m_continue->setEnabled(!navigation.isContinueDisabled);
}
