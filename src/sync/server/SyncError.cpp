/*
 * Builds the sync client's errors through named factories, each pairing a case with a localized
 * text key and its arguments. A factory sets only the fields its case uses, and the others keep
 * their defaults. For a failed reply, the byte version of `http` decodes the body and passes it to
 * the text version, which shows a shortened body but stores it whole.
 */
#include "SyncError.h"

#include "platform/LocalizedText.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>

SyncError::SyncError(Case errorCase, QString key, QStringList arguments, QString logText)
    : AppError(std::move(key), std::move(arguments), std::move(logText)), m_case(errorCase)
{
}

SyncError SyncError::http(qint64 status, const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(body);
    // One invalid sequence drops the whole text, so the message takes the form without a body.
    if (decoder.hasError())
        text.clear();
    return http(status, text);
}

SyncError SyncError::http(qint64 status, const QString &body)
{
    const QString statusText = QString::number(status);
    const bool hasBody = !body.isEmpty();
    // The log text names the status only: a reply body may echo what the request carried.
    SyncError error(Case::http, hasBody ? textKey("sync.error.http_body") : textKey("sync.error.http"),
                    hasBody ? QStringList{statusText, leadingCharacters(body, 200)} : QStringList{statusText},
                    QStringLiteral("HTTP %1").arg(status));
    error.m_status = status;
    error.m_body = body;
    return error;
}

// So 307 and 409 give true, 302 and 502 give false, and the other cases are false whatever their
// fields hold.
bool SyncError::leftRequestUntouched() const
{
    const bool madeGet = m_status == 301 || m_status == 302 || m_status == 303;
    return m_case == Case::http && m_status >= 300 && m_status <= 499 && !madeGet;
}

SyncError SyncError::keychainWriteFailed(qint32 status)
{
    SyncError error(Case::keychainWriteFailed, textKey("sync.error.keychain"), {QString::number(status)}, {});
    error.m_keychainStatus = status;
    return error;
}

SyncError SyncError::badResponse()
{
    return SyncError(Case::badResponse, textKey("sync.error.invalid_response"), {}, {});
}

SyncError SyncError::pullStalled()
{
    return SyncError(Case::pullStalled, textKey("sync.error.pull_stalled"), {}, {});
}

// Counts grapheme boundaries, not code units: for "e", a combining accent, "x" and "y", a count of
// 2 returns three code units. A shorter text comes back whole, and a count of 0 gives an empty
// one.
QString SyncError::leadingCharacters(const QString &text, int count)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (seen < count) {
        if (graphemes.toNextBoundary() < 0)
            return text;
        ++seen;
    }
    return text.left(graphemes.position());
}
