#pragma once

#include "projects/ProjectsTasksForm.h"

#include <QPointer>
#include <QWidget>

class AddProjectPopover;
class CatalogueAccess;
class ProjectDetailView;
class ProjectListView;
class QLineEdit;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class ThemedButton;
class ThemedEmptyState;
class ThemedLabel;
namespace ProjectsWidgets {
class ErrorLine;
}

// The projects tab: a splitter with the sidebar (sort buttons, search, the painted list, the
// footer with the add button and the count) and the selected project's form or an empty state.
// Ctrl+F focuses the search; Escape there clears it; Down moves into the list.
class ProjectsTasksFormView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sidebarMinimumWidth = 190;
    static constexpr int sidebarIdealWidth = 210;
    static constexpr int sidebarMaximumWidth = 280;
    static constexpr int detailMinimumWidth = 380;

    ProjectsTasksFormView(AppModel &model, CatalogueAccess &access, QWidget *parent = nullptr);

    ProjectsTasksForm &form() { return m_form; }
    QSplitter *splitter() const { return m_splitter; }
    QList<ThemedButton *> sortButtons() const { return m_sortButtons; }
    QLineEdit *searchField() const { return m_search; }
    ThemedButton *clearSearchButton() const { return m_clearSearch; }
    ProjectListView *list() const { return m_list; }
    QScrollArea *listScroll() const { return m_listScroll; }
    ProjectsWidgets::ErrorLine *listError() const { return m_listError; }
    ThemedButton *addButton() const { return m_addButton; }
    ThemedLabel *countLabel() const { return m_count; }
    AddProjectPopover *addPopover() const { return m_popover; }
    // None while no project is selected.
    ProjectDetailView *detail() const;
    ThemedEmptyState *emptyState() const { return m_empty; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeSidebar();
    QWidget *makeSortBar(QWidget *parent);
    QWidget *makeSearchRow(QWidget *parent);
    QWidget *makeFooter(QWidget *parent);
    void refresh();
    void showSelection();
    void scrollToSelection();

    AppModel &m_model;
    CatalogueAccess &m_access;
    ProjectsTasksForm m_form;
    QSplitter *m_splitter = nullptr;
    QWidget *m_sidebar = nullptr;
    QList<ThemedButton *> m_sortButtons;
    QLineEdit *m_search = nullptr;
    ThemedButton *m_clearSearch = nullptr;
    ProjectListView *m_list = nullptr;
    QScrollArea *m_listScroll = nullptr;
    ProjectsWidgets::ErrorLine *m_listError = nullptr;
    ThemedButton *m_addButton = nullptr;
    ThemedLabel *m_count = nullptr;
    AddProjectPopover *m_popover = nullptr;
    QStackedWidget *m_detailStack = nullptr;
    ThemedEmptyState *m_empty = nullptr;
    QPointer<ProjectDetailView> m_detail;
};
