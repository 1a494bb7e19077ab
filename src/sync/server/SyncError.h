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
    // Whether the reply shows the server left the request untouched: a status of its own refusal or
    // failure. A gateway's 502 or 504, or a status outside 300…511 (gateways answer 520 and up for a
    // server that broke off), shows only that the server's answer did not come through: the server
    // may have applied the request.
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
