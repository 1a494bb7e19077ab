/*
 * Sends a Harvest request and turns the outcome into a reply body or an exception. `send` sets the
 * headers, awaits the network and then sorts the response: a throttled one with a usable wait time
 * is sent again once, a success gives its body, and the rest become an HTTP error with the first
 * message found in the body. The helpers read that message from JSON of differing shapes, and the
 * wait time from a header.
 */
#include "HarvestAPI.h"

#include "HarvestAPIError.h"
#include "prefs/Log.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// Gathers the non-blank texts depth first: `{"name":["is blank"],"date":"bad"}` gives "bad", then
// "is blank", as the names are walked in sorted order.
void collectMessages(const QJsonValue &value, QStringList &messages)
{
    if (value.isString()) {
        const QString trimmed = value.toString().trimmed();
        if (!trimmed.isEmpty())
            messages.append(trimmed);
    } else if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            collectMessages(element, messages);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // A "message" member stands for the whole object: its siblings are skipped even when it
        // yields no text.
        if (object.contains(QLatin1String("message"))) {
            collectMessages(object.value(QLatin1String("message")), messages);
        } else {
            for (auto it = object.begin(); it != object.end(); ++it) // QJsonObject keeps names sorted
                collectMessages(it.value(), messages);
        }
    }
}

// Any top-level JSON value: the body is parsed as the only element of an array.
std::optional<QJsonValue> parseAnyJson(const QByteArray &body)
{
    QJsonParseError error;
    // The body `"oops"` becomes `["oops"]`, an array of one. An empty body gives no element and
    // `1,2` gives two, so the size check refuses both.
    const QJsonDocument document = QJsonDocument::fromJson("[" + body + "]", &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

} // namespace

std::optional<QString> HarvestAPI::errorMessage(const QByteArray &body)
{
    const auto parsed = parseAnyJson(body);
    if (!parsed)
        return std::nullopt;
    QStringList messages;
    if (parsed->isObject()) {
        const QJsonObject object = parsed->toObject();
        // The first member that yields a text wins; a missing one reads as an undefined value and
        // adds nothing.
        for (const char *member : {"errors", "error", "message"}) {
            collectMessages(object.value(QLatin1String(member)), messages);
            if (!messages.isEmpty())
                break;
        }
    } else {
        collectMessages(*parsed, messages);
    }
    return messages.isEmpty() ? std::nullopt : std::optional(messages.first());
}

std::optional<double> HarvestAPI::retryAfterSeconds(const QByteArray &value)
{
    // Without this check the date form of the header would convert to 0 and cause a repeat with no
    // wait.
    static const QRegularExpression decimal(QStringLiteral("\\A[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?\\z"));
    const QString text = QString::fromLatin1(value);
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    const double seconds = text.toDouble();
    // Both ends count: "0" and "3e2" (300) pass, while "-1" and "301" give none, so the request is
    // not repeated.
    if (!(seconds >= 0.0 && seconds <= 300.0))
        return std::nullopt;
    return seconds;
}

QCoro::Task<QByteArray> HarvestAPI::send(QUrl url, QByteArray method, QString token, std::optional<qint64> accountID,
                                         std::optional<QByteArray> body, bool retryAllowed) const
{
    const HarvestAPI api = *this;
    HttpRequest request;
    request.method = method;
    request.url = url;
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    request.setHeader("Accept", "application/json");
    request.setHeader("User-Agent", api.m_userAgent.toUtf8());
    if (accountID)
        request.setHeader("Harvest-Account-Id", QByteArray::number(*accountID));
    if (body) {
        request.body = *body;
        request.setHeader("Content-Type", "application/json");
    }
    // A POST creates an entry: repeated by the network stack after a lost answer, Harvest would hold
    // it twice. A lost answer fails the push instead; the next pass finds the entry by its reference.
    request.sendsBodyOnce = method == "POST";

    const QString methodText = QString::fromLatin1(method);
    const QString description = logDescription(url);
    qCInfo(Log::sync).noquote() << QStringLiteral("Harvest API request %1 %2").arg(methodText, description);
    QElapsedTimer elapsed;
    elapsed.start();

    HttpResponse response;
    try {
        response = co_await SafeNetworkRequest(api.m_session(), api.m_timeout).send(request, api.m_cancellation);
    } catch (const AppError &error) {
        qCCritical(Log::sync).noquote() << QStringLiteral("Harvest API transport failed for %1 %2 after %3 ms: %4")
                                               .arg(methodText, description)
                                               .arg(elapsed.elapsed())
                                               .arg(error.logDescription());
        // Rethrown as it came, so the caller still sees the concrete error type.
        throw;
    }
    if (response.status <= 0)
        throw HarvestAPIError::badResponse();

    const QString summary = QStringLiteral("HTTP %1, %2 bytes, %3 ms")
                                .arg(response.status)
                                .arg(response.body.size())
                                .arg(elapsed.elapsed());
    // A POST is repeated here too: a 429 is an answer that turned the request away, not a lost
    // answer.
    if (response.status == 429 && retryAllowed) {
        // A missing header is read as empty text, which fails the number pattern, so the 429 goes
        // on to the HTTP error at the end.
        if (const auto seconds = retryAfterSeconds(response.header("Retry-After").value_or(QByteArray()))) {
            qCInfo(Log::sync).noquote() << QStringLiteral("Harvest API throttled %1 %2; retrying after %3 seconds")
                                               .arg(methodText, description, QString::asprintf("%f", *seconds));
            co_await api.m_sleep(*seconds, api.m_cancellation);
            // Passing false ends the chain: a second 429 is thrown as an HTTP error, so there is
            // at most one repeat.
            co_return co_await api.send(url, method, token, accountID, body, false);
        }
    }
    if (response.isSuccess()) {
        qCInfo(Log::sync).noquote()
            << QStringLiteral("Harvest API response %1 %2: %3").arg(methodText, description, summary);
        co_return response.body;
    }
    qCCritical(Log::sync).noquote()
        << QStringLiteral("Harvest API response %1 %2: %3").arg(methodText, description, summary);
    throw HarvestAPIError::http(response.status, errorMessage(response.body));
}
