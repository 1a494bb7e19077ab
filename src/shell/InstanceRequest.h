#pragma once

#include <QList>
#include <QSet>
#include <QStringList>
#include <QUrl>

// What a start of the application asks of the running one, sorted from its arguments: pairing
// links of the application's own URL schemes and the quick-entry switch. Everything else is
// collected as rejected, so the receiver can log it and act on nothing it does not know.
struct InstanceRequest {
    static inline const QString quickEntryFlag = QStringLiteral("--quick-entry");

    QList<QUrl> links;
    bool quickEntry = false;
    QStringList rejected;

    // `arguments` without the program; `schemes` in lower case.
    static InstanceRequest fromArguments(const QStringList &arguments, const QSet<QString> &schemes);

    // Whether it asks for anything (rejected arguments ask for nothing).
    bool asksForAnything() const { return quickEntry || !links.isEmpty(); }

    // What a log may show of a rejected argument: "scheme://host", "scheme:" when the host is
    // absent or no plain host name, and nothing for an argument without a scheme. The rest of a
    // link can carry a token, and a malformed link cannot be trusted to keep it in its query.
    static QString loggableForm(const QString &argument);
};
