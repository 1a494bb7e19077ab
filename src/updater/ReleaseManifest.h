#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// "update.json": what the update check hands the updater application.
struct ReleaseManifest {
    QString url;
    QString sha256;

    // One line without a final line feed: { "url": "…", "sha256": "…" }
    QByteArray encoded() const;
    // None unless a JSON object with both members as strings (other members are ignored).
    static std::optional<ReleaseManifest> decode(const QByteArray &json);
};
