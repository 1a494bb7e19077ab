/*
 * Runs the Harvest calls for accounts, the user, project assignments and time entries as
 * coroutines over `send`. Each picks its address, awaits the reply body and, except for the
 * delete, decodes it into a typed value; a failure on the way leaves as an exception. Project
 * assignments are read page by page until a reply has no next link. Each request may be repeated
 * once by `send` after a throttled reply.
 */
#include "HarvestAPI.h"

#include "HarvestAPIError.h"
#include "HarvestProjectAssignmentsPage.h"
#include "prefs/Log.h"

QCoro::Task<HarvestAccountsResponse> HarvestAPI::fetchAccounts(QString token) const
{
    // The coroutine works on its own copy, so the object it was called on may be gone when the
    // reply arrives. The parameters are taken by value for the same reason.
    const HarvestAPI api = *this;
    // The accounts are only being looked up here, so no account ID is passed and `send` leaves out
    // the account header.
    const QByteArray body = co_await api.send(api.m_accountsURL, "GET", token, std::nullopt, std::nullopt, true);
    auto response = decodeReply("GET", api.m_accountsURL, body, &HarvestAccountsResponse::decode);
    if (response.harvestAccounts().isEmpty())
        throw HarvestAPIError::noAccounts();
    co_return response;
}

QCoro::Task<HarvestUser> HarvestAPI::fetchCurrentUser(qint64 accountID, QString token) const
{
    const HarvestAPI api = *this;
    const QUrl url = api.makeURL(QStringLiteral("users/me"));
    const QByteArray body = co_await api.send(url, "GET", token, accountID, std::nullopt, true);
    co_return decodeReply("GET", url, body, &HarvestUser::decode);
}

QCoro::Task<QList<HarvestProjectAssignment>> HarvestAPI::fetchProjectAssignments(qint64 accountID, QString token) const
{
    const HarvestAPI api = *this;
    QUrl url = api.makeURL(QStringLiteral("users/me/project_assignments"),
                           {{QStringLiteral("per_page"), QStringLiteral("2000")}});
    // Starts with the first page's address, which is already being read when the first next link
    // arrives.
    QSet<QUrl> visited{url};
    QList<HarvestProjectAssignment> assignments;
    while (true) {
        // Each page gets its own single repeat. An exception on a later page drops the assignments
        // gathered so far.
        const QByteArray body = co_await api.send(url, "GET", token, accountID, std::nullopt, true);
        const auto page = decodeReply("GET", url, body, &HarvestProjectAssignmentsPage::decode);
        qCInfo(Log::sync, "Harvest API decoded %lld project assignments", qint64(page.projectAssignments.size()));
        assignments.append(page.projectAssignments);
        // For example, 4500 assignments in full pages end here after three replies of 2000, 2000
        // and 500.
        if (!page.links.next)
            co_return assignments;
        url = api.nextPageURL(*page.links.next, visited);
    }
}

QCoro::Task<HarvestTimeEntry> HarvestAPI::fetchTimeEntry(qint64 entryID, qint64 accountID, QString token) const
{
    const HarvestAPI api = *this;
    const QUrl url = api.makeURL(QStringLiteral("time_entries/") + QString::number(entryID));
    const QByteArray body = co_await api.send(url, "GET", token, accountID, std::nullopt, true);
    co_return decodeReply("GET", url, body, &HarvestTimeEntry::decode);
}

QCoro::Task<HarvestTimeEntry> HarvestAPI::createTimeEntry(HarvestTimeEntryWrite write, qint64 accountID,
                                                          QString token) const
{
    const HarvestAPI api = *this;
    const QUrl url = api.makeURL(QStringLiteral("time_entries"));
    const QByteArray body = co_await api.send(url, "POST", token, accountID, write.encoded(), true);
    co_return decodeReply("POST", url, body, &HarvestTimeEntry::decode);
}

QCoro::Task<HarvestTimeEntry> HarvestAPI::updateTimeEntry(qint64 entryID, HarvestTimeEntryPatch patch, qint64 accountID,
                                                          QString token) const
{
    const HarvestAPI api = *this;
    const QUrl url = api.makeURL(QStringLiteral("time_entries/") + QString::number(entryID));
    const QByteArray body = co_await api.send(url, "PATCH", token, accountID, patch.encoded(), true);
    co_return decodeReply("PATCH", url, body, &HarvestTimeEntry::decode);
}

QCoro::Task<> HarvestAPI::deleteTimeEntry(qint64 entryID, qint64 accountID, QString token) const
{
    const HarvestAPI api = *this;
    const QUrl url = api.makeURL(QStringLiteral("time_entries/") + QString::number(entryID));
    // The reply body is ignored: returning without an exception means success.
    co_await api.send(url, "DELETE", token, accountID, std::nullopt, true);
}
