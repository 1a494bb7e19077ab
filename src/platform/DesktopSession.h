#pragma once

#include <QProcessEnvironment>

// What kind of desktop session the application runs in.
namespace DesktopSession {

// A Wayland session, also when Qt itself talks to XWayland: there X11 sees only X11 clients.
bool isWayland(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
// Qt draws through X11 (the xcb platform) in an X11 session: key grabs and XScreenSaver work.
bool isX11(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

} // namespace DesktopSession
