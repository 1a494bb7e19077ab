#pragma once

#include "projects/ClientsForm.h"

#include <QWidget>

class CommitField;
class ThemedButton;
namespace ProjectsWidgets {
class ErrorLine;
}

// One client of the clients tab: its name and code fields, the delete button, and the reason a
// commit was refused underneath. Shows the form's row; typing goes to the form.
class ClientRowView : public QWidget
{
    Q_OBJECT

public:
    ClientRowView(ClientsForm &form, const QUuid &id, QWidget *parent = nullptr);

    QUuid id() const { return m_id; }
    void showRow(const ClientsForm::Row &row);
    void showError(const QString &text);
    CommitField *nameField() const { return m_name; }
    CommitField *codeField() const { return m_code; }
    ThemedButton *deleteButton() const { return m_delete; }

signals:
    void deleteRequested(const QUuid &id);

private:
    ClientsForm &m_form;
    QUuid m_id;
    CommitField *m_name;
    CommitField *m_code;
    ThemedButton *m_delete;
    ProjectsWidgets::ErrorLine *m_error;
};
