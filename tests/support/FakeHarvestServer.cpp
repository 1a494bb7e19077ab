/*
 * Plays the Harvest v2 API over a test HTTP server, answering from assignments and time entries
 * held in memory. A request passes through handle in a fixed order: arrival hook, planned fault,
 * access check, routing, applied hook. Tests change the same state directly through the edit,
 * rename and archive methods, and the next answer shows the result. Entries are stored as the JSON
 * objects that are sent out, so their project, client and task names are copies of what the
 * assignments hold. At the end, the held entries can be compared with a local store, which yields
 * a list of differences.
 */
#include "FakeHarvestServer.h"

#include "model/StoredEntry.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/store/StoreContext.h"
#include "sync/harvest/HarvestAPI.h"
#include "sync/harvest/HarvestDates.h"
#include "text/JsonRead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

namespace {

// Shared by baseURL and checkAccess, which asks for the account header only below this prefix.
const QString apiPrefix = QStringLiteral("/v2");
const QString entriesPath = QStringLiteral("/v2/time_entries");
// differencesFrom looks for duplicates only among references of this group; entries with other
// references are passed over.
const QString referenceGroup = QStringLiteral("tevra-time-entry");

FakeHttpServer::Reply jsonReply(int status, const QJsonObject &object)
{
    return FakeHttpServer::Reply::json(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

FakeHttpServer::Reply messageReply(int status, const QString &message)
{
    return jsonReply(status, {{QStringLiteral("message"), message}});
}

// Minutes after midnight of "9:05am" or "09:05"; none for anything else.
std::optional<int> clockMinutes(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    static const QRegularExpression twelve(QStringLiteral("^(\\d{1,2}):(\\d{2})(am|pm)$"));
    static const QRegularExpression twentyFour(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    // Lower case lets "9:05AM" match as well; a space before the am or pm still fails.
    const QString text = value.toString().trimmed().toLower();
    if (const auto match = twelve.match(text); match.hasMatch()) {
        const int hour = match.captured(1).toInt();
        const int minute = match.captured(2).toInt();
        if (hour < 1 || hour > 12 || minute > 59)
            return std::nullopt;
        // The remainder turns hour 12 into 0, so "12:30am" gives 30 and "12:30pm" gives 12 * 60 +
        // 30 = 750.
        return (hour % 12 + (match.captured(3) == QLatin1String("pm") ? 12 : 0)) * 60 + minute;
    }
    if (const auto match = twentyFour.match(text); match.hasMatch()) {
        const int hour = match.captured(1).toInt();
        const int minute = match.captured(2).toInt();
        // The last minute of the day is "23:59", which gives 1439; "24:00" is refused.
        if (hour > 23 || minute > 59)
            return std::nullopt;
        return hour * 60 + minute;
    }
    return std::nullopt;
}

bool pathMatches(const QString &pattern, const QString &path)
{
    if (pattern.endsWith(QLatin1Char('*')))
        return path.startsWith(pattern.chopped(1));
    return pattern == path;
}

qint64 idOf(const QJsonObject &object, const char *member)
{
    // Reads the id inside a nested object such as the entry's project. An id that cannot be read
    // comes back as 0, so callers cannot tell it from a real 0.
    return JsonRead::int64(object.value(QLatin1String(member)).toObject().value(QStringLiteral("id"))).value_or(0);
}

} // namespace

FakeHarvestServer::FakeHarvestServer(QObject *parent) : QObject(parent)
{
    // The answer is worked out when a request arrives, from the state at that moment, so tests may
    // go on changing the state after construction.
    m_http.setFallbackHandler([this](const Request &request) { return handle(request); });
}

FakeHarvestServer::~FakeHarvestServer() = default;

QUrl FakeHarvestServer::baseURL() const
{
    return m_http.url(apiPrefix);
}

QUrl FakeHarvestServer::accountsURL() const
{
    return m_http.url(QStringLiteral("/api/v2/accounts"));
}

HarvestAPI FakeHarvestServer::makeAPI(QNetworkAccessManager *session)
{
    HarvestAPI api(session);
    api.setBaseURL(baseURL());
    api.setAccountsURL(accountsURL());
    api.setUserAgent(QStringLiteral("Tickwell tests (https://tickwell.app)"));
    // Instead of waiting, this notes the seconds in sleeps and finishes at once, so code that
    // pauses between requests runs on without delay and a test can check the pauses. The guarded
    // pointer is for an API object that outlives this server: nothing is noted then.
    api.setSleep(
        [this, guard = QPointer<FakeHarvestServer>(this)](double seconds, TaskCancellation *) -> QCoro::Task<> {
            if (guard)
                sleeps.append(seconds);
            co_return;
        });
    return api;
}

FakeHarvestServer::Assignment &FakeHarvestServer::addAssignment(qint64 projectID, const QString &projectName,
                                                                qint64 taskID, const QString &taskName, qint64 clientID,
                                                                const QString &clientName)
{
    // Starts active, with one active task and no project code. The returned reference lets the
    // caller change these or add tasks, but it holds only until assignments is next changed, as
    // growing the list may move its items.
    assignments.append({clientID, clientName, projectID, projectName, std::nullopt, true, {{taskID, taskName, true}}});
    return assignments.last();
}

// ---- Entries ----

QString FakeHarvestServer::timestamp() const
{
    // Uses the member now and not the system clock, so updated_at moves on only when now does. The
    // text has whole seconds and ends in Z, so two changes within one second get the same stamp.
    return now.toUTC().toString(Qt::ISODate);
}

QJsonObject FakeHarvestServer::userReference(const User &user) const
{
    return {{QStringLiteral("id"), user.id}, {QStringLiteral("name"), user.name()}};
}

const FakeHarvestServer::Assignment *FakeHarvestServer::assignmentOf(qint64 projectID) const
{
    // The first match wins. The pointer leads into assignments and must not be kept across a
    // change to that list.
    for (const Assignment &assignment : assignments) {
        if (assignment.projectID == projectID)
            return &assignment;
    }
    return nullptr;
}

// Builds a complete entry for the user me without storing it; it has no id until addEntry gives it
// one. An unassigned project gets client id 0 and empty names, and an unknown task with id 7 is
// named "Task 7".
QJsonObject FakeHarvestServer::entry(qint64 projectID, qint64 taskID, const QString &spentDate,
                                     const std::optional<QString> &startedTime, const std::optional<QString> &endedTime,
                                     const std::optional<QString> &notes) const
{
    const Assignment *assignment = assignmentOf(projectID);
    QString taskName = QStringLiteral("Task %1").arg(taskID);
    if (assignment) {
        for (const Task &task : assignment->tasks) {
            if (task.id == taskID)
                taskName = task.name;
        }
    }
    const QJsonValue null = QJsonValue::Null;
    // A start without an end means a running timer. With neither time the entry is not running and
    // has 0 hours.
    const bool running = startedTime && !endedTime;
    QJsonObject object{
        {QStringLiteral("spent_date"), spentDate},
        {QStringLiteral("user"), userReference(me)},
        {QStringLiteral("client"),
         QJsonObject{{QStringLiteral("id"), assignment ? assignment->clientID : 0},
                     {QStringLiteral("name"), assignment ? assignment->clientName : QString()}}},
        {QStringLiteral("project"),
         QJsonObject{{QStringLiteral("id"), projectID},
                     {QStringLiteral("name"), assignment ? assignment->projectName : QString()}}},
        {QStringLiteral("task"), QJsonObject{{QStringLiteral("id"), taskID}, {QStringLiteral("name"), taskName}}},
        {QStringLiteral("user_assignment"), QJsonObject{{QStringLiteral("id"), 125068553},
                                                        {QStringLiteral("is_project_manager"), true},
                                                        {QStringLiteral("is_active"), true},
                                                        {QStringLiteral("budget"), null},
                                                        {QStringLiteral("created_at"), timestamp()},
                                                        {QStringLiteral("updated_at"), timestamp()},
                                                        {QStringLiteral("hourly_rate"), 100.0}}},
        {QStringLiteral("task_assignment"), QJsonObject{{QStringLiteral("id"), 155502709},
                                                        {QStringLiteral("billable"), true},
                                                        {QStringLiteral("is_active"), true},
                                                        {QStringLiteral("created_at"), timestamp()},
                                                        {QStringLiteral("updated_at"), timestamp()},
                                                        {QStringLiteral("hourly_rate"), 100.0},
                                                        {QStringLiteral("budget"), null}}},
        {QStringLiteral("hours"), 0.0},
        {QStringLiteral("hours_without_timer"), 0.0},
        {QStringLiteral("rounded_hours"), 0.0},
        {QStringLiteral("notes"), notes ? QJsonValue(*notes) : null},
        {QStringLiteral("created_at"), timestamp()},
        {QStringLiteral("updated_at"), timestamp()},
        {QStringLiteral("is_locked"), false},
        {QStringLiteral("locked_reason"), null},
        {QStringLiteral("is_closed"), false},
        {QStringLiteral("approval_status"), QStringLiteral("unsubmitted")},
        {QStringLiteral("is_billed"), false},
        {QStringLiteral("timer_started_at"), running ? QJsonValue(timestamp()) : null},
        {QStringLiteral("started_time"), startedTime ? QJsonValue(*startedTime) : null},
        {QStringLiteral("ended_time"), endedTime ? QJsonValue(*endedTime) : null},
        {QStringLiteral("is_running"), running},
        {QStringLiteral("invoice"), null},
        {QStringLiteral("external_reference"), null},
        {QStringLiteral("billable"), true},
        {QStringLiteral("budgeted"), false},
        {QStringLiteral("billable_rate"), 100.0},
        {QStringLiteral("cost_rate"), 50.0},
    };
    // Replaces the three zero hours above when both times are readable; a running entry keeps them
    // at 0.
    recomputeHours(object);
    return object;
}

void FakeHarvestServer::recomputeHours(QJsonObject &entry)
{
    const auto start = clockMinutes(entry.value(QStringLiteral("started_time")));
    const auto end = clockMinutes(entry.value(QStringLiteral("ended_time")));
    // Without two readable times the hours stay as they are, so hours that a test sets on an entry
    // without times are kept.
    if (!start || !end)
        return;
    // An end before the start counts as the next day: 23:30 to 00:15 gives 15 - 1410 = -1395, and
    // adding 1440 makes 45 minutes. Equal times give 0, not a full day.
    int minutes = *end - *start;
    if (minutes < 0)
        minutes += 24 * 60;
    // Keeps two decimals: 50 minutes are 0.8333 hours and become 0.83.
    const double hours = std::round(minutes / 60.0 * 100) / 100;
    entry.insert(QStringLiteral("hours"), hours);
    entry.insert(QStringLiteral("hours_without_timer"), hours);
    // Rounds up to a quarter hour, starting from the value with two decimals: 0.83 * 4 = 3.32,
    // which goes up to 4 and gives 1.0 for 50 minutes.
    entry.insert(QStringLiteral("rounded_hours"), std::ceil(hours * 4) / 4);
}

qint64 FakeHarvestServer::addEntry(QJsonObject entry)
{
    // An id already in the object is kept, and an entry stored under it is replaced. Otherwise
    // nextEntryID supplies one, which is also written into the object so that key and member
    // agree. A chosen id does not move the counter, so pick one that the counter will not reach.
    qint64 id = JsonRead::int64(entry.value(QStringLiteral("id"))).value_or(0);
    if (id == 0) {
        id = nextEntryID++;
        entry.insert(QStringLiteral("id"), id);
    }
    m_entries.insert(id, entry);
    return id;
}

std::optional<QJsonObject> FakeHarvestServer::entryWithID(qint64 id) const
{
    const auto it = m_entries.constFind(id);
    return it == m_entries.cend() ? std::nullopt : std::optional(*it);
}

void FakeHarvestServer::touch(QJsonObject &entry) const
{
    entry.insert(QStringLiteral("updated_at"), timestamp());
}

void FakeHarvestServer::editEntry(qint64 id, const QJsonObject &fields)
{
    // The index operator would create an empty entry for an unknown id, so callers must pass the
    // id of a stored one.
    QJsonObject &entry = m_entries[id];
    // Each field replaces the whole member, so a nested object has to be given complete.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        entry.insert(it.key(), it.value());
    // When both times are readable, the hours are worked out from them and overwrite any hours
    // given in fields.
    recomputeHours(entry);
    touch(entry);
}

void FakeHarvestServer::deleteEntry(qint64 id)
{
    // Ignores the lock, unlike a DELETE request. Later requests for the id get a 404.
    m_entries.remove(id);
}

void FakeHarvestServer::lockEntry(qint64 id, const QString &reason)
{
    // From here on route refuses PATCH and DELETE for the entry, while edits made by the test
    // itself still go through.
    editEntry(id, {{QStringLiteral("is_locked"), true}, {QStringLiteral("locked_reason"), reason}});
}

void FakeHarvestServer::approveEntry(qint64 id)
{
    // Of these members only is_locked changes how route treats the entry; the others are there for
    // the client to read.
    editEntry(id, {{QStringLiteral("approval_status"), QStringLiteral("approved")},
                   {QStringLiteral("is_locked"), true},
                   {QStringLiteral("is_closed"), true},
                   {QStringLiteral("locked_reason"), QStringLiteral("Item Approved and Locked for this Time Period")}});
}

void FakeHarvestServer::billEntry(qint64 id)
{
    // Billing alone does not lock, so PATCH and DELETE still work here, unlike after invoiceEntry.
    editEntry(id, {{QStringLiteral("is_billed"), true}});
}

void FakeHarvestServer::invoiceEntry(qint64 id, qint64 invoiceID, const QString &number)
{
    editEntry(id, {{QStringLiteral("is_billed"), true},
                   {QStringLiteral("is_locked"), true},
                   {QStringLiteral("locked_reason"), QStringLiteral("Item Invoiced and Locked for this Time Period")},
                   {QStringLiteral("invoice"),
                    QJsonObject{{QStringLiteral("id"), invoiceID}, {QStringLiteral("number"), number}}}});
}

void FakeHarvestServer::moveEntryToUser(qint64 id, const User &user)
{
    // The entry keeps its id and can still be fetched by it, but a list filtered by the former
    // user's id leaves it out.
    editEntry(id, {{QStringLiteral("user"), userReference(user)}});
}

void FakeHarvestServer::reopenEntry(qint64 id)
{
    // Undoes lockEntry, approveEntry, billEntry and invoiceEntry in one go, whichever of them was
    // used. A member added to one of those has to be reset here too.
    editEntry(id, {{QStringLiteral("approval_status"), QStringLiteral("unsubmitted")},
                   {QStringLiteral("is_locked"), false},
                   {QStringLiteral("is_closed"), false},
                   {QStringLiteral("is_billed"), false},
                   {QStringLiteral("invoice"), QJsonValue::Null},
                   {QStringLiteral("locked_reason"), QJsonValue::Null}});
}

void FakeHarvestServer::renameProject(qint64 projectID, const QString &name)
{
    for (Assignment &assignment : assignments) {
        if (assignment.projectID == projectID)
            assignment.projectName = name;
    }
    // Entries carry their own copy of the name, so they are changed along with the assignments.
    // Their updated_at stays, so a rename alone does not bring an old entry back through
    // updated_since.
    for (QJsonObject &entry : m_entries) {
        if (idOf(entry, "project") == projectID)
            entry.insert(QStringLiteral("project"),
                         QJsonObject{{QStringLiteral("id"), projectID}, {QStringLiteral("name"), name}});
    }
}

void FakeHarvestServer::renameTask(qint64 taskID, const QString &name)
{
    // The same task can belong to several projects, so the search does not stop at the first
    // match.
    for (Assignment &assignment : assignments) {
        for (Task &task : assignment.tasks) {
            if (task.id == taskID)
                task.name = name;
        }
    }
    // As with projects, the copies in the entries follow, and updated_at is left alone.
    for (QJsonObject &entry : m_entries) {
        if (idOf(entry, "task") == taskID)
            entry.insert(QStringLiteral("task"), QJsonObject{{QStringLiteral("id"), taskID}, {QStringLiteral("name"), name}});
    }
}

void FakeHarvestServer::setProjectArchived(qint64 projectID, bool archived)
{
    // Stored entries are not changed. The archive shows in the assignment list and, through
    // archivedIn, makes createEntry and updateEntry refuse the project.
    for (Assignment &assignment : assignments) {
        if (assignment.projectID == projectID)
            assignment.isActive = !archived;
    }
}

void FakeHarvestServer::setTaskArchived(qint64 taskID, bool archived)
{
    // Matches by task id alone, so the task is archived in each project that has it.
    for (Assignment &assignment : assignments) {
        for (Task &task : assignment.tasks) {
            if (task.id == taskID)
                task.isActive = !archived;
        }
    }
}

std::optional<QString> FakeHarvestServer::archivedIn(qint64 projectID, qint64 taskID) const
{
    // The project is checked first, so its message wins when both are archived. An unassigned
    // project or unknown task counts as not archived; createEntry has already refused an
    // unassigned project before it asks here.
    const Assignment *assignment = assignmentOf(projectID);
    if (assignment && !assignment->isActive)
        return QStringLiteral("The project is archived");
    if (assignment) {
        for (const Task &task : assignment->tasks) {
            if (task.id == taskID && !task.isActive)
                return QStringLiteral("The task is archived");
        }
    }
    return std::nullopt;
}

// ---- Faults ----

void FakeHarvestServer::failNext(const QByteArray &method, const QString &path, const Reply &reply, int times)
{
    // The planned reply takes the place of routing, so a request that meets this fault changes no
    // entry.
    m_faults.append({method, path, reply, times});
}

void FakeHarvestServer::dropAfterApplying(const QByteArray &method, const QString &path, int times)
{
    // A fault without a reply stands for a lost answer: handle carries the request out first and
    // then drops it. A request that fails the access check still gets its refusal.
    m_faults.append({method, path, std::nullopt, times});
}

std::optional<FakeHarvestServer::Fault> FakeHarvestServer::takeFault(const Request &request)
{
    // The first match in the order of adding wins, so several faults for one path are used up one
    // after another.
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        Fault &fault = m_faults[i];
        if (fault.method != request.method || !pathMatches(fault.path, request.path))
            continue;
        // Has to be a copy, because the removal below destroys the item that fault refers to.
        const Fault taken = fault;
        // With times at 2, the first match leaves 1 and the second leaves 0 and removes the fault.
        // One added with 0 or less is never used up and also hides later faults that match the
        // same requests.
        if (fault.times > 0 && --fault.times == 0)
            m_faults.removeAt(i);
        return taken;
    }
    return std::nullopt;
}

FakeHttpServer::Reply FakeHarvestServer::unauthorized()
{
    return jsonReply(401, {{QStringLiteral("error"), QStringLiteral("invalid_token")},
                           {QStringLiteral("error_description"),
                            QStringLiteral("The access token provided is expired, revoked, malformed or invalid for "
                                           "other reasons.")}});
}

FakeHttpServer::Reply FakeHarvestServer::forbidden()
{
    return jsonReply(403, {{QStringLiteral("status"), 403}, {QStringLiteral("error"), QStringLiteral("Forbidden")}});
}

FakeHttpServer::Reply FakeHarvestServer::notFound()
{
    return jsonReply(404, {{QStringLiteral("status"), 404}, {QStringLiteral("error"), QStringLiteral("Not Found")}});
}

FakeHttpServer::Reply FakeHarvestServer::unprocessable(const QString &message)
{
    return messageReply(422, message);
}

FakeHttpServer::Reply FakeHarvestServer::tooManyRequests(int retryAfterSeconds)
{
    // Retry-After is sent as a number of seconds, not as a date, which HTTP would also allow.
    return messageReply(429, QStringLiteral("Too many requests"))
        .withHeader("Retry-After", QByteArray::number(retryAfterSeconds));
}

FakeHttpServer::Reply FakeHarvestServer::serverError(int status)
{
    // Plain text and not JSON, so the client also meets an error body that it cannot parse.
    return FakeHttpServer::Reply::text(status, "Something went wrong");
}

QList<FakeHarvestServer::Request> FakeHarvestServer::requestsMatching(const QByteArray &method,
                                                                      const QString &path) const
{
    // The path takes the same trailing star as the faults, so one call can gather the requests for
    // all single entries.
    QList<Request> matching;
    for (const Request &request : m_http.requests()) {
        if (request.method == method && pathMatches(path, request.path))
            matching.append(request);
    }
    return matching;
}

// ---- Answers ----

FakeHttpServer::Reply FakeHarvestServer::handle(const Request &request)
{
    // Runs before anything is decided, so a test can still change the state or add a fault that
    // counts for this very request.
    if (onArrival)
        onArrival(request);
    // Taken before the access check, so a request with wrong headers uses up a planned fault as
    // well.
    const auto fault = takeFault(request);
    if (fault && fault->reply)
        return *fault->reply;
    // A wrong token and a wrong account id share the 401 answer; a missing User-Agent gets a 400
    // of its own.
    if (const auto refusal = checkAccess(request))
        return *refusal == QLatin1String("user agent") ? jsonReply(
                   400, {{QStringLiteral("error"), QStringLiteral("bad_request")},
                         {QStringLiteral("error_description"), QStringLiteral("A User-Agent header is required.")}})
                                                       : unauthorized();
    // Carried out even when the answer is going to be dropped, so the entry is then created,
    // changed or deleted without the client hearing of it.
    const Reply reply = route(request);
    // Runs for each routed request, also when the answer is a 404 or 422, and before the client
    // gets that answer.
    if (onApplied)
        onApplied(request);
    // A fault that is still here has no reply of its own, so it can only be a drop.
    return fault ? Reply::drop() : reply;
}

std::optional<QString> FakeHarvestServer::checkAccess(const Request &request) const
{
    // The result names the first check that failed. handle compares it with "user agent" word for
    // word, so the text must stay the same in both places.
    if (request.header("User-Agent").isEmpty())
        return QStringLiteral("user agent");
    if (request.header("Authorization") != "Bearer " + token.toUtf8())
        return QStringLiteral("token");
    // The accounts list lies under /api/v2, outside this prefix, so a client can ask for it before
    // it knows an account id.
    if (request.path.startsWith(apiPrefix + QLatin1Char('/'))
        && request.header("Harvest-Account-Id") != QByteArray::number(accountID))
        return QStringLiteral("account");
    return std::nullopt;
}

// Chooses by path and method. An unknown path, or a known one with a method that is not handled,
// ends at the 404 at the bottom.
FakeHttpServer::Reply FakeHarvestServer::route(const Request &request)
{
    const QString &path = request.path;
    const QByteArray &method = request.method;
    if (path == QLatin1String("/api/v2/accounts") && method == "GET") {
        return jsonReply(200, {{QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), me.id},
                                                                    {QStringLiteral("first_name"), me.firstName},
                                                                    {QStringLiteral("last_name"), me.lastName},
                                                                    {QStringLiteral("email"), me.email}}},
                               {QStringLiteral("accounts"),
                                QJsonArray{QJsonObject{{QStringLiteral("id"), accountID},
                                                       {QStringLiteral("name"), accountName},
                                                       {QStringLiteral("product"), QStringLiteral("harvest")}}}}});
    }
    if (path == QLatin1String("/v2/company") && method == "GET") {
        // wantsTimestampTimers and clock change only what is reported here; entries accept
        // "9:05am" and "09:05" alike whatever the two say.
        return jsonReply(200, {{QStringLiteral("base_uri"), QStringLiteral("https://marovane.harvestapp.com")},
                               {QStringLiteral("full_domain"), QStringLiteral("marovane.harvestapp.com")},
                               {QStringLiteral("name"), accountName},
                               {QStringLiteral("is_active"), true},
                               {QStringLiteral("week_start_day"), QStringLiteral("Monday")},
                               {QStringLiteral("wants_timestamp_timers"), wantsTimestampTimers},
                               {QStringLiteral("time_format"), QStringLiteral("hours_minutes")},
                               {QStringLiteral("date_format"), QStringLiteral("%Y-%m-%d")},
                               {QStringLiteral("plan_type"), QStringLiteral("sponsored")},
                               {QStringLiteral("clock"), clock},
                               {QStringLiteral("currency"), QStringLiteral("USD")},
                               {QStringLiteral("weekly_capacity"), 126000}});
    }
    if (path == QLatin1String("/v2/users/me") && method == "GET") {
        // A user without a time zone gets a timezone member that is null, not one that is left
        // out.
        return jsonReply(200, {{QStringLiteral("id"), me.id},
                               {QStringLiteral("first_name"), me.firstName},
                               {QStringLiteral("last_name"), me.lastName},
                               {QStringLiteral("email"), me.email},
                               {QStringLiteral("telephone"), QString()},
                               {QStringLiteral("timezone"), me.timezone ? QJsonValue(*me.timezone) : QJsonValue()},
                               {QStringLiteral("is_active"), true},
                               {QStringLiteral("weekly_capacity"), 126000},
                               {QStringLiteral("created_at"), timestamp()},
                               {QStringLiteral("updated_at"), timestamp()}});
    }
    if (path == QLatin1String("/v2/users/me/project_assignments") && method == "GET") {
        QList<QJsonObject> items;
        // Ids are counted afresh for each request and the member is not changed, so they stay the
        // same across pages while the assignments and tasks do. Starting from 100, an assignment
        // with one task gives the task 101 and itself 102; the next task gets 103.
        qint64 id = m_nextAssignmentID;
        // Archived projects and tasks are listed too, with is_active false, so it is up to the
        // client to leave them out.
        for (const Assignment &assignment : assignments) {
            QJsonArray tasks;
            for (const Task &task : assignment.tasks) {
                tasks.append(QJsonObject{{QStringLiteral("id"), ++id},
                                         {QStringLiteral("billable"), true},
                                         {QStringLiteral("is_active"), task.isActive},
                                         {QStringLiteral("hourly_rate"), 100.0},
                                         {QStringLiteral("budget"), QJsonValue::Null},
                                         {QStringLiteral("task"), QJsonObject{{QStringLiteral("id"), task.id},
                                                                              {QStringLiteral("name"), task.name}}}});
            }
            items.append(QJsonObject{
                {QStringLiteral("id"), ++id},
                {QStringLiteral("is_project_manager"), false},
                {QStringLiteral("is_active"), assignment.isActive},
                {QStringLiteral("use_default_rates"), true},
                {QStringLiteral("budget"), QJsonValue::Null},
                {QStringLiteral("hourly_rate"), 100.0},
                {QStringLiteral("project"),
                 QJsonObject{{QStringLiteral("id"), assignment.projectID},
                             {QStringLiteral("name"), assignment.projectName},
                             {QStringLiteral("code"),
                              assignment.projectCode ? QJsonValue(*assignment.projectCode) : QJsonValue()}}},
                {QStringLiteral("client"), QJsonObject{{QStringLiteral("id"), assignment.clientID},
                                                       {QStringLiteral("name"), assignment.clientName},
                                                       {QStringLiteral("currency"), QStringLiteral("USD")}}},
                {QStringLiteral("task_assignments"), tasks}});
        }
        return list(items, "project_assignments", request, path);
    }
    if (path == entriesPath) {
        if (method == "GET")
            return listEntries(request);
        if (method == "POST")
            return createEntry(request);
    }
    if (path.startsWith(entriesPath + QLatin1Char('/'))) {
        bool ok = false;
        // All text after the slash must be one number: "/v2/time_entries/12" gives 12, while
        // "12/x" clears ok and ends in a 404.
        const qint64 id = path.mid(entriesPath.size() + 1).toLongLong(&ok);
        // Checked before the method, so the code below and updateEntry can count on the entry
        // being stored.
        if (!ok || !m_entries.contains(id))
            return notFound();
        if (method == "GET")
            return jsonReply(200, m_entries.value(id));
        // A GET has been answered by now, so a locked entry can still be read.
        const bool locked = m_entries.value(id).value(QStringLiteral("is_locked")).toBool();
        // Has the same status as forbidden() but carries a message member in place of error, which
        // lets a client tell a locked entry from refused access.
        if ((method == "PATCH" || method == "DELETE") && locked)
            return messageReply(403, QStringLiteral("This time entry is locked and cannot be changed."));
        if (method == "PATCH")
            return updateEntry(id, request);
        if (method == "DELETE") {
            m_entries.remove(id);
            // A deletion answers 200 with an empty body, so there is no object to read. A second
            // DELETE for the same id gets a 404.
            return FakeHttpServer::Reply::json(200, "");
        }
    }
    return notFound();
}

