#pragma once

#include "HarvestPushScene.h"
#include "sync/harvest/HarvestDuplicateRepairing.h"

#include <QSqlQuery>

// A push scene whose token is the fake's, so whole passes run against it: a connection in
// timestamps mode that never synced (its first pass is the initial import), Harvest project 10 with
// tasks 20 and 21 linked to "Website" / "Design". Passes run only when a test starts them.
struct HarvestPassScene : HarvestPushScene {
    explicit HarvestPassScene(const std::optional<QString> &storeFolder = std::nullopt) : HarvestPushScene(storeFolder)
    {
        setToken(harvest.token);
    }

    // One pass to its end (a pass asked for during another one returns at once).
    void pass(bool full = false) { awaitTask(p().runSync(api, full)); }
    // The connection as a completed earlier pass left it at `at`.
    void syncedBefore(const QDateTime &at)
    {
        auto connection = state();
        connection->setLastIncrementalSyncAt(at);
        connection->setLastFullScanAt(at);
        connection->setLastFullReconciliationAt(at);
        connection->setLastRecentReconciliationAt(at);
        connection->setLastRemoteEntryUpdatedAt(at);
        f.commit();
    }
    // "h:mmam" as Harvest's twelve-hour clock writes it.
    static QString clockText(int hour, int minute = 0)
    {
        const int shown = hour % 12 == 0 ? 12 : hour % 12;
        return QStringLiteral("%1:%2%3").arg(shown).arg(minute, 2, 10, QLatin1Char('0')).arg(QLatin1String(hour < 12 ? "am" : "pm"));
    }
    // `count` remote entries of `me`, ten a day on the days before the 10th, half an hour each.
    void addRemoteEntries(int count, const QString &notes = QStringLiteral("Imported"))
    {
        for (int i = 0; i < count; ++i) {
            const QString day = QDate(2025, 3, 9).addDays(-(i / 10)).toString(Qt::ISODate);
            const int hour = 8 + i % 10;
            harvest.addEntry(harvest.entry(10, 20, day, clockText(hour), clockText(hour, 30), notes));
        }
    }
    // The requests of one method and path since `from`.
    qsizetype count(const QByteArray &method, const QString &path, qsizetype from = 0) const
    {
        qsizetype n = 0;
        const auto &requests = harvest.requests();
        for (qsizetype i = from; i < requests.size(); ++i)
            n += requests[i].method == method && requests[i].path == path ? 1 : 0;
        return n;
    }
    // Makes every save that writes `column` of the connection fail, as a full disk would.
    void failSavesWriting(const QString &column)
    {
        const QString table = StoredHarvestSyncState::recordDescriptor().name;
        QSqlQuery query(context().container().database());
        QVERIFY(query.exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE UPDATE OF %1 ON %2 "
                                          "WHEN NEW.%1 IS NOT OLD.%1 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                               .arg(column, table)));
    }
};

// A duplicate repair that resumes nothing and answers as it is told.
struct ScriptedRepair final : HarvestDuplicateRepairing {
    bool isRepairPending = false;
    // The answer to the pass's own resumption.
    bool cursorsAllowed = true;
    QSet<QUuid> keep;
    // Runs as the resumption starts (for example to switch profiles); then `failure` is thrown if set.
    std::function<void()> during;
    std::exception_ptr failure;
    int resumptions = 0;

    QCoro::Task<std::optional<HarvestTimeEntry>> repairDuplicates(QList<HarvestTimeEntry> duplicates, QUuid, HarvestAPI,
                                                                  std::shared_ptr<StoredHarvestSyncState>, QString,
                                                                  QUuid) override
    {
        co_return duplicates.value(0);
    }
    QCoro::Task<HarvestRepairResumption> resumeDeferredRepairs(QList<HarvestTimeEntry> entries, HarvestAPI,
                                                               std::shared_ptr<StoredHarvestSyncState>, QString, QUuid,
                                                               bool, QSet<QUuid> kept) override
    {
        ++resumptions;
        if (during)
            during();
        if (failure)
            std::rethrow_exception(failure);
        HarvestRepairResumption resumption;
        resumption.entries = std::move(entries);
        resumption.keptLocalIDs = kept + keep;
        resumption.isRepairPending = isRepairPending;
        // The day pulls' resumptions may always record their listings.
        resumption.cursorsAllowed = cursorsAllowed || resumptions > 1;
        co_return resumption;
    }
};
