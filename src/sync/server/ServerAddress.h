#pragma once

#include <QUrl>

// Whether two own-server addresses reach the same server as far as their text tells: scheme and
// host in any letter case, a host with or without its final dot, the scheme's default port written
// out or left away, a path with or without trailing slashes, and this machine's loopback names
// (localhost, 127.0.0.1, ::1) as one. Anything else that differs counts as another server: taking
// another server for this one would send it revisions it never gave.
bool reachesSameServerAddress(const QUrl &first, const QUrl &second);