FakeHttpServer::Reply FakeHarvestServer::list(const QList<QJsonObject> &items, const char *key, const Request &request,
                                              const QString &path) const
{
    // Stands for a missing per_page. A value such as 0, 2001 or plain text is refused with a 422.
    int perPage = 2000;
    if (request.query.hasQueryItem(QStringLiteral("per_page"))) {
        bool ok = false;
        perPage = request.query.queryItemValue(QStringLiteral("per_page"), QUrl::FullyDecoded).toInt(&ok);
        if (!ok || perPage < 1 || perPage > 2000)
            return unprocessable(QStringLiteral("per_page must be between 1 and 2000"));
    }
    // maxPageSize lets a handful of items fill several pages: with per_page at 2000 and
    // maxPageSize at 2, the client gets two items at a time and reads 2 back as per_page.
    const int pageSize = std::min(perPage, maxPageSize);
    qsizetype offset = 0;
    int page = 1;
    if (request.query.hasQueryItem(QStringLiteral("cursor"))) {
        // A cursor is the letter c followed by an offset, as written below, so "c4" starts at the
        // fifth item. It takes precedence over page, and text without a number after the letter
        // starts at 0.
        offset = request.query.queryItemValue(QStringLiteral("cursor"), QUrl::FullyDecoded).mid(1).toLongLong();
    } else if (request.query.hasQueryItem(QStringLiteral("page"))) {
        // Pages count from 1; a 0, a negative number or plain text is read as page 1. Page 3 with
        // two items a page starts at offset 4.
        page = std::max(1, request.query.queryItemValue(QStringLiteral("page"), QUrl::FullyDecoded).toInt());
        offset = qsizetype(page - 1) * pageSize;
    }
    QJsonArray array;
    // An offset past the end gives an empty array and still status 200.
    for (qsizetype i = offset; i < items.size() && i < offset + pageSize; ++i)
        array.append(items[i]);
    // Rounds up: 5 items at 2 a page give (5 + 1) / 2 = 3. An empty list still counts as one page.
    const qsizetype totalPages = std::max<qsizetype>(1, (items.size() + pageSize - 1) / pageSize);

    QJsonValue next = QJsonValue::Null;
    // A last page that is exactly full gets no next link: for 4 items at 2 a page, offset 2 + 2 is
    // not below 4.
    if (offset + pageSize < items.size()) {
        // The link keeps the filters of the request, so following it stays within the same
        // selection. The old page and cursor must go first, or the link would name two positions.
        QUrlQuery query(request.query);
        query.removeAllQueryItems(QStringLiteral("page"));
        query.removeAllQueryItems(QStringLiteral("cursor"));
        if (paging == Paging::page)
            query.addQueryItem(QStringLiteral("page"), QString::number(page + 1));
        else
            query.addQueryItem(QStringLiteral("cursor"), QStringLiteral("c%1").arg(offset + pageSize));
        QUrl url = m_http.url(path);
        url.setQuery(query);
        next = QString::fromUtf8(url.toEncoded());
    }
    QJsonObject links{{QStringLiteral("first"), m_http.url(path).toString()},
                      {QStringLiteral("next"), next},
                      {QStringLiteral("previous"), QJsonValue::Null},
                      {QStringLiteral("last"), m_http.url(path).toString()}};
    QJsonObject body{{QLatin1String(key), array},
                     {QStringLiteral("per_page"), pageSize},
                     {QStringLiteral("links"), links}};
    // With listsTotals off, the client has to find the end of the list from the other paging
    // members.
    if (listsTotals)
        body.insert(QStringLiteral("total_entries"), qint64(items.size()));
    // In cursor mode these members are missing, and the next link is the only way to the following
    // page.
    if (paging == Paging::page) {
        body.insert(QStringLiteral("total_pages"), qint64(totalPages));
        body.insert(QStringLiteral("page"), page);
        // Null exactly when the next link is null, so a client may go by either of them.
        body.insert(QStringLiteral("next_page"), next.isNull() ? QJsonValue() : QJsonValue(page + 1));
        body.insert(QStringLiteral("previous_page"), page > 1 ? QJsonValue(page - 1) : QJsonValue());
    }
    return jsonReply(200, body);
}

