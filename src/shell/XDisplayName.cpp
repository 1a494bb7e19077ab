/*
 * Compares display names by splitting each into a normalised server text and a screen number. Both
 * public functions go through the same helper and differ only in whether the screen counts.
 */
#include "XDisplayName.h"

#include <QStringList>
#include <optional>

namespace {

struct Parts {
    QString server;
    int screen = 0;
};

std::optional<Parts> parts(const QString &name)
{
    // The last colon separates the numbers, so a host that contains colons stays whole.
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    QString host = name.left(colon);
    if (host == QLatin1String("unix"))
        host.clear();
    const QStringList numbers = name.mid(colon + 1).split(QLatin1Char('.'));
    bool displayRead = false;
    bool screenRead = true;
    const int display = numbers.value(0).toInt(&displayRead);
    const int screen = numbers.size() == 2 ? numbers[1].toInt(&screenRead) : 0;
    if (!displayRead || !screenRead || numbers.size() > 2)
        return std::nullopt;
    // The server text is rebuilt from the parsed number: "unix:0", ":0.0" and ":00" all give
    // server ":0" and screen 0.
    return Parts{QStringLiteral("%1:%2").arg(host).arg(display), screen};
}

bool same(const QString &a, const QString &b, bool screenToo)
{
    const auto first = parts(a);
    const auto second = parts(b);
    // One unreadable name is enough to fall back to comparing the plain texts.
    if (!first || !second)
        return a == b;
    return first->server == second->server && (!screenToo || first->screen == second->screen);
}

} // namespace

bool XDisplayName::sameScreen(const QString &a, const QString &b)
{
    return same(a, b, true);
}

bool XDisplayName::sameServer(const QString &a, const QString &b)
{
    return same(a, b, false);
}
