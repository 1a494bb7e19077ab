#include "InstanceRequest.h"

InstanceRequest InstanceRequest::fromArguments(const QStringList &arguments, const QSet<QString> &schemes)
{
    InstanceRequest request;
    for (const QString &argument : arguments) {
        if (argument == quickEntryFlag) {
            request.quickEntry = true;
            continue;
        }
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty() && schemes.contains(url.scheme().toLower()))
            request.links << url;
        else
            request.rejected << argument;
    }
    return request;
}
