#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The outcome of one pushed mutation.
struct PushResult {
    std::optional<QString> clientMutationId;
    QString status; // "applied" or "rejected" are acted on
    std::optional<QString> id;
    std::optional<qint64> rev;
    std::optional<QString> updatedAt;
    std::optional<QString> message;

    bool operator==(const PushResult &) const = default;
};

// The reply of the push; decoded strictly (one malformed result fails the whole reply).
struct PushResponse {
    QList<PushResult> results;

    static PushResponse decode(const QByteArray &body);
    bool operator==(const PushResponse &) const = default;
};
