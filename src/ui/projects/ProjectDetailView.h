#pragma once

#include "projects/ProjectDetail.h"

#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>

class AddFieldRow;
class ColorSwatchGroup;
class CommitField;
class QCheckBox;
class QVBoxLayout;
class ReadOnlyBannerView;
class TaskRowView;
class ThemedButton;
class ThemedLabel;
class ThemedPicker;
namespace ProjectsWidgets {
class ErrorLine;
}

// The form of the selected project in a scroll area: the read-only notice; the name with the
// delete button; client, code and active; the colour swatches with the Harvest notice; the tasks
// and the add-task field. Each part is enabled as the form's access says; text commits on Return.
class ProjectDetailView : public QScrollArea
{
    Q_OBJECT

public:
    ProjectDetailView(AppModel &model, CatalogueAccess &access, const QUuid &projectId,
                      std::function<void()> onStructuralChange, QWidget *parent = nullptr);

    ProjectDetail &detail() { return m_detail; }
    ReadOnlyBannerView *banner() const { return m_banner; }
    QWidget *nameRow() const { return m_nameRow; }
    QWidget *detailsRow() const { return m_detailsRow; }
    CommitField *nameField() const { return m_name; }
    CommitField *codeField() const { return m_code; }
    ThemedPicker *clientPicker() const { return m_client; }
    QCheckBox *activeBox() const { return m_active; }
    ThemedButton *deleteButton() const { return m_delete; }
    ColorSwatchGroup *swatches() const { return m_swatches; }
    QWidget *harvestNotice() const { return m_notice; }
    QWidget *tasksBlock() const { return m_tasksBlock; }
    QWidget *addTaskBlock() const { return m_addTaskBlock; }
    AddFieldRow *addTaskField() const { return m_addTask; }
    TaskRowView *taskView(const QUuid &id) const { return m_taskViews.value(id); }
    QMessageBox *confirmation() const { return m_confirmation; }
    // The error of a count that failed before a deletion; hidden otherwise.
    ProjectsWidgets::ErrorLine *deleteError() const { return m_deleteError; }

signals:
    // A committed edit changed what the project list shows.
    void edited();

private:
    QWidget *makeNameRow(QWidget *parent);
    QWidget *makeDetailsRow(QWidget *parent);
    QWidget *makeColourBlock(QWidget *parent);
    QWidget *makeTasksBlock(QWidget *parent);
    void refresh();
    void confirmDeleteProject();
    void confirmDeleteTask(const QUuid &id);

    ProjectDetail m_detail;
    ReadOnlyBannerView *m_banner = nullptr;
    QWidget *m_nameRow = nullptr;
    CommitField *m_name = nullptr;
    ThemedButton *m_delete = nullptr;
    ProjectsWidgets::ErrorLine *m_nameError = nullptr;
    ProjectsWidgets::ErrorLine *m_deleteError = nullptr;
    QWidget *m_detailsRow = nullptr;
    ThemedPicker *m_client = nullptr;
    CommitField *m_code = nullptr;
    ProjectsWidgets::ErrorLine *m_codeError = nullptr;
    QCheckBox *m_active = nullptr;
    ColorSwatchGroup *m_swatches = nullptr;
    QWidget *m_notice = nullptr;
    QWidget *m_tasksBlock = nullptr;
    ThemedLabel *m_noTasks = nullptr;
    QVBoxLayout *m_taskLayout = nullptr;
    QWidget *m_addTaskBlock = nullptr;
    AddFieldRow *m_addTask = nullptr;
    ProjectsWidgets::ErrorLine *m_addTaskError = nullptr;
    QHash<QUuid, TaskRowView *> m_taskViews;
    QPointer<QMessageBox> m_confirmation;
};
