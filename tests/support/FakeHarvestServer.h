#pragma once

#include "FakeHttpServer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>
#include <functional>
#include <optional>

class HarvestAPI;
class QNetworkAccessManager;
class StoreContext;

// Harvest API v2 as documented, on a FakeHttpServer on 127.0.0.1, for the Harvest client and
// provider under test (reached through the real HarvestAPI and SafeNetworkRequest).
//
// It answers "company", "users/me", "users/me/project_assignments" (paged), the accounts list and
// "time_entries": the list (filters user_id, from, to, updated_since, external_reference_id,
// per_page 1…2000, chained by links.next in page or cursor form), GET, POST, PATCH and DELETE by id.
// Every request needs the token (401 with the documented body), the account id and a User-Agent
// (400). Tests script Harvest-side changes and faults per method and path, and end by comparing
// the store with the server (`differencesFrom`).
//
//     FakeHarvestServer harvest;
//     harvest.addAssignment(10, "Website", 20, "Design");
//     const qint64 id = harvest.addEntry(harvest.entry(10, 20, "2025-03-10", "9:00am", "10:00am"));
//     HarvestAPI api = harvest.makeAPI(&session);
//     harvest.failNext("PATCH", "/v2/time_entries/*", FakeHarvestServer::tooManyRequests(2));
class FakeHarvestServer : public QObject
{
    Q_OBJECT

public:
    using Reply = FakeHttpServer::Reply;
    using Request = FakeHttpServer::Request;

    struct User {
        qint64 id = 0;
        QString firstName;
        QString lastName;
        QString email;
        std::optional<QString> timezone;
        QString name() const { return (firstName + QLatin1Char(' ') + lastName).trimmed(); }
    };
    struct Task {
        qint64 id = 0;
        QString name;
        bool isActive = true;
    };
    struct Assignment {
        qint64 clientID = 0;
        QString clientName;
        qint64 projectID = 0;
        QString projectName;
        std::optional<QString> projectCode;
        bool isActive = true;
        QList<Task> tasks;
    };
    enum class Paging { page, cursor };

    explicit FakeHarvestServer(QObject *parent = nullptr);
    ~FakeHarvestServer() override;

    FakeHttpServer &http() { return m_http; }
    QUrl baseURL() const;
    QUrl accountsURL() const;
    // A client on this server: its base and accounts URLs, a User-Agent and a sleep that does not
    // wait (the waits asked for are kept in `sleeps`).
    HarvestAPI makeAPI(QNetworkAccessManager *session);

    // ---- The account ----
    QString token = QStringLiteral("hv-test-token-4711");
    qint64 accountID = 4242;
    QString accountName = QStringLiteral("Marovane Studio");
    bool wantsTimestampTimers = true;
    QString clock = QStringLiteral("12h"); // or "24h"
    User me{7001, QStringLiteral("Ada"), QStringLiteral("Lovelace"), QStringLiteral("ada@example.com"),
            QStringLiteral("Europe/Berlin")};
    QList<User> otherUsers;
    QList<Assignment> assignments;
    // Pages of the lists: at most this many items, whatever per_page asks.
    int maxPageSize = 2000;
    Paging paging = Paging::page;
    // Whether pages carry `total_entries` (a listing may leave it out).
    bool listsTotals = true;
    // The server's clock: every change stamps `updated_at` with it.
    QDateTime now = QDateTime(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);
    QList<double> sleeps;

    // An assignment of `me` with one task (both active); further tasks go into `assignments`.
    Assignment &addAssignment(qint64 projectID, const QString &projectName, qint64 taskID, const QString &taskName,
                              qint64 clientID = 500, const QString &clientName = QStringLiteral("Acme"));

