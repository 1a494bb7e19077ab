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
    SettingsContentFactory(AppComposition &composition, DesktopServiceFactory &services);

    SettingsView *make(QWidget *host);
    // The content made last, while it lives.
    SettingsView *view() const { return m_view; }

private:
    SettingsTabFactories tabFactories() const;

    AppComposition &m_composition;
    DesktopServiceFactory &m_services;
    QPointer<SettingsView> m_view;
};