FakeHttpServer::Reply FakeHarvestServer::listEntries(const Request &request) const
{
    const QUrlQuery &query = request.query;
    // Parsed once before the loop, so a bad value is refused even when no entry is stored.
    std::optional<QDateTime> updatedSince;
    if (query.hasQueryItem(QStringLiteral("updated_since"))) {
        updatedSince = parseHarvestTimestamp(query.queryItemValue(QStringLiteral("updated_since"), QUrl::FullyDecoded));
        if (!updatedSince)
            return unprocessable(QStringLiteral("updated_since is not a valid ISO 8601 date-time"));
    }
    QList<QJsonObject> matching;
    // The filters add up: an entry has to pass each one that the request names. A deleted entry is
    // no longer held here, so updated_since cannot report a deletion.
    for (const QJsonObject &entry : m_entries) {
        const QString day = entry.value(QStringLiteral("spent_date")).toString();
        if (query.hasQueryItem(QStringLiteral("user_id"))
            && QString::number(idOf(entry, "user"))
                   != query.queryItemValue(QStringLiteral("user_id"), QUrl::FullyDecoded))
            continue;
        // Both from and to include their own day. The dates are compared as text, which gives the
        // right order as long as they are written year first with leading zeros.
        if (query.hasQueryItem(QStringLiteral("from"))
            && day < query.queryItemValue(QStringLiteral("from"), QUrl::FullyDecoded))
            continue;
        if (query.hasQueryItem(QStringLiteral("to"))
            && day > query.queryItemValue(QStringLiteral("to"), QUrl::FullyDecoded))
            continue;
        // An entry updated at exactly the given time is still listed, since only earlier ones are
        // skipped.
        if (updatedSince
            && parseHarvestTimestamp(entry.value(QStringLiteral("updated_at")).toString()).value_or(QDateTime())
                   < *updatedSince)
            continue;
        // Compares the id but not the group_id. An entry without a reference reads as an empty id
        // here.
        if (query.hasQueryItem(QStringLiteral("external_reference_id"))
            && entry.value(QStringLiteral("external_reference")).toObject().value(QStringLiteral("id")).toString()
                   != query.queryItemValue(QStringLiteral("external_reference_id"), QUrl::FullyDecoded))
            continue;
        matching.append(entry);
    }
    // Harvest lists the latest days first, the latest created first within a day.
    std::stable_sort(matching.begin(), matching.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const QString dayA = a.value(QStringLiteral("spent_date")).toString();
        const QString dayB = b.value(QStringLiteral("spent_date")).toString();
        if (dayA != dayB)
            return dayA > dayB;
        // The id stands in for the time of creation, as nextEntryID counts up. It is compared as a
        // number, so 10 comes before 9, which text order would turn round.
        return JsonRead::int64(a.value(QStringLiteral("id"))) > JsonRead::int64(b.value(QStringLiteral("id")));
    });
    // Pages are cut last, so their borders and total_entries count only the entries that passed
    // the filters, in sorted order.
    return list(matching, "time_entries", request, entriesPath);
}

