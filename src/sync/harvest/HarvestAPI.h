#pragma once

#include "HarvestAccountsResponse.h"
#include "HarvestProjectAssignment.h"
#include "HarvestTimeEntry.h"
#include "HarvestTimeEntryPatch.h"
#include "HarvestTimeEntryWrite.h"
#include "net/SafeNetworkRequest.h"
#include "net/TaskCancellation.h"
#include "platform/AppError.h"

#include <QCoroTask>
#include <QMap>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>

class NetworkSession;

// The client of the Harvest API v2 and of the identity service's accounts list. A value: copy it
// freely; calls copy it before they wait, so it may go away while they run. Requests go through
// SafeNetworkRequest (https only, no token across hosts, 60 s timeout as an offline error); a
// throttled reply (429 with a usable Retry-After) is retried once; a create (POST) whose answer is
// lost is never sent again unasked. Logs name the method, host, path and query item names only.
//
// Failures: HarvestAPIError, JsonDecodingError, NetworkError, CancellationError.
class HarvestAPI
{
public:
    using Sleep = std::function<QCoro::Task<>(double seconds, TaskCancellation *cancellation)>;

    explicit HarvestAPI(QNetworkAccessManager *session);
    // Requests go through the manager `session` makes for the first of them.
    explicit HarvestAPI(NetworkSession *session);

    static QUrl defaultAccountsURL();
    static QUrl defaultBaseURL();
    // The display name, then " (" website ")" when the website is known.
    static QString defaultUserAgent();

    // Endpoints and waits are replaceable for tests.
    void setAccountsURL(const QUrl &url) { m_accountsURL = url; }
    void setBaseURL(const QUrl &url) { m_baseURL = url; }
    void setUserAgent(const QString &userAgent) { m_userAgent = userAgent; }
    void setAppWebsiteURL(const std::optional<QUrl> &url) { m_appWebsiteURL = url; }
    void setSleep(Sleep sleep) { m_sleep = std::move(sleep); }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    // A copy whose requests and waits end when `cancellation` is cancelled.
    HarvestAPI withCancellation(TaskCancellation *cancellation) const;

    const QUrl &accountsURL() const { return m_accountsURL; }
    const QUrl &baseURL() const { return m_baseURL; }
    const QString &userAgent() const { return m_userAgent; }
    const std::optional<QUrl> &appWebsiteURL() const { return m_appWebsiteURL; }

    // Every account of the token; fails with noAccounts when none is a "harvest" account.
    QCoro::Task<HarvestAccountsResponse> fetchAccounts(QString token) const;
    QCoro::Task<HarvestUser> fetchCurrentUser(qint64 accountID, QString token) const;
    // All pages, in order.
    QCoro::Task<QList<HarvestProjectAssignment>> fetchProjectAssignments(qint64 accountID, QString token) const;
    QCoro::Task<HarvestTimeEntry> fetchTimeEntry(qint64 entryID, qint64 accountID, QString token) const;
    QCoro::Task<HarvestTimeEntry> createTimeEntry(HarvestTimeEntryWrite write, qint64 accountID, QString token) const;
    QCoro::Task<HarvestTimeEntry> updateTimeEntry(qint64 entryID, HarvestTimeEntryPatch patch, qint64 accountID,
                                                  QString token) const;
    QCoro::Task<> deleteTimeEntry(qint64 entryID, qint64 accountID, QString token) const;

    // The URL of an API path with query items (sorted by name).
    QUrl makeURL(const QString &path, const QMap<QString, QString> &query = {}) const;
    // Sends one request and returns the body of a 2xx reply.
    QCoro::Task<QByteArray> send(QUrl url, QByteArray method, QString token, std::optional<qint64> accountID,
                                 std::optional<QByteArray> body, bool retryAllowed) const;
    // Checks a `links.next` text against the base URL and the pages already read (updated here). A
    // listing past `maxListingPages` pages fails as unreadable.
    QUrl nextPageURL(const QString &next, QSet<QUrl> &visited) const;
    // More pages than any account fills (2000 entries each).
    static constexpr qsizetype maxListingPages = 10'000;
    // Decodes a reply body, logging a failure under the request's method and URL.
    template <typename T>
    static T decodeReply(const QByteArray &method, const QUrl &url, const QByteArray &body,
                         T (*decode)(const QByteArray &));

    static QString logDescription(const QUrl &url);
    static bool isCancellationError(const std::exception &error);
    static bool isOfflineError(const std::exception &error);

    // The message of an error body: "errors", else "error", else "message"; none when absent.
    static std::optional<QString> errorMessage(const QByteArray &body);
    // A Retry-After value usable for the one retry: a plain decimal number from 0 to 300.
    static std::optional<double> retryAfterSeconds(const QByteArray &value);

private:
    explicit HarvestAPI(std::function<QNetworkAccessManager *()> session);

    static void logDecodeFailure(const QByteArray &method, const QUrl &url, const QString &description);

    // The manager of the next request; none once it is gone.
    std::function<QNetworkAccessManager *()> m_session;
    QUrl m_accountsURL;
    QUrl m_baseURL;
    QString m_userAgent;
    std::optional<QUrl> m_appWebsiteURL;
    Sleep m_sleep;
    std::chrono::milliseconds m_timeout = SafeNetworkRequest::defaultTimeout;
    QPointer<TaskCancellation> m_cancellation;
};

template <typename T>
T HarvestAPI::decodeReply(const QByteArray &method, const QUrl &url, const QByteArray &body,
                          T (*decode)(const QByteArray &))
{
    try {
        return decode(body);
    } catch (const AppError &error) {
        logDecodeFailure(method, url, error.logDescription());
        throw;
    }
}
