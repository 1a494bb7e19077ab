/*
 * Edits the request's header list, matching names without regard to case.
 */
#include "HttpRequest.h"

#include <algorithm>

void HttpRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    // Removing every earlier entry first leaves one value per name; a replaced header moves to the
    // end.
    removeHeader(name);
    headers.append({name, value});
}

void HttpRequest::removeHeader(const QByteArray &name)
{
    headers.removeIf([&](const Header &header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

bool HttpRequest::hasHeader(const QByteArray &name) const
{
    return std::any_of(headers.cbegin(), headers.cend(),
                       [&](const Header &header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}
