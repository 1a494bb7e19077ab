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

    void setHeader(const QByteArray &name, const QByteArray &value);
    void removeHeader(const QByteArray &name);
    bool hasHeader(const QByteArray &name) const;
};
