#pragma once

#include <QPointer>

class AppComposition;
class DesktopServiceFactory;
class QWidget;
class SettingsTabFactories;
class SettingsView;

// Builds the settings window's content with the view of every tab, made from what the application
// holds. Each settings tab registers its factory in `tabFactories` (SettingsContentFactory.cpp).
class SettingsContentFactory
{
public:
    // `checksForUpdates`: the build checks for updates, so the general tab offers the automatic check.
    SettingsContentFactory(AppComposition &composition, DesktopServiceFactory &services, bool checksForUpdates);

    SettingsView *make(QWidget *host);
    // The content made last, while it lives.
    SettingsView *view() const { return m_view; }

private:
    SettingsTabFactories tabFactories() const;

    AppComposition &m_composition;
    DesktopServiceFactory &m_services;
    bool m_checksForUpdates;
    QPointer<SettingsView> m_view;
};
