#pragma once

// Whether a compositor blends the application's windows: only then do window opacity and
// translucent pixels show, so fades and shaped translucent panels need one. Wayland always has
// one; on X11 it is the owner of the "_NET_WM_CM_S0" selection. The offscreen platform counts as
// one (it keeps every pixel). Asked anew each time, since a compositor can start or stop.
namespace DesktopCompositor {

bool isRunning();

} // namespace DesktopCompositor
