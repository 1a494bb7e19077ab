/*
 * A header present with an empty value still yields a value, unlike a missing one.
 */
#include "HttpResponse.h"

std::optional<QByteArray> HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}
