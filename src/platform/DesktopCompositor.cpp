/*
 * Decides by Qt's platform name first and asks the X server only on other platforms, where having
 * no X11 connection counts as no compositor.
 */
#include "DesktopCompositor.h"

#include "X11Connection.h"

#include <QGuiApplication>

namespace DesktopCompositor {

bool isRunning()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform.startsWith(QLatin1String("wayland")))
        return true;
    const auto x11 = X11Connection::current();
    return x11 && x11->hasSelectionOwner("_NET_WM_CM_S0");
}

} // namespace DesktopCompositor
