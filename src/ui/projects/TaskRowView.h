#pragma once

#include "projects/ProjectDetail.h"

#include <QWidget>

class CommitField;
class ThemedButton;
namespace ProjectsWidgets {
class ErrorLine;
}

// One task of the project form: a bullet, its name field and its delete button, with the reason a
// rename was refused underneath.
class TaskRowView : public QWidget
{
    Q_OBJECT

public:
    TaskRowView(ProjectDetail &detail, const QUuid &id, QWidget *parent = nullptr);

    QUuid id() const { return m_id; }
    void showRow(const ProjectDetail::TaskRow &row);
    CommitField *nameField() const { return m_name; }
    ThemedButton *deleteButton() const { return m_delete; }

signals:
    void deleteRequested(const QUuid &id);

private:
    ProjectDetail &m_detail;
    QUuid m_id;
    CommitField *m_name;
    ThemedButton *m_delete;
    ProjectsWidgets::ErrorLine *m_error;
};
