#pragma once

#include "platform/AppError.h"

#include <QByteArray>

// The error of the own-server sync client. Its localized text is what the provider shows as its last
// error; its log text never holds the reply body.
class SyncError : public AppError
{
public:
    enum class Case { http, keychainWriteFailed, badResponse, pullStalled };

    // A reply outside 200…299; a body that is not valid UTF-8 counts as empty.
    static SyncError http(qint64 status, const QByteArray &body);
    static SyncError http(qint64 status, const QString &body);
    static SyncError keychainWriteFailed(qint32 status);
    static SyncError badResponse();
    static SyncError pullStalled();

    Case errorCase() const { return m_case; }
    // Whether the reply shows the server left the request untouched: a refusal (4xx), or a redirect
    // that sends the request itself elsewhere (307, 308). A 5xx proves nothing: a proxy answers 502,
    // 503 or 504 (and 520 and up) for a server that took the request and then broke off. Nor does a
    // 301, 302 or 303, which turns the request into a GET of a page shown after it, and the server
    // may have applied it first.
    bool leftRequestUntouched() const;
    qint64 status() const { return m_status; }
    const QString &body() const { return m_body; }
    qint32 keychainStatus() const { return m_keychainStatus; }
    QString errorDescription() const { return localizedDescription(); }

    // The first `count` user-perceived characters of `text` (never a split character).
    static QString leadingCharacters(const QString &text, int count);

private:
    SyncError(Case errorCase, QString key, QStringList arguments, QString logText);

    Case m_case;
    qint64 m_status = 0;
    QString m_body;
    qint32 m_keychainStatus = 0;
};
