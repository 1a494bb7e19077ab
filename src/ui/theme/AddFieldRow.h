#pragma once

#include <QWidget>

class QLineEdit;
class SymbolView;
class ThemedButton;

// A one-line input row to add an item by name: a plus, a plain field and an Add button on a faint
// accent well (theme/AddFieldRowLook). The field's object and accessible name are its placeholder.
// `addRequested` comes from the button, or from Return when the text can be added; the caller reads
// `text()`, spaces and all, and clears it if it wants to.
class AddFieldRow : public QWidget
{
    Q_OBJECT

public:
    explicit AddFieldRow(const QString &placeholder, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    bool canAdd() const;
    QLineEdit *lineEdit() const { return m_edit; }

signals:
    void textChanged(const QString &text);
    void addRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void showAddable();

    SymbolView *m_plus;
    QLineEdit *m_edit;
    ThemedButton *m_add;
};
