#pragma once

#include "AwaitTask.h"
#include "TestSyncHost.h"
#include "model/StoredHarvestSyncState.h"
#include "sync/harvest/HarvestDuplicateRepair.h"
#include "sync/harvest/HarvestSyncProvider.h"

#include <QDir>
#include <stdexcept>

// What a full sync pass does about duplicates, over the store file "profile.store" and the journal
// folder "Logs" of one folder: list every entry of the user, then resume the repairs. The crash
// helper runs it in a process of its own, the crash test in its own process after a kill.
class HarvestRepairPass
{
public:
    HarvestRepairPass(const QString &folder, HarvestAPI api, const QUuid &profileID)
        : m_host(QDir(folder).filePath(QStringLiteral("profile.store"))),
          m_provider(withProfile(m_host, profileID), std::move(api), [] { return fixedNow(); }),
          m_repair(std::make_shared<HarvestDuplicateRepair>(m_provider, QDir(folder).filePath(QStringLiteral("Logs"))))
    {
        m_provider.setDuplicateRepair(m_repair);
    }

    HarvestDuplicateRepair &repair() { return *m_repair; }

    // Throws what the listing or the repair throws.
    void run(const QString &token) { awaitTask(pass(token), 60000); }

private:
    // The provider reads its profile's connection as it is built.
    static SyncHost &withProfile(TestSyncHost &host, const QUuid &profileID)
    {
        host.profileID = profileID;
        return host;
    }
    static QDateTime fixedNow() { return QDateTime(QDate(2025, 3, 10), QTime(13, 0), Qt::UTC); }

    QCoro::Task<> pass(QString token)
    {
        const auto state = m_provider.syncState();
        if (!state)
            throw std::runtime_error("no Harvest connection in the store");
        const HarvestAPI api = m_provider.api();
        const QList<HarvestTimeEntry> listing =
            co_await HarvestSyncProvider::listTimeEntries(api, state->accountID(), state->userID(), token, {});
        co_await m_repair->resumeDeferredRepairs(listing, api, state, token, m_host.profileID, true, {});
    }

    TestSyncHost m_host;
    HarvestSyncProvider m_provider;
    std::shared_ptr<HarvestDuplicateRepair> m_repair;
};