FakeHttpServer::Reply FakeHarvestServer::createEntry(const Request &request)
{
    // A body that is not a JSON object becomes an empty one and is refused just below for its
    // missing members, whereas updateEntry answers 400.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const auto projectID = JsonRead::int64(body.value(QStringLiteral("project_id")));
    const auto taskID = JsonRead::int64(body.value(QStringLiteral("task_id")));
    const auto day = JsonRead::string(body.value(QStringLiteral("spent_date")));
    if (!projectID || !taskID || !day)
        return unprocessable(QStringLiteral("Project, task and spent date are required"));
    if (!assignmentOf(*projectID))
        return unprocessable(QStringLiteral("Project is not assigned to this user"));
    if (const auto archived = archivedIn(*projectID, *taskID))
        return unprocessable(*archived);
    const auto started = JsonRead::string(body.value(QStringLiteral("started_time")));
    const auto ended = JsonRead::string(body.value(QStringLiteral("ended_time")));
    // Only times that are given have to be readable. A start alone creates a running timer, no
    // times at all an entry with 0 hours.
    if ((started && !clockMinutes(*started)) || (ended && !clockMinutes(*ended)))
        return unprocessable(QStringLiteral("Times must look like 9:05am"));
    // The new entry belongs to me whatever user the body names, and entry works out the hours and
    // the running state from the times.
    QJsonObject created =
        entry(*projectID, *taskID, *day, started, ended, JsonRead::string(body.value(QStringLiteral("notes"))));
    if (body.value(QStringLiteral("external_reference")).isObject()) {
        // Stored as sent, so the id and group_id can be found again by listEntries and
        // differencesFrom. A missing permalink is added as null, so the member is present in the
        // answer.
        QJsonObject reference = body.value(QStringLiteral("external_reference")).toObject();
        if (!reference.contains(QStringLiteral("permalink")))
            reference.insert(QStringLiteral("permalink"), QJsonValue::Null);
        created.insert(QStringLiteral("external_reference"), reference);
    }
    // addEntry puts the new id into its own copy and created stays without one, so the answer is
    // read back from m_entries.
    const qint64 id = addEntry(created);
    return jsonReply(201, m_entries.value(id));
}

