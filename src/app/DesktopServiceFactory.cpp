#include "DesktopServiceFactory.h"

#include "core/AppModel.h"
#include "core/AppModelServices.h"
#include "ui/shell/WindowManager.h"
#include "ui/theme/ThemeManager.h"

DesktopServiceFactory::DesktopServiceFactory() = default;

// The windows go before the theme they are bound to.
DesktopServiceFactory::~DesktopServiceFactory()
{
    m_windows.reset();
    m_themes.reset();
}

void DesktopServiceFactory::makeWindowManager(AppModel &model, AppModelServices &services)
{
    AppServiceFactory::makeWindowManager(model, services);
    m_themes = std::make_unique<ThemeManager>(model.prefs(), model);
    m_windows = std::make_unique<WindowManager>(model, *m_themes);
    services.windows = m_windows.get();
}
