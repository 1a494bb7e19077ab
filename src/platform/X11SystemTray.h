#pragma once

// The XEmbed system tray of the first X screen (the owner of "_NET_SYSTEM_TRAY_S0"). Outside X11
// there is none.
namespace X11SystemTray {

inline constexpr auto selection = "_NET_SYSTEM_TRAY_S0";

bool isRunning();

} // namespace X11SystemTray
