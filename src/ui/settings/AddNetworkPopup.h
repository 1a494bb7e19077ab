#pragma once

#include <QWidget>

class QLineEdit;
class ThemedButton;
class ThemedLabel;
class WorkFromHomeRows;

// The small popup that adds an office network, anchored under the add button: a title, the name
// field (starting with the network the machine is on), a note while none is known, Cancel and Add.
// Return adds, also while Add is disabled for a blank name (nothing is added, the popup closes);
// Cancel, Escape and a click outside close it and keep the typed text for the rows, which replace
// it when the popup opens again.
class AddNetworkPopup : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fieldWidth = 240;

    AddNetworkPopup(WorkFromHomeRows &rows, QWidget *parent = nullptr);

    // Opens under `anchor` with the rows' fresh state.
    void open(QWidget *anchor);
    QLineEdit *field() const { return m_field; }
    ThemedButton *addButton() const { return m_add; }
    ThemedButton *cancelButton() const { return m_cancel; }

signals:
    void added();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void add();
    void updateAddButton();

    WorkFromHomeRows &m_rows;
    QLineEdit *m_field;
    ThemedLabel *m_note;
    ThemedButton *m_cancel;
    ThemedButton *m_add;
};
