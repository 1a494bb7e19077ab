#pragma once

#include "shell/MenuCommandRunner.h"

#include <QObject>
#include <memory>

class AppModel;
class MenuCommandActions;
class WindowManager;

// The application's menu bar and command shortcuts: the main window carries the menus, every
// window of the manager the shortcuts, and both follow the values the menus show.
class AppMenus : public QObject
{
    Q_OBJECT

public:
    // Installs itself as the manager's window decorator; make it before the first window opens.
    AppMenus(AppModel &model, WindowManager &windows, MenuCommandRunner::Hooks hooks, QObject *parent = nullptr);
    ~AppMenus() override;

    MenuCommandRunner &runner() const { return *m_runner; }
    MenuCommandActions &actions() const { return *m_actions; }
    void refresh();

private:
    std::unique_ptr<MenuCommandRunner> m_runner;
    MenuCommandActions *m_actions;
};
