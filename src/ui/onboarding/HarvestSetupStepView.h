#pragma once

#include "OnboardingPage.h"

class ErrorLine;
class LinkButton;
class QLineEdit;
class ThemedLabel;
class ThemedPicker;

// Connecting Harvest: the link to where a personal access token is made, the masked token field
// (Return does nothing there; locked once accounts are loaded), the account picker after a
// successful check, the profile's existing connection, and the last check's error. The check
// itself is the wizard's Continue.
class HarvestSetupStepView : public OnboardingPage
{
    Q_OBJECT

public:
    explicit HarvestSetupStepView(OnboardingModel &model, QWidget *parent = nullptr);

    LinkButton *developersLink() const { return m_link; }
    QLineEdit *tokenField() const { return m_token; }
    ThemedPicker *accountPicker() const { return m_accounts; }
    ThemedLabel *connectedLine() const { return m_connected; }
    ErrorLine *errorLine() const { return m_error; }
    QWidget *firstFocus() const override;
    void refresh() override;

private:
    LinkButton *m_link;
    QLineEdit *m_token;
    ThemedPicker *m_accounts;
    ThemedLabel *m_connected;
    ErrorLine *m_error;
};
