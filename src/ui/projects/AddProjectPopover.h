#pragma once

#include <QWidget>

class CommitField;
class ProjectsTasksForm;
class ThemedButton;
namespace ProjectsWidgets {
class ErrorLine;
}

// The small window above the add button that names a new project: a title, the name field, the
// reason an add failed, Cancel and Add. Return adds, Escape closes; a failed add keeps it open
// with the text.
class AddProjectPopover : public QWidget
{
    Q_OBJECT

public:
    AddProjectPopover(ProjectsTasksForm &form, QWidget *parent = nullptr);

    CommitField *field() const { return m_field; }
    ThemedButton *addButton() const { return m_add; }
    ThemedButton *cancelButton() const { return m_cancel; }
    ProjectsWidgets::ErrorLine *error() const { return m_error; }
    // Shows the form's state; opens above `anchor` when the form's add is open.
    void showState(QWidget *anchor);

protected:
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ProjectsTasksForm &m_form;
    CommitField *m_field;
    ThemedButton *m_cancel;
    ThemedButton *m_add;
    ProjectsWidgets::ErrorLine *m_error;
};
