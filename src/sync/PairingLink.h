#pragma once

#include <QSet>
#include <QString>
#include <QUrl>
#include <optional>

// What a pairing link ("<scheme>://link?url=ADDRESS&token=TOKEN") carries once it passed every
// check: one of the application's URL schemes in any case, the host exactly "link", the first "url"
// item an https address with a host (http only to a loopback host), the first "token" item not
// empty. None for any other link. Neither the link nor its token may ever be logged.
struct PairingLink {
    QUrl address;
    QString token;

    static std::optional<PairingLink> parse(const QUrl &link, const QSet<QString> &schemes);
};
