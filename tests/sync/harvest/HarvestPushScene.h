#pragma once

#include "FakeHarvestServer.h"
#include "HarvestProviderScene.h"
#include "sync/harvest/HarvestCatalogueIndex.h"
#include "sync/harvest/HarvestEntryFailure.h"
#include "sync/harvest/HarvestPullReconciler.h"
#include "sync/harvest/HarvestTimeEntry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// A provider connected to a FakeHarvestServer in timestamps mode, Berlin time for both the system
// and the Harvest user, with Harvest project 10 / task 20 linked to the local "Website" / "Design".
// The scene holds the provider itself, as a running pass does, so a profile switch cannot delete it.
struct HarvestPushScene : HarvestProviderScene {
    explicit HarvestPushScene(const std::optional<QString> &storeFolder = std::nullopt)
        : HarvestProviderScene("Europe/Berlin", launchWithoutPasses(), storeFolder)
    {
        harvest.addAssignment(10, QStringLiteral("Website"), 20, QStringLiteral("Design"));
        auto &second = harvest.assignments.front().tasks;
        second.append({21, QStringLiteral("Review"), true});
        api = harvest.makeAPI(&session);
        linkedCatalogue(10, 20);
        connect(HarvestTimeTrackingMode::timestamps, QStringLiteral("Europe/Berlin"));
        kept = owner.current();
    }

    FakeHarvestServer harvest;
    std::shared_ptr<SyncProvider> kept;

    HarvestSyncProvider &p() { return static_cast<HarvestSyncProvider &>(*kept); }
    std::shared_ptr<StoredHarvestSyncState> state() { return p().syncState(); }

    void push(const QSet<QUuid> &excluding = {})
    {
        awaitTask(p().pushLocalEntries(api, state(), harvest.token, profile(), excluding));
    }
    // The failure naming the entries a push could not bring in line; none when it ended without one.
    std::optional<HarvestEntryFailure> pushFailure()
    {
        try {
            push();
        } catch (const HarvestEntryFailure &failure) {
            return failure;
        }
        return std::nullopt;
    }
    bool pullDays(bool isFullPull = false, const QSet<QUuid> &keep = {})
    {
        return awaitTask(p().pullPendingDays(api, state(), harvest.token, profile(), isFullPull, keep));
    }

    // A remote entry of the fake in Harvest's own form.
    HarvestTimeEntry wire(qint64 id) const
    {
        return HarvestTimeEntry::decode(QJsonDocument(*harvest.entryWithID(id)).toJson());
    }
    HarvestTimeEntry wire(const QJsonObject &object) const
    {
        return HarvestTimeEntry::decode(QJsonDocument(object).toJson());
    }

    // An entry added through the model, as the user adds one: its link is dirty, without remote id.
    std::shared_ptr<StoredEntry> addEntry(int hour, int minute, int endHour, int endMinute,
                                          const std::optional<QString> &notes = std::nullopt)
    {
        const auto before = context().fetch<StoredEntry>();
        if (!f.model.addEntry(project, task, notes, at(10, 0), at(10, hour, minute), at(10, endHour, endMinute), false))
            return nullptr;
        for (const auto &entry : context().fetch<StoredEntry>()) {
            if (std::find(before.begin(), before.end(), entry) == before.end())
                return entry;
        }
        return nullptr;
    }
    // A remote entry on the 10th and a local entry linked to it, in step.
    std::shared_ptr<StoredEntry> syncedEntry(const QString &start, const std::optional<QString> &end,
                                             const QString &notes, qint64 *remoteID = nullptr)
    {
        const qint64 id = harvest.addEntry(harvest.entry(10, 20, QStringLiteral("2025-03-10"), start, end, notes));
        if (remoteID)
            *remoteID = id;
        auto local = StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2025-03-10"), 0);
        context().insert(local);
        auto link = StoredHarvestRecordLink::init(profile(), HarvestRecordKind::entry, local->id(), id, std::nullopt,
                                                  false, true);
        context().insert(link);
        HarvestCatalogueIndex catalogue(context(), profile());
        p().applyRemoteEntry(wire(id), QStringLiteral("2025-03-10"), *local, *link, catalogue);
        f.commit();
        return local;
    }
    // The next create reaches Harvest and its answer never comes back (the client gives up after
    // a short wait): `applyLostCreate` then stores it as Harvest had applied it.
    void loseNextCreateAnswer()
    {
        api.setTimeout(std::chrono::milliseconds(300));
        harvest.failNext("POST", QStringLiteral("/v2/time_entries"), FakeHttpServer::Reply::hang());
    }
    qint64 applyLostCreate()
    {
        const QJsonObject body = bodyOf(harvest.requestsMatching("POST", QStringLiteral("/v2/time_entries")).last());
        const auto text = [&](const char *key) {
            const QJsonValue value = body.value(QLatin1String(key));
            return value.isString() ? std::optional(value.toString()) : std::nullopt;
        };
        QJsonObject remote =
            harvest.entry(body.value("project_id").toInteger(), body.value("task_id").toInteger(), *text("spent_date"),
                          text("started_time"), text("ended_time"), text("notes"));
        QJsonObject reference = body.value("external_reference").toObject();
        if (!reference.contains("permalink"))
            reference.insert("permalink", QJsonValue::Null);
        remote.insert("external_reference", reference);
        api.setTimeout(SafeNetworkRequest::defaultTimeout);
        return harvest.addEntry(remote);
    }
    QStringList differences() { return harvest.differencesFrom(context(), profile(), QTimeZone("Europe/Berlin")); }
    QJsonObject bodyOf(const FakeHarvestServer::Request &request) const
    {
        return QJsonDocument::fromJson(request.body).object();
    }
    // Method and path of every request since `from`, "GET /v2/time_entries?…" with the query sorted.
    QStringList requestLog(qsizetype from = 0) const
    {
        QStringList log;
        const auto &requests = harvest.requests();
        for (qsizetype i = from; i < requests.size(); ++i) {
            const auto &r = requests[i];
            const QString query = r.sortedQuery();
            log << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path
                       + (query.isEmpty() ? QString() : QLatin1Char('?') + query);
        }
        return log;
    }
};
