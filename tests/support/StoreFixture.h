/*
 * Gives a test an in-memory store and quick ways to fill and read it. There are two ways to make
 * records: client(), project(), task() and entry() use random ids and hand the record back, while
 * add() builds a project with its client and tasks under rising ids and remembers it by name. The
 * lookups by project name, list() and the two-name task(), see only what add() made. Records are
 * inserted into the shared main context and not saved here, and the fetching helpers read from
 * that same context.
 */
#pragma once

#include "model/StoredBreak.h"
#include "model/StoredClient.h"
#include "model/StoredEntry.h"
#include "model/StoredFavorite.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/TevraSchema.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

// An in-memory profile store, shortcuts for the records tests make, and readable views of what a
// seeder wrote.
struct StoreFixture {
    std::unique_ptr<StoreContainer> container =
        std::make_unique<StoreContainer>(tevraSchemaV3(), StoreContainer::inMemoryPath());
    // Refers into the container, so it has to be declared after it: members are initialized in the
    // order of declaration.
    StoreContext &context = container->mainContext();

    // The text needs its "Z" (as in "2026-03-10T09:00:00Z"); without a zone, Qt reads it as local
    // time.
    static QDateTime at(const char *isoUtc) { return QDateTime::fromString(QString::fromLatin1(isoUtc), Qt::ISODate); }
    // Local wall time in the current zone.
    static QDateTime local(int year, int month, int day, int hour, int minute)
    {
        // The instant depends on the machine's zone, but clock() turns it back into the same wall
        // time: 9, 30 reads "09:30", unless a clock change skips or repeats that time.
        return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime).toUTC();
    }
    static QString clock(const QDateTime &instant) { return instant.toLocalTime().toString(QStringLiteral("HH:mm")); }
    static int minutesOfDay(const QDateTime &instant)
    {
        const QTime time = instant.toLocalTime().time();
        // 09:30 gives 9 * 60 + 30 = 570.
        return time.hour() * 60 + time.minute();
    }
    // "HH:mm-HH:mm" of a closed entry.
    static QString span(const StoredEntry &entry)
    {
        // Both ends are dereferenced, so an entry that is still running must not be passed.
        return clock(*entry.startedAt()) + QLatin1Char('-') + clock(*entry.endedAt());
    }
    static QString span(const StoredBreak &item)
    {
        return clock(item.startedAt()) + QLatin1Char('-') + clock(item.endedAt());
    }

    std::shared_ptr<StoredClient> client(const QString &name)
    {
        auto record = StoredClient::init(name, std::nullopt, QUuid::createUuid());
        context.insert(record);
        return record;
    }
    std::shared_ptr<StoredProject> project(const QString &name, const std::shared_ptr<StoredClient> &owner = nullptr,
                                           const std::optional<QString> &code = std::nullopt)
    {
        auto record = StoredProject::init(QUuid::createUuid(), name, code, owner, true, std::nullopt);
        context.insert(record);
        return record;
    }
    std::shared_ptr<StoredTask> task(const QString &name, const std::shared_ptr<StoredProject> &owner)
    {
        auto record = StoredTask::init(QUuid::createUuid(), name, owner);
        context.insert(record);
        return record;
    }
    std::shared_ptr<StoredEntry> entry(const QString &day, const char *startUtc, qint64 seconds,
                                       const std::shared_ptr<StoredProject> &owner = nullptr,
                                       const std::shared_ptr<StoredTask> &task = nullptr)
    {
        // `day` is stored as given and not derived from the start, so a test picks both. A start
        // at 09:00 with 5400 seconds ends at 10:30.
        const QDateTime start = at(startUtc);
        auto record = StoredEntry::init(QUuid::createUuid(), day, start, start.addSecs(seconds));
        record->setProject(owner);
        record->setTask(task);
        context.insert(record);
        return record;
    }

    template <typename T>
    std::vector<std::shared_ptr<T>> all()
    {
        return context.fetch<T>();
    }
    // The day's entries by start.
    std::vector<std::shared_ptr<StoredEntry>> entriesOf(const QString &day)
    {
        auto entries = context.fetch<StoredEntry>(FetchDescriptor(field("spentDate") == day));
        // The fetch asks for no order, so the entries are sorted here; breaksOf() leaves its
        // records as fetched, and tests should not rely on their order.
        std::sort(entries.begin(), entries.end(),
                  [](const auto &a, const auto &b) { return StoredEntry::startsBefore(a, b); });
        return entries;
    }
    std::vector<std::shared_ptr<StoredBreak>> breaksOf(const QString &day)
    {
        return context.fetch<StoredBreak>(FetchDescriptor(field("spentDate") == day));
    }

    // A catalogue for orderings that fall back to the id: projects, each with its own client and
    // tasks, with ids that sort in the order they are made, looked up by name.
    QHash<QString, std::shared_ptr<StoredProject>> projects;
    int nextId = 1;

    QUuid newId()
    {
        // The counter is padded to twelve decimal digits, so 9 ends in 000000000009 and 10 in
        // 000000000010, and the tenth id sorts after the ninth.
        return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(nextId++, 12, 10, QLatin1Char('0')));
    }

    std::shared_ptr<StoredProject> add(const QString &name, const std::optional<QString> &code = std::nullopt,
                                       const std::optional<QString> &clientName = std::nullopt,
                                       const QStringList &taskNames = {}, bool active = true)
    {
        // The order of creation fixes the ids: on a new fixture, a project with a client and two
        // tasks gives the client 1, the project 2 and the tasks 3 and 4. Without a client no id is
        // spent on one. Each call with a client name makes a new client, even for a name used
        // before.
        std::shared_ptr<StoredClient> client;
        if (clientName) {
            client = StoredClient::init(*clientName, std::nullopt, newId());
            context.insert(client);
        }
        auto project = StoredProject::init(newId(), name, code, client, active, std::nullopt);
        context.insert(project);
        for (const QString &taskName : taskNames)
            context.insert(StoredTask::init(newId(), taskName, project));
        // A second project of the same name takes over the lookup; the first stays in the store.
        projects.insert(name, project);
        return project;
    }

    std::shared_ptr<StoredTask> task(const QString &projectName, const QString &taskName) const
    {
        // The project must have come from add(): an unknown name yields a null pointer, which is
        // dereferenced here. An unknown task name gives null instead.
        for (const auto &candidate : projects.value(projectName)->tasks()) {
            if (candidate->name() == taskName)
                return candidate;
        }
        return nullptr;
    }

    std::vector<std::shared_ptr<StoredProject>> list(const QStringList &names) const
    {
        std::vector<std::shared_ptr<StoredProject>> result;
        // Keeps the order of `names`, with a null pointer in the place of an unknown one.
        for (const QString &name : names)
            result.push_back(projects.value(name));
        return result;
    }
};

template <typename T>
QSet<QUuid> idsOf(const std::vector<std::shared_ptr<T>> &records)
{
    // As a set, the result lets tests compare records regardless of order; repeated records count
    // once, and null pointers are not allowed.
    QSet<QUuid> ids;
    for (const auto &record : records)
        ids.insert(record->id());
    return ids;
}
