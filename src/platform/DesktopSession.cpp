/*
 * Tells the session kind from the environment and Qt's platform name: a non-empty WAYLAND_DISPLAY
 * rules out X11 even when Qt runs on xcb, and so does a missing application object.
 */
#include "DesktopSession.h"

#include <QGuiApplication>

bool DesktopSession::isWayland(const QProcessEnvironment &environment)
{
    return environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland")
           || !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

bool DesktopSession::isX11(const QProcessEnvironment &environment)
{
    return qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb") && !isWayland(environment);
}
