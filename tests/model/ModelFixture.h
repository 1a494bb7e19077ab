/*
 * Gives a model test a profile store and short calls that build records and insert them into its
 * main context. A test takes the clients, projects and tasks it has made and passes them on to the
 * records that belong to them. Nothing here saves, so a test that needs committed rows calls
 * `context.save()` itself.
 */
#pragma once

#include "model/StoredClient.h"
#include "model/StoredEntry.h"
#include "model/StoredFavorite.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/TevraSchema.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"

#include <QDateTime>
#include <QUuid>
#include <memory>

// An in-memory profile store and shortcuts for the records most tests need.
struct ModelFixture {
    std::unique_ptr<StoreContainer> container = std::make_unique<StoreContainer>(tevraSchemaV3(), QString());
    // Must stay below `container`: members are initialised in declaration order, and this
    // reference points into the container.
    StoreContext &context = container->mainContext();

    static QDateTime at(const char *isoUtc) { return QDateTime::fromString(QString::fromLatin1(isoUtc), Qt::ISODate); }

    std::shared_ptr<StoredProject> project(const QString &name, const std::shared_ptr<StoredClient> &client = nullptr)
    {
        auto record = StoredProject::init(QUuid::createUuid(), name, std::nullopt, client, true, std::nullopt);
        context.insert(record);
        return record;
    }
    std::shared_ptr<StoredTask> task(const QString &name, const std::shared_ptr<StoredProject> &owner)
    {
        auto record = StoredTask::init(QUuid::createUuid(), name, owner);
        context.insert(record);
        return record;
    }
    // `day` is not derived from `startUtc`, so the two have to be kept in step by the caller. A
    // start of 09:00:00Z with 3600 seconds ends at 10:00:00Z.
    std::shared_ptr<StoredEntry> entry(const QString &day, const char *startUtc, qint64 seconds,
                                       const std::shared_ptr<StoredProject> &owner = nullptr,
                                       const std::shared_ptr<StoredTask> &task = nullptr)
    {
        const QDateTime start = at(startUtc);
        auto record = StoredEntry::init(QUuid::createUuid(), day, start, start.addSecs(seconds));
        record->setProject(owner);
        record->setTask(task);
        context.insert(record);
        return record;
    }
};

// The set loses order and duplicates, so compare sizes too where a repeated record matters.
template <typename T>
QSet<QUuid> idsOf(const std::vector<std::shared_ptr<T>> &records)
{
    QSet<QUuid> ids;
    for (const auto &record : records)
        ids.insert(record->id());
    return ids;
}
