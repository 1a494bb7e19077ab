/*
 * Reads how long the user has been idle from the X server's screen saver extension. The
 * constructor looks for the extension once and keeps the display only if it is there; each reading
 * then depends on that pointer.
 */
#include "XScreenSaverIdleTimeSource.h"

#include "DesktopSession.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

XScreenSaverIdleTimeSource::XScreenSaverIdleTimeSource(QObject *parent) : IdleTimeSource(parent)
{
    const auto *x11 = DesktopSession::isX11() ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    int eventBase = 0;
    int errorBase = 0;
    if (display && XScreenSaverQueryExtension(display, &eventBase, &errorBase))
        m_display = display;
    else
        qInfo("Idle time: no XScreenSaver on this display");
}

QCoro::Task<std::optional<double>> XScreenSaverIdleTimeSource::idleSeconds()
{
    if (!m_display)
        co_return std::nullopt;
    XScreenSaverInfo info{};
    if (!XScreenSaverQueryInfo(m_display, DefaultRootWindow(m_display), &info))
        co_return std::nullopt;
    // The server counts in milliseconds: 1500 gives 1.5 seconds.
    co_return double(info.idle) / 1000.0;
}
