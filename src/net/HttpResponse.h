#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>
#include <optional>

// A complete HTTP reply, whatever its status.
struct HttpResponse {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QUrl url; // where the reply came from, after redirects
    // The redirect status that made a request with a body a GET (303, or 301/302 after a POST), 0 if
    // none: the reply then answers that GET, not the request sent.
    int madeGetBy = 0;

    // The first header of that name (case-insensitive), or none.
    std::optional<QByteArray> header(const QByteArray &name) const;
    bool isSuccess() const { return status >= 200 && status <= 299; }
};
