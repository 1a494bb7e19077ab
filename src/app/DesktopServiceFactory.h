#pragma once

#include "AppServiceFactory.h"

#include <memory>

class ThemeManager;
class WindowManager;

// The services of the running application on top of the shared ones: the live theme and the
// window manager, made as the last start-up step.
class DesktopServiceFactory : public AppServiceFactory
{
public:
    DesktopServiceFactory();
    ~DesktopServiceFactory() override;

    void makeWindowManager(AppModel &model, AppModelServices &services) override;

    // Both exist once the start-up has run.
    ThemeManager &themes() const { return *m_themes; }
    WindowManager &windows() const { return *m_windows; }

private:
    std::unique_ptr<ThemeManager> m_themes;
    std::unique_ptr<WindowManager> m_windows;
};
