#pragma once

#include "projects/ManageTab.h"

#include <QWidget>

class AppModel;
class CatalogueAccess;
class ClientsFormView;
class GlassTabBar;
class ProjectsTasksFormView;
class SyncModel;

// The projects window's content: the tab bar (clients, projects; projects first shown), a divider
// and the selected tab, made anew at each switch so a tab's state starts over. Its hide (the
// window closing) saves projects, then clients. Ctrl+PgUp and Ctrl+PgDown switch tabs. At least
// 620 × 460.
class ProjectManagerWindowView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 620;
    static constexpr int minimumHeight = 460;

    // `sync` may be absent (tests); the read-only rule then follows the model's provider.
    ProjectManagerWindowView(AppModel &model, SyncModel *sync, QWidget *parent = nullptr);
    ~ProjectManagerWindowView() override;

    ManageTab tab() const { return m_tab; }
    void setTab(ManageTab tab);
    GlassTabBar *tabBar() const { return m_tabBar; }
    CatalogueAccess &access() const { return *m_access; }
    // None while the other tab is shown.
    ClientsFormView *clientsView() const { return m_clients; }
    ProjectsTasksFormView *projectsView() const { return m_projects; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showTab();
    void stepTab(int step);
    void focusContent();

    AppModel &m_model;
    CatalogueAccess *m_access;
    ManageTab m_tab = ManageTab::projects;
    GlassTabBar *m_tabBar;
    QWidget *m_content = nullptr;
    ClientsFormView *m_clients = nullptr;
    ProjectsTasksFormView *m_projects = nullptr;
};