FakeHttpServer::Reply FakeHarvestServer::updateEntry(qint64 id, const Request &request)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return messageReply(400, QStringLiteral("The body is not a JSON object"));
    const QJsonObject body = document.object();
    // Changes go into this copy, which is stored only at the end, so a refusal on the way leaves
    // the stored entry as it was.
    QJsonObject entry = m_entries.value(id);
    if (body.contains(QStringLiteral("project_id"))) {
        const qint64 projectID = JsonRead::int64(body.value(QStringLiteral("project_id"))).value_or(0);
        const Assignment *assignment = assignmentOf(projectID);
        if (!assignment)
            return unprocessable(QStringLiteral("Project is not assigned to this user"));
        entry.insert(QStringLiteral("project"),
                     QJsonObject{{QStringLiteral("id"), projectID}, {QStringLiteral("name"), assignment->projectName}});
        // The client follows from the project, so the two have to change together.
        entry.insert(QStringLiteral("client"), QJsonObject{{QStringLiteral("id"), assignment->clientID},
                                                           {QStringLiteral("name"), assignment->clientName}});
    }
    if (body.contains(QStringLiteral("task_id"))) {
        const qint64 taskID = JsonRead::int64(body.value(QStringLiteral("task_id"))).value_or(0);
        // A task that the project does not have is accepted under a made-up name, as in entry.
        QString name = QStringLiteral("Task %1").arg(taskID);
        // Looks in the entry's current project, which the step above may just have replaced, so
        // the project has to be handled before the task.
        if (const Assignment *assignment = assignmentOf(idOf(entry, "project"))) {
            for (const Task &task : assignment->tasks) {
                if (task.id == taskID)
                    name = task.name;
            }
        }
        entry.insert(QStringLiteral("task"),
                     QJsonObject{{QStringLiteral("id"), taskID}, {QStringLiteral("name"), name}});
    }
    // Members that are left out stay as they are, and notes sent as null are cleared. ended_time
    // is not in this list because it also ends the timer, further down.
    for (const char *key : {"spent_date", "started_time", "notes", "external_reference"}) {
        if (body.contains(QLatin1String(key)))
            entry.insert(QLatin1String(key), body.value(QLatin1String(key)));
    }
    // started_time has been copied by now, but only into the local entry, so returning here stores
    // nothing. A time sent as null is refused too, since clockMinutes takes only text.
    for (const char *key : {"started_time", "ended_time"}) {
        if (body.contains(QLatin1String(key)) && !clockMinutes(body.value(QLatin1String(key))))
            return unprocessable(QStringLiteral("Times must look like 9:05am"));
    }
    if (body.contains(QStringLiteral("ended_time"))) {
        // An end stops a running timer.
        entry.insert(QStringLiteral("ended_time"), body.value(QStringLiteral("ended_time")));
        // Nothing in this method sets is_running to true, so a PATCH can stop a timer but not
        // start one again.
        entry.insert(QStringLiteral("is_running"), false);
        entry.insert(QStringLiteral("timer_started_at"), QJsonValue::Null);
    }
    // Tests the project and task the entry would end up with: moving it out of an archived project
    // works, while changing the notes of one that stays there is refused.
    if (const auto archived = archivedIn(idOf(entry, "project"), idOf(entry, "task")))
        return unprocessable(*archived);
    // Needs the final start and end, so it comes after both have been copied.
    recomputeHours(entry);
    touch(entry);
    m_entries.insert(id, entry);
    return jsonReply(200, entry);
}