    // ---- Time entries, as the documentation's example object ----
    // An entry of `me` on an assigned project and task, with clock times or running (no end).
    QJsonObject entry(qint64 projectID, qint64 taskID, const QString &spentDate,
                      const std::optional<QString> &startedTime, const std::optional<QString> &endedTime,
                      const std::optional<QString> &notes = std::nullopt) const;
    // Stores the entry as Harvest would (ids from `nextEntryID` unless it has one); returns the id.
    qint64 addEntry(QJsonObject entry);
    std::optional<QJsonObject> entryWithID(qint64 id) const;
    QList<QJsonObject> entries() const { return m_entries.values(); }
    qint64 nextEntryID = 1000000001;

    // Harvest-side changes, each stamping `updated_at`.
    void editEntry(qint64 id, const QJsonObject &fields);
    void deleteEntry(qint64 id);
    void lockEntry(qint64 id, const QString &reason);
    void approveEntry(qint64 id);
    void billEntry(qint64 id);
    void invoiceEntry(qint64 id, qint64 invoiceID, const QString &number);
    void moveEntryToUser(qint64 id, const User &user);
    // Opens a closed entry again: unlocked, unsubmitted, not billed, not invoiced.
    void reopenEntry(qint64 id);

    // Catalogue changes in Harvest. A rename shows in the entries' names at once, without touching
    // their `updated_at`, as Harvest does. A create or update naming an archived project or task is
    // refused (422).
    void renameProject(qint64 projectID, const QString &name);
    void renameTask(qint64 taskID, const QString &name);
    void setProjectArchived(qint64 projectID, bool archived);
    void setTaskArchived(qint64 taskID, bool archived);

    // ---- Faults ----
    // The next `times` requests of the method to the path (a trailing "*" matches any rest) get
    // this reply instead of their answer; -1 for every request.
    void failNext(const QByteArray &method, const QString &path, const Reply &reply, int times = 1);
    // Forgets every fault not yet taken, those set for every request included.
    void clearFaults() { m_faults.clear(); }
    // The next write of the method to the path is applied, then its answer is dropped.
    void dropAfterApplying(const QByteArray &method, const QString &path, int times = 1);
    // Called as each request arrives, before it is answered (for example to switch profiles).
    std::function<void(const Request &)> onArrival;
    // Called once a request is applied, just before its answer goes out (for example to stop the
    // client before it can read the answer).
    std::function<void(const Request &)> onApplied;

    static Reply unauthorized();
    static Reply forbidden();
    static Reply notFound();
    static Reply unprocessable(const QString &message);
    static Reply tooManyRequests(int retryAfterSeconds);
    static Reply serverError(int status = 500);

    // ---- The request log ----
    const QList<Request> &requests() const { return m_http.requests(); }
    QList<Request> requestsMatching(const QByteArray &method, const QString &path) const;

    // How the store differs from the server for the connection: each linked local entry against
    // its remote entry (project and task through the links, day, clock times in `zone`, notes,
    // running state), and remote entries sharing one reference. Empty when in step.
    QStringList differencesFrom(StoreContext &context, const QUuid &connectionID, const QTimeZone &zone) const;

private:
    struct Fault {
        QByteArray method;
        QString path;
        std::optional<Reply> reply; // none: drop after applying
        int times = 1;
    };

    Reply handle(const Request &request);
    Reply route(const Request &request);
    std::optional<Fault> takeFault(const Request &request);
    QString timestamp() const;
    QJsonObject userReference(const User &user) const;
    std::optional<QString> checkAccess(const Request &request) const;
    Reply list(const QList<QJsonObject> &items, const char *key, const Request &request, const QString &path) const;
    Reply listEntries(const Request &request) const;
    Reply createEntry(const Request &request);
    Reply updateEntry(qint64 id, const Request &request);
    const Assignment *assignmentOf(qint64 projectID) const;
    // Why a write naming the project and task is refused for an archived one; none when both are open.
    std::optional<QString> archivedIn(qint64 projectID, qint64 taskID) const;
    void touch(QJsonObject &entry) const;
    static void recomputeHours(QJsonObject &entry);

    FakeHttpServer m_http;
    QMap<qint64, QJsonObject> m_entries;
    QList<Fault> m_faults;
    qint64 m_nextAssignmentID = 300001;
};
