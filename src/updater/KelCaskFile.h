#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// A release description: key-value lines (a word, white space, a value in single quotes) between a
// line that begins with "cask" and one that begins with "end".
struct KelCaskFile {
    QHash<QString, QString> properties;

    static inline const QStringList requiredKeys{QStringLiteral("version"), QStringLiteral("sha256"),
                                                 QStringLiteral("url"), QStringLiteral("name")};

    // None, after one log line naming the reason, when the text is no complete cask file. Line ends
    // may be LF or CRLF.
    static std::optional<KelCaskFile> parse(const QString &text);

    QString version() const { return properties.value(QStringLiteral("version")); }
    QString url() const { return properties.value(QStringLiteral("url")); }
    QString sha256() const { return properties.value(QStringLiteral("sha256")); }
    QString name() const { return properties.value(QStringLiteral("name")); }
};