// ---- Comparison with a store ----

QStringList FakeHarvestServer::differencesFrom(StoreContext &context, const QUuid &connectionID,
                                               const QTimeZone &zone) const
{
    // Goes by the links, so an entry that no link of this connection mentions is not reported as
    // missing. An empty result means that the compared pairs agree and no reference occurs twice.
    QStringList differences;
    const auto links = context.fetch<StoredHarvestRecordLink>(
        FetchDescriptor(StoredHarvestRecordLink::kindPredicate(connectionID, HarvestRecordKind::entry)));
    // The link's own id is made from connection, kind and local id, so one lookup finds it. The
    // result is none both when there is no link and when the link has no remote id.
    const auto remoteIDOf = [&](HarvestRecordKind kind, const QUuid &localID) -> std::optional<qint64> {
        const auto found = context.fetch<StoredHarvestRecordLink>(
            FetchDescriptor(field("id") == StoredHarvestRecordLink::makeID(connectionID, kind, localID), {}, 1));
        return found.empty() ? std::nullopt : found.front()->remoteID();
    };
    for (const auto &link : links) {
        // Without a remote id there is nothing to compare with, and an entry waiting for its
        // deletion is not expected to match.
        if (!link->remoteID() || link->isDeletionPending())
            continue;
        const QString name = QStringLiteral("entry %1").arg(*link->remoteID());
        const auto locals = context.fetch<StoredEntry>(FetchDescriptor(field("id") == link->localID(), {}, 1));
        const auto remote = entryWithID(*link->remoteID());
        if (locals.empty() || !remote) {
            // When both sides are gone, only the missing local entry is named. The checks below
            // need both sides, so the loop moves on.
            differences << name + (locals.empty() ? QStringLiteral(": no local entry") : QStringLiteral(": gone"));
            continue;
        }
        const StoredEntry &local = *locals.front();
        // The values are wrapped in an array for the message because QJsonDocument holds only an
        // array or object at the top, so a remote 7 is shown as [7].
        const auto expect = [&](const char *what, const QJsonValue &remoteValue, const QJsonValue &localValue) {
            if (remoteValue != localValue)
                differences << QStringLiteral("%1 %2: remote %3, local %4")
                                   .arg(name, QLatin1String(what),
                                        QString::fromUtf8(
                                            QJsonDocument(QJsonArray{remoteValue}).toJson(QJsonDocument::Compact)),
                                        QString::fromUtf8(
                                            QJsonDocument(QJsonArray{localValue}).toJson(QJsonDocument::Compact)));
        };
        // A project or task without a link becomes null, which differs from any number that idOf
        // gives, even 0, and so is reported.
        const auto localID = [](const std::optional<qint64> &id) { return id ? QJsonValue(*id) : QJsonValue(); };
        expect("project", idOf(*remote, "project"),
               localID(local.project() ? remoteIDOf(HarvestRecordKind::project, local.project()->id()) : std::nullopt));
        expect("task", idOf(*remote, "task"),
               localID(local.task() ? remoteIDOf(HarvestRecordKind::task, local.task()->id()) : std::nullopt));
        // The stored day is used unless zone and the system zone differ in offset at the start.
        // Then the day is worked out in zone: with the system on UTC and zone two hours ahead, a
        // start at 23:00 falls on the next day. An entry without a start keeps its stored day.
        QString day = local.spentDate();
        if (const auto start = local.startedAt();
            start && zone.offsetFromUtc(*start) != QTimeZone::systemTimeZone().offsetFromUtc(*start))
            day = harvestDayText(*start, zone);
        expect("day", remote->value(QStringLiteral("spent_date")), day);
        // Local times go through text and the same parser as the remote ones, so both sides end up
        // as minutes after midnight in zone: "9:05am" and "09:05" are both 545. Seconds play no
        // part.
        const auto minutes = [&](const std::optional<QDateTime> &instant) {
            return instant ? clockMinutes(harvestTwelveHourText(*instant, zone).toLower()) : std::nullopt;
        };
        // A missing time becomes null on either side, so a running entry without an end matches on
        // both.
        const auto asValue = [](const std::optional<int> &value) { return value ? QJsonValue(*value) : QJsonValue(); };
        expect("start", asValue(clockMinutes(remote->value(QStringLiteral("started_time")))),
               asValue(minutes(local.startedAt())));
        expect("end", asValue(clockMinutes(remote->value(QStringLiteral("ended_time")))),
               asValue(minutes(local.endedAt())));
        // Null notes and empty notes count as equal, as both turn into empty text here.
        expect("notes", remote->value(QStringLiteral("notes")).toString(), local.notes().value_or(QString()));
        expect("running", remote->value(QStringLiteral("is_running")).toBool(), local.isRunning());
    }

    // Covers all entries held here, linked or not, as an entry that was created twice may have a
    // link to only one of its copies.
    QMap<QString, int> references;
    for (const QJsonObject &remote : m_entries) {
        const QJsonObject reference = remote.value(QStringLiteral("external_reference")).toObject();
        if (reference.value(QStringLiteral("group_id")).toString() == referenceGroup)
            references[reference.value(QStringLiteral("id")).toString()] += 1;
    }
    for (auto it = references.cbegin(); it != references.cend(); ++it) {
        if (it.value() > 1)
            differences << QStringLiteral("%1 remote entries carry reference %2").arg(it.value()).arg(it.key());
    }
    return differences;
}
