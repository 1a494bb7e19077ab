#pragma once

#include "settings/ConnectConfirmation.h"

#include <QDialog>
#include <QHash>

class ThemedButton;

// The own-server connect confirmation as a window-modal dialog: title, message, the server's host
// and one button per answer, the default one prominent and pressed by Return. Escape or closing
// cancels the pending connection; the dialog closes by itself when the connection stops pending.
class ConnectConfirmationDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int fixedWidth = 480;

    ConnectConfirmationDialog(SyncModel &sync, QWidget *parent = nullptr);

    ThemedButton *button(ConnectConfirmation::Answer answer) const { return m_buttons.value(answer); }

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void answer(ConnectConfirmation::Answer answer);
    void fitHeight();

    ConnectConfirmation m_confirmation;
    QHash<ConnectConfirmation::Answer, ThemedButton *> m_buttons;
    std::optional<ConnectConfirmation::Answer> m_defaultAnswer;
    bool m_answered = false;
};
