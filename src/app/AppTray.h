#pragma once

#include "ui/tray/DayViewPanel.h"

#include <QObject>
#include <functional>
#include <memory>

class AppMenus;
class AppModel;
class DesktopServiceFactory;
class MenuBarController;
class QuickEntryPanel;
class StatusNotifierWatcherWait;
class SystemTrayHost;

// The tray item with its day panel, and the quick-entry panel, put together for the application:
// the quick-entry panel is bound into the model at once; the tray comes once the session has a
// StatusNotifierItem watcher or 5 s have passed (`start`). Main thread only.
class AppTray : public QObject
{
    Q_OBJECT

public:
    struct Hooks {
        std::function<void()> quit;
        // No tray took the icon.
        std::function<void()> trayUnavailable;
    };

    AppTray(AppModel &model, DesktopServiceFactory &services, AppMenus &menus, Hooks hooks, QObject *parent = nullptr);
    ~AppTray() override;

    void start();
    // The day panel's content (the day view in its panel form); an empty panel until it is set.
    void setDayPanelContent(DayViewPanel::ContentFactory factory) { m_dayPanel->setContentFactory(std::move(factory)); }

    MenuBarController *controller() const { return m_controller.get(); }
    DayViewPanel *dayPanel() const { return m_dayPanel.get(); }
    QuickEntryPanel &quickEntryPanel() const { return *m_quickEntry; }

private:
    void makeTray();

    AppModel &m_model;
    DesktopServiceFactory &m_services;
    AppMenus &m_menus;
    Hooks m_hooks;
    std::unique_ptr<DayViewPanel> m_dayPanel;
    std::unique_ptr<QuickEntryPanel> m_quickEntry;
    std::unique_ptr<StatusNotifierWatcherWait> m_wait;
    std::unique_ptr<SystemTrayHost> m_host;
    std::unique_ptr<MenuBarController> m_controller;
};
