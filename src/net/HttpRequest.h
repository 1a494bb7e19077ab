#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>
#include <optional>

// One outgoing HTTP request as the sync clients build it. Headers keep their order; a body, when
// given, is sent as is.
struct HttpRequest {
    using Header = QPair<QByteArray, QByteArray>;

    QByteArray method;
    QUrl url;
    QList<Header> headers;
    std::optional<QByteArray> body;
    // The body may go out once. Qt sends a request again, on a new connection, when its connection
    // drops before the answer; a request that creates something would then be applied twice. Set,
    // such a drop fails the request as offline instead.
    bool sendsBodyOnce = false;

    void setHeader(const QByteArray &name, const QByteArray &value);
    void removeHeader(const QByteArray &name);
    bool hasHeader(const QByteArray &name) const;
};
