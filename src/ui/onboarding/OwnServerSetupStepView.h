#pragma once

#include "OnboardingPage.h"

class ErrorLine;
class QLineEdit;
class ThemedLabel;

// Connecting the own sync server: its address (an example as the prompt, never a value), the
// masked token (Return does nothing there), a note, and the sync model's or provider's last error.
// A profile that syncs with the server already shows that in their place.
class OwnServerSetupStepView : public OnboardingPage
{
    Q_OBJECT

public:
    explicit OwnServerSetupStepView(OnboardingModel &model, QWidget *parent = nullptr);

    QLineEdit *addressField() const { return m_address; }
    QLineEdit *tokenField() const { return m_token; }
    ErrorLine *errorLine() const { return m_error; }
    ThemedLabel *connectedLine() const { return m_connected; }
    QWidget *firstFocus() const override;
    void refresh() override;

private:
    QLineEdit *m_address;
    QLineEdit *m_token;
    ErrorLine *m_error;
    ThemedLabel *m_connected;
    QWidget *m_note;
};
