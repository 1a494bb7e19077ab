#pragma once

#include <QString>

// X display names ("host:display.screen") as the server and screen they reach: "unix:" is the
// local socket that ":" also names, numbers are read as numbers, and no screen means screen 0. A
// text that is no display name is compared as it is.
namespace XDisplayName {

// The same server and screen.
bool sameScreen(const QString &a, const QString &b);
// The same server, whichever screen each names: a window opened on one shows to the other's user.
bool sameServer(const QString &a, const QString &b);

} // namespace XDisplayName
