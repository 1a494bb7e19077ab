/*
 * Sorts the arguments of a start into the quick-entry switch, links and rejects, and cuts a
 * rejected argument down to what may be logged. The cutting works on the raw text instead of QUrl,
 * so it also copes with arguments that QUrl finds invalid.
 */
#include "InstanceRequest.h"

#include <QRegularExpression>

InstanceRequest InstanceRequest::fromArguments(const QStringList &arguments, const QSet<QString> &schemes)
{
    InstanceRequest request;
    for (const QString &argument : arguments) {
        if (argument == quickEntryFlag) {
            request.quickEntry = true;
            continue;
        }
        const QUrl url(argument, QUrl::StrictMode);
        // A plain word or a relative path has no scheme and ends up among the rejects, as does a
        // URL that strict parsing refuses.
        if (url.isValid() && !url.scheme().isEmpty() && schemes.contains(url.scheme().toLower()))
            request.links << url;
        else
            request.rejected << argument;
    }
    return request;
}

QString InstanceRequest::loggableForm(const QString &argument)
{
    static const QRegularExpression schemePattern(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    static const QRegularExpression authorityEnd(QStringLiteral("[/?#]"));
    static const QRegularExpression hostPattern(QStringLiteral("^(?:[A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])$"));
    const QRegularExpressionMatch scheme = schemePattern.match(argument);
    if (!scheme.hasMatch())
        return {};
    const QString prefix = scheme.captured(1).toLower() + QLatin1Char(':');
    const QString rest = argument.mid(scheme.capturedLength());
    if (!rest.startsWith(QLatin1String("//")))
        return prefix;
    // An authority of "u:p@Host:80" loses everything up to the last "@", then the port, and is
    // logged as "host".
    QString authority = rest.mid(2);
    const qsizetype end = authority.indexOf(authorityEnd);
    if (end >= 0)
        authority.truncate(end);
    // The user information can hold a password; the port says nothing worth keeping.
    QString host = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
    // A bracketed IPv6 host contains colons itself, so it is cut after the closing bracket instead
    // of at the first colon.
    if (!host.startsWith(QLatin1Char('[')))
        host = host.section(QLatin1Char(':'), 0, 0);
    else if (const qsizetype close = host.indexOf(QLatin1Char(']')); close >= 0)
        host.truncate(close + 1);
    if (host.isEmpty() || !hostPattern.match(host).hasMatch())
        return prefix;
    return prefix + QStringLiteral("//") + host.toLower();
}
